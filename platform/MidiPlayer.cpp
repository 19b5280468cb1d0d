// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// MIDI music: FluidSynth rendered inside the mixer, driven by play and stop
// and by the command strings over them.
#include "platform/MidiPlayer.h"

#include <QLoggingCategory>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/LateLibraries.h"

namespace platform {

namespace {

constexpr int kChunk = 512;  // frames a synth call
// FluidSynth itself lets the last notes ring for a few seconds before it
// reports the end; after that only the reverb's last half second remains.
constexpr std::int64_t kTailFrames = AudioOutput::kSampleRate / 2;

// FluidSynth's own messages, off unless asked for with
// QT_LOGGING_RULES="zarvo.fluidsynth.debug=true": the program reports its own
// failures through its return codes, and the library's chatter is no failure.
Q_LOGGING_CATEGORY(lcFluid, "zarvo.fluidsynth", QtInfoMsg)

void fluidLog(int level, const char* message, void*) { qCDebug(lcFluid, "fluidsynth (level %d): %s", level, message); }

// FluidSynth fills its tables of default modulators when the first synth of
// the process is made, without a lock: two synths made at once on two threads
// can see them half filled ("Modulator with source 1 none ..."). Every synth
// of the program is made under this lock.
std::mutex& synthCreation() {
  static std::mutex m;
  return m;
}

// FluidSynth, opened on first use (null when missing), its messages routed
// so that they never reach the terminal.
const FluidSynthLibrary* fluidSynth() {
  static const FluidSynthLibrary* const lib = [] {
    const FluidSynthLibrary* l = fluidSynthLibrary();
    for (int level = FLUID_PANIC; l && level < LAST_LOG_LEVEL; ++level) {
      l->fluid_set_log_function(level, &fluidLog, nullptr);
    }
    return l;
  }();
  return lib;
}

// FluidSynth, where it is known to be there (a synth or player exists).
const FluidSynthLibrary& fl() { return *fluidSynth(); }

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Splits a command into words; a word may be in double quotes. False when a
// quote is left open.
bool splitCommand(const std::string& text, std::vector<std::string>& words) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i == n) break;
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string::npos) return false;
      words.push_back(text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      const std::size_t start = i;
      while (i < n && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      words.push_back(text.substr(start, i - start));
    }
  }
  return true;
}

}  // namespace

std::string_view nameOf(MusicResult r) {
  switch (r) {
    case MusicResult::Ok: return "Ok";
    case MusicResult::FileNotFound: return "FileNotFound";
    case MusicResult::InvalidFile: return "InvalidFile";
    case MusicResult::NoDevice: return "NoDevice";
    case MusicResult::NoSoundFont: return "NoSoundFont";
    case MusicResult::NotPlaying: return "NotPlaying";
  }
  return "";
}

std::uint32_t mci::codeOf(MusicResult r) {
  switch (r) {
    case MusicResult::Ok: return kOk;
    case MusicResult::FileNotFound: return kFileNotFound;
    case MusicResult::InvalidFile: return kInvalidFile;
    case MusicResult::NoDevice: return kHardware;
    case MusicResult::NoSoundFont: return kCannotLoadDriver;
    case MusicResult::NotPlaying: return kDeviceNotOpen;
  }
  return kHardware;
}

struct MidiPlayer::Impl final : AudioSource {
  AudioOutput& out;
  std::string soundFontPath;

  // Guards everything below; held while rendering, which on a device skips a
  // buffer rather than wait for it.
  mutable std::mutex mutex;
  std::condition_variable loaded;
  std::thread loader;  // loads the soundfont, off the caller's thread
  bool loading = false;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  std::string name;           // the file playing (or waiting), as the command named it
  std::vector<char> waiting;  // a tune to start as soon as the soundfont is in
  bool sounding = false;      // the synth is rendered
  std::int64_t tailLeft = 0;  // frames still rendered after the tune ended
  std::vector<float> left = std::vector<float>(kChunk), right = std::vector<float>(kChunk);

  Impl(AudioOutput& o, std::string sf) : out(o), soundFontPath(std::move(sf)) {
    std::lock_guard lock(mutex);
    startLoading();
  }

  ~Impl() override {
    if (loader.joinable()) loader.join();
    if (player) fl().delete_fluid_player(player);
    if (synth) fl().delete_fluid_synth(synth);
    if (settings) fl().delete_fluid_settings(settings);
  }

  // Loading the soundfont takes about 0.1 s, too long for the caller of a
  // command to wait: a thread of ours loads it, and a tune played meanwhile
  // starts when it is in. Called with the mutex held; does nothing while a
  // load runs or once the synth exists.
  void startLoading() {
    if (loading || synth || !isRegularFile(soundFontPath)) return;
    if (loader.joinable()) loader.join();  // a failed load, long finished
    loading = true;
    loader = std::thread([this] { load(); });
  }

  void load() {
    fluid_settings_t* st = fluidSynth() ? fl().new_fluid_settings() : nullptr;
    fluid_synth_t* sy = nullptr;
    if (st) {
      fl().fluid_settings_setnum(st, "synth.sample-rate", AudioOutput::kSampleRate);
      fl().fluid_settings_setstr(st, "player.timing-source", "sample");
      fl().fluid_settings_setint(st, "synth.lock-memory", 0);
      fl().fluid_settings_setnum(st, "synth.gain", 0.8);
      // The game's tune sounds at most 23 voices at once; FluidSynth's 256 would
      // take twice the memory for voices that never sound.
      fl().fluid_settings_setint(st, "synth.polyphony", 64);
      {
        std::lock_guard made(synthCreation());
        sy = fl().new_fluid_synth(st);
      }
      if (sy && fl().fluid_synth_sfload(sy, soundFontPath.c_str(), 1) == FLUID_FAILED) {
        fl().delete_fluid_synth(sy);
        sy = nullptr;
      }
    }
    std::lock_guard lock(mutex);
    if (sy) {
      settings = st;
      synth = sy;
    } else if (st) {
      fl().delete_fluid_settings(st);
    }
    loading = false;
    if (!waiting.empty()) {
      std::vector<char> bytes;
      bytes.swap(waiting);
      const std::string file = name;
      name.clear();
      if (synth) start(bytes, file);
    }
    publishBusy();
    loaded.notify_all();
  }

  // busy() is asked while the mixer may hold the mutex, and the other way
  // round: it reads what the last change under the mutex left here.
  std::atomic<bool> busyNow{false};
  void publishBusy() { busyNow.store(sounding || !waiting.empty(), std::memory_order_release); }
  bool busy() const override { return busyNow.load(std::memory_order_acquire); }

  bool playing() const {
    return player && sounding && tailLeft < 0 && fl().fluid_player_get_status(player) == FLUID_PLAYER_PLAYING;
  }

  void dropPlayer() {
    if (player) {
      fl().fluid_player_stop(player);
      fl().delete_fluid_player(player);
      player = nullptr;
    }
    if (synth) fl().fluid_synth_all_sounds_off(synth, -1);
    sounding = false;
    waiting.clear();
    name.clear();
  }

  // Starts `bytes` on the synth. Called with the mutex held, synth present.
  MusicResult start(const std::vector<char>& bytes, const std::string& file) {
    fluid_player_t* p = fl().new_fluid_player(synth);
    if (!p) return MusicResult::NoDevice;
    if (fl().fluid_player_add_mem(p, bytes.data(), bytes.size()) != FLUID_OK) {
      fl().delete_fluid_player(p);
      return MusicResult::InvalidFile;
    }
    fl().fluid_player_set_loop(p, 1);  // once
    dropPlayer();
    fl().fluid_synth_system_reset(synth);
    if (fl().fluid_player_play(p) != FLUID_OK) {
      fl().delete_fluid_player(p);
      return MusicResult::NoDevice;
    }
    player = p;
    name = file;
    sounding = true;
    tailLeft = -1;
    return MusicResult::Ok;
  }

  MusicResult play(const std::string& file) {
    if (!isRegularFile(file)) return MusicResult::FileNotFound;
    if (!fluidSynth()) return MusicResult::NoSoundFont;  // no synthesiser, as without a soundfont
    if (!fl().fluid_is_midifile(file.c_str())) return MusicResult::InvalidFile;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return MusicResult::InvalidFile;
    if (out.isSilent()) return MusicResult::NoDevice;
    if (!isRegularFile(soundFontPath)) return MusicResult::NoSoundFont;
    const MusicResult result = playBytes(std::move(bytes), file);
    out.wake();
    return result;
  }

  MusicResult playBytes(std::vector<char> bytes, const std::string& file) {
    std::lock_guard lock(mutex);
    const MusicResult result = playLocked(std::move(bytes), file);
    publishBusy();
    return result;
  }

  MusicResult playLocked(std::vector<char> bytes, const std::string& file) {
    const bool same = lower(name) == lower(file);
    if (same && (playing() || !waiting.empty())) return MusicResult::Ok;
    if (synth) return start(bytes, file);
    startLoading();
    if (!loading) return MusicResult::NoSoundFont;
    dropPlayer();
    waiting = std::move(bytes);
    name = file;
    return MusicResult::Ok;
  }

  // Stops the tune playing; with `only`, only when that is its name.
  MusicResult stop(const std::string* only) {
    Released gone;
    MusicResult result = MusicResult::NotPlaying;
    {
      std::lock_guard lock(mutex);
      // Also in the last notes' ring after the end, and before the soundfont is in.
      const bool waits = !waiting.empty();
      if ((waits || (player && sounding)) && (!only || lower(name) == lower(*only))) {
        dropPlayer();
        result = MusicResult::Ok;
      }
      if (!sounding && waiting.empty()) gone = release();
      publishBusy();
    }
    gone.free();  // outside the mutex: the mixer need not wait for it
    return result;
  }

  // What release() took away, to be deleted once the mutex is let go.
  struct Released {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    void free() {
      if (player) fl().delete_fluid_player(player);
      if (synth) fl().delete_fluid_synth(synth);
      if (settings) fl().delete_fluid_settings(settings);
#if defined(__GLIBC__)
      if (synth) malloc_trim(0);  // hand the freed samples back to the system
#endif
    }
  };

  // Nothing plays: the synth and its soundfont (several megabytes) go until
  // the next tune, which loads them again. Called with the mutex held.
  Released release() {
    if (loading || !synth) return {};
    Released gone{settings, synth, player};
    player = nullptr;
    synth = nullptr;
    settings = nullptr;
    name.clear();
    return gone;
  }

  void mix(float* buffer, int frames) override {
    std::unique_lock lock(mutex, std::defer_lock);
    if (out.isRealTime()) {
      // A command holds the mutex only while it starts or stops a tune; the
      // tune then goes on from where it was one buffer later. Waiting for it
      // would make the whole buffer late, the voice's too.
      if (!lock.try_lock()) return;
    } else {
      lock.lock();
      // Driven by render() rather than a device: wait for the soundfont
      // instead of leaving the start of the tune out.
      if (!waiting.empty()) loaded.wait_for(lock, std::chrono::seconds(10), [this] { return !loading; });
    }
    int done = 0;
    while (sounding && synth && done < frames) {
      const int n = std::min(kChunk, frames - done);
      fl().fluid_synth_write_float(synth, n, left.data(), 0, 1, right.data(), 0, 1);
      float* dst = buffer + static_cast<std::ptrdiff_t>(done) * AudioOutput::kChannels;
      for (int i = 0; i < n; ++i) {
        dst[i * AudioOutput::kChannels] += left[i];
        dst[i * AudioOutput::kChannels + 1] += right[i];
      }
      done += n;
      if (tailLeft < 0) {
        // The tune has ended: let the last notes ring out, then stop rendering.
        if (player && fl().fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) tailLeft = kTailFrames;
      } else if ((tailLeft -= n) <= 0) {
        fl().fluid_synth_all_sounds_off(synth, -1);
        sounding = false;
      }
    }
    publishBusy();
  }
};

MidiPlayer::MidiPlayer(AudioOutput& out, std::string soundFont)
    : d_(std::make_unique<Impl>(out, std::move(soundFont))) {
  out.addSource(d_.get());
}

MidiPlayer::~MidiPlayer() { d_->out.removeSource(d_.get()); }

MidiPlayer& MidiPlayer::shared() {
  static MidiPlayer player(AudioOutput::shared());
  return player;
}

bool MidiPlayer::isPlaying() const {
  std::lock_guard lock(d_->mutex);
  return d_->playing() || !d_->waiting.empty();
}

MusicResult MidiPlayer::play(const std::string& file) { return d_->play(file); }

MusicResult MidiPlayer::stop() { return d_->stop(nullptr); }

std::uint32_t MidiPlayer::command(const std::string& commandString, char* reply, unsigned replyLength) {
  if (reply && replyLength > 0) reply[0] = '\0';
  std::vector<std::string> words;
  if (!splitCommand(commandString, words)) return mci::kNoClosingQuote;
  if (words.empty()) return mci::kMissingCommand;
  const std::string verb = lower(words[0]);
  if (verb != "play" && verb != "stop") return mci::kUnrecognizedCommand;
  if (words.size() < 2) return mci::kMissingDeviceName;
  if (words.size() > 2) return mci::kUnrecognizedKeyword;
  return mci::codeOf(verb == "play" ? d_->play(words[1]) : d_->stop(&words[1]));
}

std::uint32_t mciSendString(const std::string& command, char* reply, unsigned replyLength, void* /*callbackWindow*/) {
  return MidiPlayer::shared().command(command, reply, replyLength);
}

}  // namespace platform
