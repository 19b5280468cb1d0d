// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// MIDI music: play(file) and stop(), and the command strings over them
// ("Play hitch.mid", "Stop hitch.mid").
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class AudioOutput;

// What a play or a stop came to.
enum class MusicResult {
  Ok,
  FileNotFound,  // no such file, or not a regular file
  InvalidFile,   // not a MIDI file, or unreadable
  NoDevice,      // no sound device, or the synthesiser could not start the tune
  NoSoundFont,   // no soundfont, or no synthesiser library
  NotPlaying,    // a stop with no tune playing
};

// "Ok", "FileNotFound", ...
std::string_view nameOf(MusicResult r);

// Results of a command: 0 for success, else an error code in the numbering of
// multimedia command strings.
namespace mci {
constexpr std::uint32_t kOk = 0;
constexpr std::uint32_t kUnrecognizedKeyword = 259;
constexpr std::uint32_t kUnrecognizedCommand = 261;
constexpr std::uint32_t kHardware = 262;          // no sound device
constexpr std::uint32_t kDeviceNotOpen = 263;     // stop with nothing playing
constexpr std::uint32_t kCannotLoadDriver = 266;  // no soundfont
constexpr std::uint32_t kMissingCommand = 267;
constexpr std::uint32_t kFileNotFound = 275;
constexpr std::uint32_t kMissingDeviceName = 292;  // a verb without a file
constexpr std::uint32_t kNoClosingQuote = 294;
constexpr std::uint32_t kInvalidFile = 296;  // not a MIDI file

// The code a command string returns for a play or a stop that came to `r`.
std::uint32_t codeOf(MusicResult r);
}  // namespace mci

// The General MIDI soundfont the music is played with.
inline constexpr const char* kSoundFontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Plays MIDI files with FluidSynth, rendered inside the mixer of `out`. One
// tune at a time, played once. The soundfont is loaded by a thread of its own
// from construction on; a tune played before it is in starts when it is.
// Nothing is printed: FluidSynth's messages go to qDebug.
class MidiPlayer {
 public:
  explicit MidiPlayer(AudioOutput& out, std::string soundFont = kSoundFontPath);
  ~MidiPlayer();
  MidiPlayer(const MidiPlayer&) = delete;
  MidiPlayer& operator=(const MidiPlayer&) = delete;

  // The player over AudioOutput::shared().
  static MidiPlayer& shared();

  // Opens `file` (a relative name from the current folder), starts it and
  // returns at once; the same file (its name compared without regard to case)
  // already playing plays on. On an error nothing changes: the music that was
  // playing plays on.
  [[nodiscard]] MusicResult play(const std::string& file);
  // Stops the tune playing (also one still waiting for the soundfont, or its
  // last notes ringing out) and silences ringing notes; NotPlaying when there
  // is none.
  [[nodiscard]] MusicResult stop();

  // Runs one command string over play() and stop(). Verbs, case-insensitive:
  //   play <file>  play(file)
  //   stop <file>  stop(), when <file> is the tune playing (names compared
  //                without regard to case); else mci::kDeviceNotOpen.
  // The file name may be in double quotes. Returns mci::codeOf() of the
  // result, or the code of a malformed command. `reply` (when not null and
  // replyLength > 0) gets an empty, terminated string.
  std::uint32_t command(const std::string& commandString, char* reply = nullptr, unsigned replyLength = 0);

  // A tune is playing (started and neither stopped nor ended).
  bool isPlaying() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// The program's multimedia command function: MidiPlayer::shared().command().
// `callbackWindow` is not used (no notifications).
std::uint32_t mciSendString(const std::string& command, char* reply, unsigned replyLength, void* callbackWindow);

}  // namespace platform
