// The audio device and the mixer.
#include "platform/AudioOutput.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace platform {

namespace {

// ALSA writes its own complaints to stderr when a machine has no sound card,
// before SDL gets the chance to fall back. We fall back quietly, so its
// messages go nowhere. libasound stays loaded through our handle, so the handler
// survives SDL loading and unloading the library.
void quietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  static bool done = false;
  if (done) return;
  done = true;
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return;
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(&quietAlsaHandler);
}

constexpr int kDeviceFrames = 1024;  // about 23 ms a callback
constexpr int kClockFrames = 441;    // 10 ms a tick of the stand-in clock

}  // namespace

AudioOutput& AudioOutput::shared() {
  // Never destroyed, so a source that outlives main() cannot meet a dead
  // mixer. The device is closed at exit, before the statics made earlier are
  // destroyed, so no callback runs while the program is taken down.
  static AudioOutput* instance = [] {
    auto* out = new AudioOutput;
    out->open(false);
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

std::unique_ptr<AudioOutput> AudioOutput::withoutDevice() {
  return std::unique_ptr<AudioOutput>(new AudioOutput);
}

AudioOutput::~AudioOutput() { close(); }

void AudioOutput::close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (sdlAudioInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sdlAudioInitialised_ = false;
  if (clock_.joinable()) {
    clockStop_ = true;
    clock_.join();
  }
}

void AudioOutput::open(bool dummyOnly) {
  silenceAlsa();
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kDeviceFrames;
  want.callback = &AudioOutput::sdlCallback;
  want.userdata = this;

  // The program keeps its own signal handling: SDL must not catch SIGINT/SIGTERM.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

  // SDL converts to whatever the device really takes.
  auto tryOpen = [&]() -> bool {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ != 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  };

  if (!dummyOnly && tryOpen()) {
    silent_ = false;
  } else {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const bool opened = tryOpen();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!opened) {
      startClockThread();
      return;
    }
    silent_ = true;
  }
  sdlAudioInitialised_ = true;
  realTime_ = true;
  SDL_PauseAudioDevice(device_, 0);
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

void AudioOutput::sdlCallback(void* self, std::uint8_t* stream, int len) {
  const int frames = len / static_cast<int>(sizeof(float) * kChannels);
  static_cast<AudioOutput*>(self)->render(reinterpret_cast<float*>(stream), frames);
}

void AudioOutput::addSource(AudioSource* source) {
  std::lock_guard lock(mutex_);
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
    sources_.push_back(source);
  }
}

void AudioOutput::removeSource(AudioSource* source) {
  std::lock_guard lock(mutex_);
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void AudioOutput::render(float* out, int frames) {
  if (frames <= 0) return;
  const int samples = frames * kChannels;
  std::fill(out, out + samples, 0.0f);
  {
    std::lock_guard lock(mutex_);
    for (AudioSource* s : sources_) s->mix(out, frames);
  }
  for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  position_.fetch_add(frames, std::memory_order_acq_rel);
}

}  // namespace platform
