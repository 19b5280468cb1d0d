// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading and saving a full brain, each beside a baseline measured in the same
// run: reading the same bytes and splitting them into lines (load), and writing
// the same bytes with the same sync (save). Prints the two ratios at the end.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "knowledge/BrainFile.h"

namespace fs = std::filesystem;

namespace {

fs::path folder() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "zarvo-bench-XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
  }();
  return dir;
}

const std::string& fullBrainBytes() {
  static const std::string bytes = [] {
    knowledge::BrainTree tree;
    tree.setTopIndex(knowledge::BrainTree::kLastIndex);
    for (int i = 1; i <= knowledge::BrainTree::kLastIndex; ++i) {
      tree.setText(i, "NODE " + std::to_string(i) + " OF A FULL BRAIN, 30 CH?");
    }
    return knowledge::formatBrain(tree);
  }();
  return bytes;
}

void writePlain(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void BM_Load(benchmark::State& state) {
  writePlain(folder() / "Full.brn", fullBrainBytes());
  knowledge::BrainTree tree;
  knowledge::BrainFile file(tree, folder());
  for (auto _ : state) {
    if (!file.loadBrain("Full.brn")) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(tree.textAt(100000).size());
  }
}

void BM_LoadBaseline(benchmark::State& state) {
  writePlain(folder() / "Full.brn", fullBrainBytes());
  for (auto _ : state) {
    std::ifstream in(folder() / "Full.brn", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    lines.reserve(100001);
    size_t start = 0;
    while (start < bytes.size()) {
      size_t end = bytes.find('\n', start);
      if (end == std::string::npos) end = bytes.size();
      lines.emplace_back(bytes, start, end - start);
      start = end + 1;
    }
    benchmark::DoNotOptimize(lines.data());
  }
}

void BM_Save(benchmark::State& state) {
  writePlain(folder() / "Full.brn", fullBrainBytes());
  knowledge::BrainTree tree;
  knowledge::BrainFile file(tree, folder());
  file.loadBrain("Full.brn");
  for (auto _ : state) {
    if (!file.saveBrain()) state.SkipWithError("save failed");
  }
}

// The game's save of a lesson: under the lock the file is read again, the
// lesson applied and the whole file written. The lesson leaves the file as it
// was after the first round, so every round does the same work.
void BM_SaveLesson(benchmark::State& state) {
  writePlain(folder() / "Full.brn", fullBrainBytes());
  knowledge::BrainTree tree;
  knowledge::BrainFile file(tree, folder());
  file.loadBrain("Full.brn");
  tree.followAnswer(knowledge::Answer::Yes);
  for (int b = 14; b >= 0; --b) tree.followAnswer(knowledge::answerTo(49999 >> b));
  const knowledge::Lesson lesson =
      knowledge::Lesson::at(tree, knowledge::Answer::Yes, tree.textAt(99999), tree.textAt(49999));
  for (auto _ : state) {
    if (!file.saveLesson(lesson)) state.SkipWithError("save failed");
  }
}

void BM_SaveBaseline(benchmark::State& state) {
  const std::string& bytes = fullBrainBytes();
  const std::string path = (folder() / "Plain.brn").string();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
  }
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLesson)->Unit(benchmark::kMillisecond);

// Collects each benchmark's time per iteration to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  double ratio(const std::string& a, const std::string& b) const {
    auto ia = times_.find(a), ib = times_.find(b);
    return (ia == times_.end() || ib == times_.end() || ib->second == 0) ? 0 : ia->second / ib->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nload / baseline: %.2f (target within 3)\n", reporter.ratio("BM_Load", "BM_LoadBaseline"));
  std::printf("save / baseline: %.2f (target within 1.5)\n", reporter.ratio("BM_Save", "BM_SaveBaseline"));
  std::printf("lesson save (read again, apply, write) / save baseline: %.2f\n",
              reporter.ratio("BM_SaveLesson", "BM_SaveBaseline"));
  fs::remove_all(folder());
  return 0;
}
