// MIDI music: FluidSynth rendered inside the mixer, driven by command strings.
#include "MidiPlayer.h"

#include <fluidsynth.h>

#include <QtGlobal>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

#include "AudioOutput.h"

namespace platform {

namespace {

constexpr int kChunk = 512;                                   // frames a synth call
// FluidSynth itself lets the last notes ring for a few seconds before it
// reports the end; after that only the reverb's last half second remains.
constexpr std::int64_t kTailFrames = AudioOutput::kSampleRate / 2;

void fluidLog(int level, const char* message, void*) {
  if (level <= FLUID_WARN) qDebug("fluidsynth: %s", message);
}

// FluidSynth's messages never reach the terminal.
void routeFluidLog() {
  static const bool done = [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
      fluid_set_log_function(level, &fluidLog, nullptr);
    }
    return true;
  }();
  (void)done;
}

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

struct MidiPlayer::Impl final : AudioSource {
  AudioOutput& out;
  std::string soundFontPath;

  mutable std::mutex mutex;  // guards everything below; held while rendering
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  std::string name;           // the file playing, as the command named it
  bool sounding = false;      // the synth is rendered
  std::int64_t tailLeft = 0;  // frames still rendered after the tune ended
  std::vector<float> left = std::vector<float>(kChunk), right = std::vector<float>(kChunk);

  Impl(AudioOutput& o, std::string sf) : out(o), soundFontPath(std::move(sf)) {}

  ~Impl() override {
    if (player) delete_fluid_player(player);
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }

  // Makes the synth with its soundfont, once. False when the soundfont is
  // missing or unreadable (then tried again at the next play).
  bool ensureSynth() {
    if (synth) return true;
    if (!isRegularFile(soundFontPath)) return false;
    if (!settings) {
      settings = new_fluid_settings();
      if (!settings) return false;
      fluid_settings_setnum(settings, "synth.sample-rate", AudioOutput::kSampleRate);
      fluid_settings_setstr(settings, "player.timing-source", "sample");
      fluid_settings_setint(settings, "synth.lock-memory", 0);
      fluid_settings_setnum(settings, "synth.gain", 0.8);
    }
    fluid_synth_t* s = new_fluid_synth(settings);
    if (!s) return false;
    if (fluid_synth_sfload(s, soundFontPath.c_str(), 1) == FLUID_FAILED) {
      delete_fluid_synth(s);
      return false;
    }
    synth = s;
    return true;
  }

  bool playing() const {
    return player && sounding && tailLeft < 0 && fluid_player_get_status(player) == FLUID_PLAYER_PLAYING;
  }

  void dropPlayer() {
    if (player) {
      fluid_player_stop(player);
      delete_fluid_player(player);
      player = nullptr;
    }
    if (synth) fluid_synth_all_sounds_off(synth, -1);
    sounding = false;
    name.clear();
  }

  std::uint32_t play(const std::string& file) {
    if (!isRegularFile(file)) return mci::kFileNotFound;
    if (!fluid_is_midifile(file.c_str())) return mci::kInvalidFile;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return mci::kInvalidFile;
    if (out.isSilent()) return mci::kHardware;

    std::lock_guard lock(mutex);
    if (playing() && lower(name) == lower(file)) return mci::kOk;
    if (!ensureSynth()) return mci::kCannotLoadDriver;
    fluid_player_t* p = new_fluid_player(synth);
    if (!p) return mci::kHardware;
    if (fluid_player_add_mem(p, bytes.data(), bytes.size()) != FLUID_OK) {
      delete_fluid_player(p);
      return mci::kInvalidFile;
    }
    fluid_player_set_loop(p, 1);  // once
    dropPlayer();
    fluid_synth_system_reset(synth);
    if (fluid_player_play(p) != FLUID_OK) {
      delete_fluid_player(p);
      return mci::kHardware;
    }
    player = p;
    name = file;
    sounding = true;
    tailLeft = -1;
    return mci::kOk;
  }

  std::uint32_t stop(const std::string& file) {
    std::lock_guard lock(mutex);
    // Also in the last notes' ring after the end: the stop silences them.
    if (!player || !sounding || lower(name) != lower(file)) return mci::kDeviceNotOpen;
    dropPlayer();
    return mci::kOk;
  }

  void mix(float* buffer, int frames) override {
    std::lock_guard lock(mutex);
    int done = 0;
    while (sounding && synth && done < frames) {
      const int n = std::min(kChunk, frames - done);
      fluid_synth_write_float(synth, n, left.data(), 0, 1, right.data(), 0, 1);
      float* dst = buffer + static_cast<std::ptrdiff_t>(done) * AudioOutput::kChannels;
      for (int i = 0; i < n; ++i) {
        dst[i * AudioOutput::kChannels] += left[i];
        dst[i * AudioOutput::kChannels + 1] += right[i];
      }
      done += n;
      if (tailLeft < 0) {
        // The tune has ended: let the last notes ring out, then stop rendering.
        if (player && fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) tailLeft = kTailFrames;
      } else if ((tailLeft -= n) <= 0) {
        fluid_synth_all_sounds_off(synth, -1);
        sounding = false;
      }
    }
  }
};

MidiPlayer::MidiPlayer(AudioOutput& out, std::string soundFont)
    : d_(std::make_unique<Impl>(out, std::move(soundFont))) {
  routeFluidLog();
  out.addSource(d_.get());
}

MidiPlayer::~MidiPlayer() { d_->out.removeSource(d_.get()); }

MidiPlayer& MidiPlayer::shared() {
  static MidiPlayer player(AudioOutput::shared());
  return player;
}

bool MidiPlayer::isPlaying() const {
  std::lock_guard lock(d_->mutex);
  return d_->playing();
}

std::uint32_t MidiPlayer::command(const std::string& commandString, char* reply,
                                  unsigned replyLength) {
  if (reply && replyLength > 0) reply[0] = '\0';
  std::vector<std::string> words;
  if (!splitCommand(commandString, words)) return mci::kNoClosingQuote;
  if (words.empty()) return mci::kMissingCommand;
  const std::string verb = lower(words[0]);
  if (verb != "play" && verb != "stop") return mci::kUnrecognizedCommand;
  if (words.size() < 2) return mci::kMissingDeviceName;
  if (words.size() > 2) return mci::kUnrecognizedKeyword;
  return verb == "play" ? d_->play(words[1]) : d_->stop(words[1]);
}

std::uint32_t mciSendString(const std::string& command, char* reply, unsigned replyLength,
                            void* /*callbackWindow*/) {
  return MidiPlayer::shared().command(command, reply, replyLength);
}

}  // namespace platform
