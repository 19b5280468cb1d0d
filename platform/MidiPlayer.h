// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// MIDI music by command strings: "Play hitch.mid", "Stop hitch.mid".
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class AudioOutput;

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

  // Runs one command string. Verbs, case-insensitive:
  //   play <file>  opens <file> (relative names from the current folder), starts
  //                it and returns at once; a file already playing plays on.
  //   stop <file>  stops it and silences ringing notes.
  // The file name may be in double quotes. `reply` (when not null and
  // replyLength > 0) gets an empty, terminated string. On an error nothing
  // changes: the music that was playing plays on.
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
