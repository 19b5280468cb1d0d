// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the mixer and of the silent device.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/tests/StderrCapture.h"

using platform::AudioOutput;
using platform::AudioSource;

namespace {

// Adds a constant to every sample and counts the frames it was asked for.
class Constant : public AudioSource {
 public:
  explicit Constant(float v) : value_(v) {}
  void mix(float* out, int frames) override {
    for (int i = 0; i < frames * AudioOutput::kChannels; ++i) out[i] += value_;
    frames_ += frames;
  }
  std::int64_t frames() const { return frames_; }

 private:
  float value_;
  std::atomic<std::int64_t> frames_{0};
};

TEST(AudioOutputTest, MixesEverySourceAddingAndClipping) {
  auto out = AudioOutput::withoutDevice();
  EXPECT_FALSE(out->isRealTime());
  EXPECT_FALSE(out->isSilent());
  std::vector<float> buffer(64 * AudioOutput::kChannels, 7.0f);
  out->render(buffer.data(), 64);
  for (float v : buffer) ASSERT_EQ(v, 0.0f);  // no source: silence, not what was there

  Constant a(0.25f), b(0.5f), loud(0.75f);
  out->addSource(&a);
  out->addSource(&b);
  out->addSource(&a);  // once only
  out->render(buffer.data(), 64);
  for (float v : buffer) ASSERT_FLOAT_EQ(v, 0.75f);

  out->addSource(&loud);
  out->render(buffer.data(), 64);
  for (float v : buffer) ASSERT_EQ(v, 1.0f);

  out->removeSource(&loud);
  out->removeSource(&b);
  out->render(buffer.data(), 32);
  for (int i = 0; i < 32 * AudioOutput::kChannels; ++i) ASSERT_FLOAT_EQ(buffer[i], 0.25f);
  EXPECT_EQ(a.frames(), 64 + 64 + 32);
  EXPECT_EQ(b.frames(), 64 + 64);
  EXPECT_EQ(out->position(), 64 * 3 + 32);
}

TEST(AudioOutputTest, SilentDevicePullsAtRealTimePaceWithoutAWord) {
  platform::testing::StderrCapture err;
  auto out = AudioOutput::withSilentDevice();
  EXPECT_TRUE(out->isRealTime());
  EXPECT_TRUE(out->isSilent());
  Constant source(0.1f);
  out->addSource(&source);
  const auto start = std::chrono::steady_clock::now();
  while (out->position() < AudioOutput::kSampleRate / 5 &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out->removeSource(&source);
  const std::int64_t pulled = source.frames();
  EXPECT_GE(out->position(), AudioOutput::kSampleRate / 5);
  // Real-time pace, not as fast as it can: 0.2 s of audio takes time to pass.
  EXPECT_GT(elapsed, 0.05);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(source.frames(), pulled);  // removed: not called again
  out.reset();
  EXPECT_EQ(err.text(), "");
}

// A source that is busy while told so.
class Switchable : public Constant {
 public:
  Switchable() : Constant(0.1f) {}
  bool busy() const override { return busy_; }
  std::atomic<bool> busy_{false};
};

template <typename Pred>
bool waitFor(Pred pred) {
  const auto start = std::chrono::steady_clock::now();
  while (!pred()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(AudioOutputTest, ClosesWhenIdleKeepsOpenWhileBusyAndWakesOnDemand) {
  platform::testing::StderrCapture err;
  auto out = AudioOutput::withSilentDevice();
  Switchable source;
  source.busy_ = true;
  out->addSource(&source);
  out->closeWhenIdle(std::chrono::milliseconds(30));

  // Busy: the device runs on well past the grace period.
  const std::int64_t from = out->position();
  ASSERT_TRUE(waitFor([&] { return out->position() - from > AudioOutput::kSampleRate / 5; }));
  EXPECT_TRUE(out->isDeviceOpen());

  // Idle: closed, and nothing pulls audio any more.
  source.busy_ = false;
  ASSERT_TRUE(waitFor([&] { return !out->isDeviceOpen(); }));
  const std::int64_t stopped = out->position();

  // Something to play: open again at once, and the clock moves on.
  source.busy_ = true;
  out->wake();
  ASSERT_TRUE(waitFor([&] { return out->isDeviceOpen() && out->position() > stopped; }));

  // Never closed without being asked to: a plain silent device keeps running.
  auto plain = AudioOutput::withSilentDevice();
  Switchable idle;
  plain->addSource(&idle);
  ASSERT_TRUE(waitFor([&] { return plain->position() > AudioOutput::kSampleRate / 5; }));
  EXPECT_TRUE(plain->isDeviceOpen());
  plain->removeSource(&idle);
  out->removeSource(&source);
  out.reset();
  plain.reset();
  EXPECT_EQ(err.text(), "");
}

// Notes the largest number of frames the mixer asked for at once.
class Recorder : public AudioSource {
 public:
  void mix(float*, int frames) override {
    int seen = largest_.load();
    while (frames > seen && !largest_.compare_exchange_weak(seen, frames)) {
    }
  }
  int largest() const { return largest_.load(); }

 private:
  std::atomic<int> largest_{0};
};

// The device's buffer is what the mixer has in hand when the sound thread is
// kept off the processor: 1024 frames (23 ms) were heard as gaps in the voice
// on a busy machine.
TEST(AudioOutputTest, DeviceAsksForAtLeast2048FramesAtATime) {
  platform::testing::StderrCapture err;
  auto out = AudioOutput::withSilentDevice();
  Recorder recorder;
  out->addSource(&recorder);
  ASSERT_TRUE(waitFor([&] { return recorder.largest() > 0; }));
  out->removeSource(&recorder);
  EXPECT_GE(recorder.largest(), 2048);
  // Short of half a talk tick (50 ms), so that a spoken line is not heard late.
  EXPECT_LT(recorder.largest(), AudioOutput::kSampleRate / 20);
  out.reset();
  EXPECT_EQ(err.text(), "");
}

// A source whose busy() waits until the gate opens, as a source's busy() would
// that takes a lock the game's thread holds while it runs a command.
class Gated : public Constant {
 public:
  Gated() : Constant(0.5f) {}
  bool busy() const override {
    std::unique_lock lock(mutex_);
    asked_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    return true;
  }
  void waitAsked() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return asked_; });
  }
  // Opens the gate; false if it was open already.
  bool open() {
    std::lock_guard lock(mutex_);
    const bool was = open_;
    open_ = true;
    changed_.notify_all();
    return !was;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  mutable bool asked_ = false;
  bool open_ = false;
};

// The keeper asks the sources whether they are busy; the mixer must not wait
// for that answer, nor for anything else another thread holds.
TEST(AudioOutputTest, RenderDoesNotWaitWhileASourceIsAskedWhetherItIsBusy) {
  platform::testing::StderrCapture err;
  auto out = AudioOutput::withSilentDevice();
  Gated gated;
  out->addSource(&gated);
  out->closeWhenIdle(std::chrono::milliseconds(20));
  gated.waitAsked();  // the keeper now waits inside busy()

  // Should render() wait for the keeper, the gate opens after a while and
  // render() returns after it.
  std::atomic<bool> openedByWatchdog{false};
  std::atomic<bool> rendered{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 500 && !rendered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!rendered && gated.open()) openedByWatchdog = true;
  });
  std::vector<float> buffer(256 * AudioOutput::kChannels);
  out->render(buffer.data(), 256);
  rendered = true;
  const bool waited = openedByWatchdog.load();
  watchdog.join();
  EXPECT_FALSE(waited) << "render() waited until a source's busy() returned";
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](float v) { return v == 0.5f; }));

  gated.open();
  out->removeSource(&gated);
  out.reset();
  EXPECT_EQ(err.text(), "");
}

}  // namespace
