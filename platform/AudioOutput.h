// The program's one audio output: a device and a mixer that adds every source.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// Something that makes sound: the voice, the music. The mixer calls mix() on its
// own thread (SDL's audio thread, or the caller of render()). mix() adds
// `frames` interleaved frames of AudioOutput::kChannels samples each into `out`
// (it must not overwrite what is there) and must not block for long.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual void mix(float* out, int frames) = 0;
};

// One device, one mixer. The shared instance opens SDL's audio device; when the
// machine has none, SDL's dummy driver takes its place, which consumes audio at
// real-time pace in silence. An instance made with withoutDevice() has no device
// at all: its owner calls render() to pull audio, as fast as it likes.
//
// Sources are held by pointer and must stay alive until removed. add/remove may
// be called from any thread; after remove() returns, the mixer no longer calls
// the source.
class AudioOutput {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;

  // The process-wide output, opened on first use. Create it once in main()
  // before any source needs it; it lives until the program exits.
  static AudioOutput& shared();

  // An output with no device: nothing pulls audio except render().
  static std::unique_ptr<AudioOutput> withoutDevice();

  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  void addSource(AudioSource* source);
  void removeSource(AudioSource* source);

  // Mixes `frames` frames of every source into `out` (interleaved, kChannels
  // samples a frame), overwriting it, clipped to [-1, 1]. Advances position().
  void render(float* out, int frames);

  // Frames mixed so far: the clock of what has been heard.
  std::int64_t position() const { return position_.load(std::memory_order_acquire); }

  // True when a real or dummy device is pulling audio.
  bool hasDevice() const { return device_ != 0; }
  // True when the device is SDL's silent dummy driver (or there is none).
  bool isSilent() const { return silent_; }

 private:
  AudioOutput() = default;
  void openDevice();
  static void sdlCallback(void* self, std::uint8_t* stream, int len);

  std::mutex mutex_;                   // guards sources_, held while mixing
  std::vector<AudioSource*> sources_;
  std::atomic<std::int64_t> position_{0};
  std::uint32_t device_ = 0;
  bool silent_ = true;
  bool ownsSdlAudio_ = false;
};

}  // namespace platform
