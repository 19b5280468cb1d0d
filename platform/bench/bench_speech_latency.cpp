// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How soon a spoken text reaches the mixer, against one talk tick (100 ms).
//
// BM_SpeakToFirstSample: from speak() to the first non-zero sample that the
// mixer renders, on a mixer driven by the benchmark: the engine's own delay.
// BM_SpeakToFirstSampleOnDevice: the same on SDL's silent device, which pulls
// 2048 frames (46 ms) at a time at real-time pace, as a sound card does: what
// the player waits for, short of the card's own buffer.
// BM_SpeakToFirstSampleAfterIdle: the same on a silent device that has been
// closed for idleness, as the game's output is between lines: speak() opens it
// again.
// BM_TalkTick: one 100 ms tick of the game's timer, measured in the same run.
// The counter `ratio_to_tick` is the mean latency divided by the measured
// tick; the goal is below 0.5. A summary line goes to stderr at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/SpeechEngine.h"
#include "platform/SystemClock.h"
#include "timing/IntervalTimer.h"

using platform::AudioOutput;
using platform::AudioSource;
using platform::SpeechEngine;

namespace {

std::map<std::string, double>& ratios() {
  static std::map<std::string, double> r;
  return r;
}

// One tick of a 100 ms game timer, from arming to the handler, in seconds.
double measureTalkTick() {
  QEventLoop loop;
  QElapsedTimer clock;
  timing::IntervalTimer timer(platform::systemClock(), [&] { loop.quit(); });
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
  ratios()["engine"] = mean;
}
BENCHMARK(BM_SpeakToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// Mixed after the voice: notes when the first speech sample passes the mixer.
class Probe : public AudioSource {
 public:
  void mix(float* out, int frames) override {
    if (heard_.load()) return;
    for (int i = 0; i < frames * AudioOutput::kChannels; ++i) {
      if (out[i] != 0.0f) {
        at_ = std::chrono::steady_clock::now();
        heard_ = true;
        return;
      }
    }
  }
  bool busy() const override { return false; }  // listens only: never keeps the device open
  void reset() { heard_ = false; }
  bool heard() const { return heard_.load(); }
  std::chrono::steady_clock::time_point at() const { return at_; }

 private:
  std::atomic<bool> heard_{false};
  std::chrono::steady_clock::time_point at_;
};

void speakOnDevice(benchmark::State& state, bool afterIdle) {
  auto out = AudioOutput::withSilentDevice();
  if (afterIdle) out->closeWhenIdle(std::chrono::milliseconds(50));
  SpeechEngine engine(*out);
  Probe probe;
  out->addSource(&probe);  // after the voice
  auto drain = [&] {
    QElapsedTimer clock;
    clock.start();
    while (engine.isSpeaking() && clock.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  };
  double total = 0.0;
  for (auto _ : state) {
    if (afterIdle) {
      state.PauseTiming();
      while (out->isDeviceOpen()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      state.ResumeTiming();
    }
    probe.reset();
    const auto start = std::chrono::steady_clock::now();
    engine.speak("Is it alive?");
    while (!probe.heard() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double seconds = std::chrono::duration<double>(probe.at() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    drain();
  }
  out->removeSource(&probe);
  const double mean = total / static_cast<double>(state.iterations());
  state.counters["latency_ms"] = mean * 1000.0;
  state.counters["tick_ms"] = tickSeconds() * 1000.0;
  state.counters["ratio_to_tick"] = mean / tickSeconds();
  ratios()[afterIdle ? "device, closed while idle" : "device"] = mean;
}

void BM_SpeakToFirstSampleOnDevice(benchmark::State& state) { speakOnDevice(state, false); }
void BM_SpeakToFirstSampleAfterIdle(benchmark::State& state) { speakOnDevice(state, true); }
BENCHMARK(BM_SpeakToFirstSampleAfterIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SpeakToFirstSampleOnDevice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  tickSeconds();  // the yardstick, measured in this run
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [name, seconds] : ratios()) {
    std::fprintf(stderr, "speak -> first sample (%s): %.2f ms = %.3f of a talk tick (%.1f ms); goal < 0.5\n",
                 name.c_str(), seconds * 1000.0, seconds / tickSeconds(), tickSeconds() * 1000.0);
  }
  return 0;
}
