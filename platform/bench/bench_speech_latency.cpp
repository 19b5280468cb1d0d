// How soon a spoken text reaches the mixer, against one talk tick (100 ms).
//
// BM_SpeakToFirstSample: from speak() to the first non-zero sample that the
// mixer renders (a mixer driven by the benchmark, so the device's own buffer,
// up to 23 ms, is not counted). BM_TalkTick: one 100 ms tick of the game's
// timer, measured in the same run. The counter `ratio_to_tick` is the mean
// latency divided by the measured tick; the goal is below 0.5.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <chrono>
#include <cmath>
#include <vector>

#include "AudioOutput.h"
#include "SpeechEngine.h"
#include "Timer.h"

using platform::AudioOutput;
using platform::SpeechEngine;

namespace {

// One tick of a 100 ms game timer, from arming to the handler, in seconds.
double measureTalkTick() {
  QEventLoop loop;
  QElapsedTimer clock;
  platform::Timer timer([&] { loop.quit(); });
  clock.start();
  timer.setInterval(100);
  loop.exec();
  timer.setInterval(0);
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

double& tickSeconds() {
  static double tick = measureTalkTick();
  return tick;
}

void BM_TalkTick(benchmark::State& state) {
  for (auto _ : state) {
    const double t = measureTalkTick();
    state.SetIterationTime(t);
  }
}
BENCHMARK(BM_TalkTick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SpeakToFirstSample(benchmark::State& state) {
  auto out = AudioOutput::withoutDevice();
  SpeechEngine engine(*out);
  constexpr int kStep = 64;
  std::vector<float> buffer(kStep * AudioOutput::kChannels);
  // Plays out whatever is left, outside the timing.
  auto drain = [&] {
    while (engine.isSpeaking()) {
      out->render(buffer.data(), kStep);
      QCoreApplication::processEvents();
    }
    for (int i = 0; i < AudioOutput::kSampleRate / 5 / kStep; ++i) out->render(buffer.data(), kStep);
  };
  engine.speak("Warm up.");
  drain();

  double total = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.speak("Is it alive?");
    bool heard = false;
    while (!heard) {
      out->render(buffer.data(), kStep);
      heard = std::any_of(buffer.begin(), buffer.end(), [](float v) { return v != 0.0f; });
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    drain();
  }
  const double mean = total / static_cast<double>(state.iterations());
  state.counters["latency_ms"] = mean * 1000.0;
  state.counters["tick_ms"] = tickSeconds() * 1000.0;
  state.counters["ratio_to_tick"] = mean / tickSeconds();
}
BENCHMARK(BM_SpeakToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  tickSeconds();  // the yardstick, measured in this run
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
