// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's one audio output: a device and a mixer that adds every source.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <array>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// Something that makes sound: the voice, the music. The mixer calls mix() on its
// own thread (SDL's audio thread, or whoever calls render()), one call at a
// time. mix() adds `frames` interleaved frames of AudioOutput::kChannels
// samples each into `out` (it must not overwrite what is there). While the
// output is driven by a device, mix() must never wait for another thread: what
// is not ready is left out (a gap), since a late device buffer is a gap too, and
// a longer one.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual void mix(float* out, int frames) = 0;
  // True while the source has something to play (or is about to): an output
  // that closes its device when idle keeps it open for it. Called on the
  // output's keeper thread, possibly while mix() runs; must not call back into
  // the output.
  virtual bool busy() const { return true; }
};

// One device, one mixer. The shared instance opens SDL's default audio device;
// when the machine has none, SDL's dummy driver takes its place, which consumes
// audio at real-time pace in silence (and should even that fail, a thread of
// ours does the same). An instance made with withoutDevice() has no device at
// all: its owner pulls audio with render(), as fast as it likes.
//
// Sources are held by pointer and must stay alive until removed. add/remove may
// be called from any thread but the mixer's; once removeSource() returns, the
// mixer no longer calls that source. The mixer itself takes no lock that
// another thread holds for more than the moment a source is added or removed
// (a device buffer that comes late is heard as a gap).
//
// An output may close its device while nothing plays (closeWhenIdle(); the
// shared one does): a device that stands open costs its thread's wake-ups even
// in silence. A source that gets something to play calls wake(), which opens
// the device again at once; position() stands still while it is closed.
class AudioOutput {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;
  // Frames the device asks for at a time, which is also about what it holds:
  // 46 ms, enough to ride out a busy machine keeping the sound thread off the
  // processor for a while, and short of half a talk tick.
  static constexpr int kDeviceFrames = 2048;
  // Sources one output mixes at most.
  static constexpr int kMaxSources = 16;

  // The process-wide output, opened on first use. Call it once early in main()
  // so the device is ready before the first sound; it lives until the program
  // exits, after every source has been destroyed.
  static AudioOutput& shared();
  // How long the shared output stays open after the last sound.
  static constexpr std::chrono::milliseconds kIdleGrace{1500};

  // An output with no device: nothing pulls audio except render(), and its
  // caller is the listener (isSilent() is false).
  static std::unique_ptr<AudioOutput> withoutDevice();

  // An output on SDL's dummy driver: real-time pace, nothing heard, as on a
  // machine without a sound card.
  static std::unique_ptr<AudioOutput> withSilentDevice();

  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // From now on, closes the device once every source has been idle (not
  // busy()) for `grace`, and opens it again at the next wake(). Off by default.
  void closeWhenIdle(std::chrono::milliseconds grace);
  // Something is about to be played: opens the device if it was closed for
  // idleness. Returns at once; callable from any thread that holds no lock a
  // source's busy() or mix() takes.
  void wake();
  // The device (or the stand-in clock) is running.
  bool isDeviceOpen() const { return deviceOn_.load(std::memory_order_acquire); }

  // False (and nothing added) when kMaxSources are mixed already.
  bool addSource(AudioSource* source);
  // Waits for a mix() of `source` under way to end.
  void removeSource(AudioSource* source);

  // Mixes `frames` frames of every source into `out` (interleaved, kChannels
  // samples a frame), overwriting it, clipped to [-1, 1]. Advances position().
  void render(float* out, int frames);

  // Frames mixed so far: the clock of what has been heard.
  std::int64_t position() const { return position_.load(std::memory_order_acquire); }

  // True when audio is pulled at real-time pace by a device (real or dummy) or
  // by our stand-in clock; false for withoutDevice(), where render() sets the
  // pace and sources may wait for their data instead of leaving gaps.
  bool isRealTime() const {
    waitProbed();
    return realTime_;
  }
  // True when nothing can be heard: SDL's dummy driver or the stand-in clock.
  bool isSilent() const {
    waitProbed();
    return silent_;
  }

 private:
  AudioOutput() = default;
  void open(bool dummyOnly);
  void close();  // stops the device; render() still works
  void startClockThread();
  void startDevice();  // opens the device found by open(), or the stand-in clock
  void stopDevice();
  bool anyBusy();
  void keep();  // the keeper thread: opens and closes the device
  void startKeeper(bool probe);
  void waitProbed() const;
  static void sdlCallback(void* self, std::uint8_t* stream, int len);

  // The sources, read without a lock: a slot is cleared to remove its source,
  // and removeSource() then waits until no reader that may have seen it is left.
  std::array<std::atomic<AudioSource*>, kMaxSources> sources_{};
  std::atomic<int> readers_{0};
  std::mutex editMutex_;    // one add or remove at a time
  std::mutex renderMutex_;  // one render() at a time; taken by renderers only
  std::atomic<std::int64_t> position_{0};
  std::uint32_t device_ = 0;
  bool sdlAudioInitialised_ = false;
  bool realTime_ = false;
  bool silent_ = false;
  bool sdlDevice_ = false;  // open() found a device (else the stand-in clock)
  std::thread clock_;
  std::atomic<bool> clockStop_{false};
  std::atomic<bool> deviceOn_{false};

  // The keeper thread and what it is told. The shared output also probes the
  // device on it, so that start-up does not wait for the sound system.
  mutable std::mutex keeperMutex_;
  mutable std::condition_variable keeperWake_;
  std::thread keeper_;
  std::chrono::milliseconds grace_{0};
  bool wakeRequested_ = false;
  bool keeperStop_ = false;
  std::atomic<bool> probed_{true};
};

}  // namespace platform
