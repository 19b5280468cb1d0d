// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The audio device and the mixer.
#include "platform/AudioOutput.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/LateLibraries.h"

namespace platform {

namespace {

// SDL, once open() has found it.
const SdlLibrary& sdl() { return *sdlLibrary(); }

// ALSA writes its own complaints to stderr when a machine has no sound card,
// before SDL gets the chance to fall back. We fall back quietly, so its
// messages go nowhere. libasound stays loaded through our handle, so the handler
// survives SDL loading and unloading the library.
void quietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  static const bool done = [] {
    static const char* const names[] = {"snd_lib_error_set_handler"};
    void* setHandler = nullptr;
    if (openLateLibrary("libasound.so.2", names, &setHandler, 1)) {
      reinterpret_cast<int (*)(Handler)>(setHandler)(&quietAlsaHandler);
    }
    return true;
  }();
  (void)done;
}

constexpr int kClockFrames = 441;  // 10 ms a tick of the stand-in clock

}  // namespace

AudioOutput& AudioOutput::shared() {
  // Never destroyed, so a source that outlives main() cannot meet a dead
  // mixer. The device is closed at exit, before the statics made earlier are
  // destroyed, so no callback runs while the program is taken down. The sound
  // system is started on the keeper thread: the first window need not wait
  // for it, only the first question whether anything can be heard.
  static AudioOutput* instance = [] {
    auto* out = new AudioOutput;
    out->startKeeper(true);
    out->closeWhenIdle(kIdleGrace);
    std::atexit([] { shared().close(); });
    return out;
  }();
  return *instance;
}

std::unique_ptr<AudioOutput> AudioOutput::withSilentDevice() {
  std::unique_ptr<AudioOutput> out(new AudioOutput);
  out->open(true);
  return out;
}

std::unique_ptr<AudioOutput> AudioOutput::withoutDevice() { return std::unique_ptr<AudioOutput>(new AudioOutput); }

AudioOutput::~AudioOutput() { close(); }

void AudioOutput::close() {
  {
    std::lock_guard lock(keeperMutex_);
    keeperStop_ = true;
  }
  keeperWake_.notify_all();
  if (keeper_.joinable()) keeper_.join();
  stopDevice();
  if (sdlAudioInitialised_) sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sdlAudioInitialised_ = false;
}

namespace {
SDL_AudioSpec wantedSpec(void* self, SDL_AudioCallback callback) {
  SDL_AudioSpec want{};
  want.freq = AudioOutput::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioOutput::kChannels;
  want.samples = AudioOutput::kDeviceFrames;
  want.callback = callback;
  want.userdata = self;
  return want;
}
}  // namespace

void AudioOutput::open(bool dummyOnly) {
  // Without SDL, as without any device: our own clock keeps the pace.
  if (!sdlLibrary()) {
    startClockThread();
    deviceOn_ = true;
    return;
  }
  silenceAlsa();
  const SDL_AudioSpec want = wantedSpec(this, &AudioOutput::sdlCallback);

  // The program keeps its own signal handling: SDL must not catch SIGINT/SIGTERM.
  sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

  // SDL converts to whatever the device really takes.
  auto tryOpen = [&]() -> bool {
    if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    device_ = sdl().SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ != 0) return true;
    sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  };

  if (!dummyOnly && tryOpen()) {
    silent_ = false;
  } else {
    sdl().SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const bool opened = tryOpen();
    sdl().SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!opened) {
      startClockThread();
      deviceOn_ = true;
      return;
    }
    silent_ = true;
  }
  sdlAudioInitialised_ = true;
  sdlDevice_ = true;
  realTime_ = true;
  sdl().SDL_PauseAudioDevice(device_, 0);
  deviceOn_ = true;
}

void AudioOutput::startDevice() {
  if (deviceOn_) return;
  if (sdlDevice_) {
    const SDL_AudioSpec want = wantedSpec(this, &AudioOutput::sdlCallback);
    device_ = sdl().SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ != 0) {
      sdl().SDL_PauseAudioDevice(device_, 0);
      deviceOn_ = true;
      return;
    }
    sdlDevice_ = false;  // the device has gone: keep the pace with our own clock
  }
  startClockThread();
  deviceOn_ = true;
}

void AudioOutput::stopDevice() {
  if (device_ != 0) sdl().SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (clock_.joinable()) {
    clockStop_ = true;
    clock_.join();
    clockStop_ = false;
  }
  deviceOn_ = false;
}

void AudioOutput::startClockThread() {
  realTime_ = true;
  silent_ = true;
  clock_ = std::thread([this] {
    std::vector<float> scratch(kClockFrames * kChannels);
    auto next = std::chrono::steady_clock::now();
    while (!clockStop_) {
      render(scratch.data(), kClockFrames);
      next += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(next);
    }
  });
}

void AudioOutput::startKeeper(bool probe) {
  probed_ = !probe;
  keeper_ = std::thread([this, probe] {
    if (probe) {
      open(false);
      {
        std::lock_guard lock(keeperMutex_);
        probed_ = true;
      }
      keeperWake_.notify_all();
    }
    keep();
  });
}

void AudioOutput::waitProbed() const {
  if (probed_.load(std::memory_order_acquire)) return;
  std::unique_lock lock(keeperMutex_);
  keeperWake_.wait(lock, [this] { return probed_.load(); });
}

void AudioOutput::closeWhenIdle(std::chrono::milliseconds grace) {
  {
    std::lock_guard lock(keeperMutex_);
    grace_ = grace;
    if (!keeper_.joinable()) startKeeper(false);
  }
  keeperWake_.notify_all();
}

void AudioOutput::wake() {
  {
    std::lock_guard lock(keeperMutex_);
    wakeRequested_ = true;
  }
  keeperWake_.notify_all();
}

bool AudioOutput::anyBusy() {
  readers_.fetch_add(1);
  bool busy = false;
  for (const auto& slot : sources_) {
    const AudioSource* s = slot.load();
    if (s && s->busy()) {
      busy = true;
      break;
    }
  }
  readers_.fetch_sub(1);
  return busy;
}

void AudioOutput::keep() {
  using Clock = std::chrono::steady_clock;
  std::unique_lock lock(keeperMutex_);
  auto quietSince = Clock::now();
  while (!keeperStop_) {
    if (wakeRequested_) {
      wakeRequested_ = false;
      quietSince = Clock::now();
      if (!deviceOn_ && realTime_) {
        lock.unlock();
        startDevice();
        lock.lock();
      }
      continue;
    }
    // Never to be closed, or closed: nothing to do until told.
    if (grace_.count() <= 0) {
      keeperWake_.wait(lock, [this] { return keeperStop_ || wakeRequested_ || grace_.count() > 0; });
      continue;
    }
    if (!deviceOn_) {
      keeperWake_.wait(lock, [this] { return keeperStop_ || wakeRequested_; });
      continue;
    }
    const auto step = std::clamp(grace_ / 4, std::chrono::milliseconds(20), std::chrono::milliseconds(500));
    if (keeperWake_.wait_for(lock, step, [this] { return keeperStop_ || wakeRequested_; })) continue;
    if (anyBusy()) {
      quietSince = Clock::now();
    } else if (Clock::now() - quietSince >= grace_) {
      lock.unlock();
      stopDevice();
      lock.lock();
    }
  }
}

void AudioOutput::sdlCallback(void* self, std::uint8_t* stream, int len) {
  const int frames = len / static_cast<int>(sizeof(float) * kChannels);
  static_cast<AudioOutput*>(self)->render(reinterpret_cast<float*>(stream), frames);
}

bool AudioOutput::addSource(AudioSource* source) {
  std::lock_guard lock(editMutex_);
  std::atomic<AudioSource*>* free = nullptr;
  for (auto& slot : sources_) {
    AudioSource* s = slot.load();
    if (s == source) return true;
    if (!s && !free) free = &slot;
  }
  if (!free) return false;
  free->store(source);
  return true;
}

void AudioOutput::removeSource(AudioSource* source) {
  std::lock_guard lock(editMutex_);
  bool found = false;
  for (auto& slot : sources_) {
    if (slot.load() == source) {
      slot.store(nullptr);
      found = true;
    }
  }
  if (!found) return;
  // A reader that saw the source counted itself before it looked: once none is
  // left, no mix() or busy() of the source is under way or can begin.
  for (int spins = 0; readers_.load() != 0; ++spins) {
    if (spins < 100) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
}

void AudioOutput::render(float* out, int frames) {
  if (frames <= 0) return;
  const int samples = frames * kChannels;
  std::fill(out, out + samples, 0.0f);
  {
    std::lock_guard rendering(renderMutex_);
    readers_.fetch_add(1);
    for (const auto& slot : sources_) {
      if (AudioSource* s = slot.load()) s->mix(out, frames);
    }
    readers_.fetch_sub(1);
  }
  for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  position_.fetch_add(frames, std::memory_order_acq_rel);
}

}  // namespace platform
