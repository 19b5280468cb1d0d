// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the music, by play and stop and by command strings, heard through a
// mixer the test drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QLoggingCategory>

#include "platform/AudioOutput.h"
#include "platform/LateLibraries.h"
#include "platform/MidiPlayer.h"
#include "platform/tests/StderrCapture.h"
#include "testsupport/Files.h"

namespace platform {
// A result in a test's message by its name.
void PrintTo(MusicResult r, std::ostream* os) { *os << nameOf(r); }
}  // namespace platform

namespace fs = std::filesystem;
using platform::AudioOutput;
using platform::MidiPlayer;
using platform::MusicResult;
namespace mci = platform::mci;
using platform::testing::StderrCapture;

namespace {

// A format 0 MIDI file: one piano note of `ms` milliseconds at 120 bpm.
std::string tinyMidi(int ms) {
  const int ticks = ms * 480 / 500;
  std::string track = {0x00, static_cast<char>(0xC0), 0x00,        // piano
                       0x00, static_cast<char>(0x90), 72,   100};  // note on
  // Delta time as a variable-length number, then note off.
  std::string delta;
  delta.insert(delta.begin(), static_cast<char>(ticks & 0x7F));
  for (int v = ticks >> 7; v > 0; v >>= 7) delta.insert(delta.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  track += delta + std::string{static_cast<char>(0x80), 72, 0} + std::string{0x00, static_cast<char>(0xFF), 0x2F, 0x00};
  std::string file = "MThd";
  file += std::string{0, 0, 0, 6, 0, 0, 0, 1, 0x01, static_cast<char>(0xE0)};
  file += "MTrk";
  const auto n = static_cast<std::uint32_t>(track.size());
  file += std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                      static_cast<char>(n)};
  return file + track;
}

struct Levels {
  float peak = 0.0f;
  double rms = 0.0;
};

// A player on a mixer with no device, in a working folder of its own.
class MidiPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(folder_.path());
    testsupport::writeAll("tune.mid", tinyMidi(2000));
    out = AudioOutput::withoutDevice();
    player = std::make_unique<MidiPlayer>(*out);
  }
  void TearDown() override {
    player.reset();
    fs::current_path(previous_);
  }

  Levels render(double seconds) {
    const int frames = static_cast<int>(seconds * AudioOutput::kSampleRate);
    std::vector<float> buffer(static_cast<std::size_t>(frames) * AudioOutput::kChannels);
    out->render(buffer.data(), frames);
    Levels l;
    double sum = 0.0;
    for (float v : buffer) {
      l.peak = std::max(l.peak, std::abs(v));
      sum += static_cast<double>(v) * v;
    }
    l.rms = std::sqrt(sum / static_cast<double>(buffer.size()));
    return l;
  }

  std::unique_ptr<AudioOutput> out;
  std::unique_ptr<MidiPlayer> player;

 private:
  testsupport::TempFolder folder_{"zarvo-midi"};
  fs::path previous_;
};

TEST_F(MidiPlayerTest, PlayIsHeardAndStopSilencesAtOnce) {
  StderrCapture err;
  EXPECT_EQ(player->command("Play tune.mid"), mci::kOk);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_GT(render(0.5).rms, 0.005);
  EXPECT_EQ(player->command("Stop tune.mid"), mci::kOk);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(render(0.5).peak, 0.0f);  // no ringing note, no reverb tail

  // Played again after a stop, from the start.
  EXPECT_EQ(player->command("Play tune.mid"), mci::kOk);
  EXPECT_GT(render(0.5).rms, 0.005);
  EXPECT_EQ(err.text(), "");
}

TEST_F(MidiPlayerTest, AStopRightAfterThePlayCancelsTheTune) {
  // Most likely still loading the soundfont: the tune must not start later.
  MidiPlayer fresh(*out);
  EXPECT_EQ(fresh.command("play tune.mid"), mci::kOk);
  EXPECT_TRUE(fresh.isPlaying());
  EXPECT_EQ(fresh.command("stop tune.mid"), mci::kOk);
  EXPECT_FALSE(fresh.isPlaying());
  EXPECT_EQ(render(1.0).peak, 0.0f);
  EXPECT_EQ(fresh.command("stop tune.mid"), mci::kDeviceNotOpen);
}

TEST_F(MidiPlayerTest, VerbsAndNamesIgnoreCaseAndNamesMayBeQuoted) {
  EXPECT_EQ(player->command("PLAY \"tune.mid\""), mci::kOk);
  EXPECT_GT(render(0.3).rms, 0.005);
  EXPECT_EQ(player->command("play tune.mid"), mci::kOk);  // already playing: plays on
  EXPECT_EQ(player->command("sToP TUNE.MID"), mci::kOk);
  EXPECT_EQ(render(0.3).peak, 0.0f);
}

TEST_F(MidiPlayerTest, TheTunePlaysOnceAndEnds) {
  testsupport::writeAll("short.mid", tinyMidi(300));
  ASSERT_EQ(player->command("play short.mid"), mci::kOk);
  EXPECT_GT(render(0.3).rms, 0.005);
  render(4.0);  // the note, then the ring of the last notes
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(render(2.0).peak, 0.0f);
  EXPECT_EQ(player->command("stop short.mid"), mci::kDeviceNotOpen);
}

TEST_F(MidiPlayerTest, FailuresReturnCodesStaySilentAndPrintNothing) {
  testsupport::writeAll("notes.txt.mid", "This is not a MIDI file.\n");
  testsupport::writeAll("broken.mid", "MThd\x00\x00\x00\x06garbage");
  fs::create_directory("folder.mid");
  struct Case {
    const char* command;
    std::uint32_t code;
  };
  const Case cases[] = {
      {"play missing.mid", mci::kFileNotFound},
      {"play folder.mid", mci::kFileNotFound},
      {"play notes.txt.mid", mci::kInvalidFile},
      {"play \"; touch pwned\"", mci::kFileNotFound},
      {"stop tune.mid", mci::kDeviceNotOpen},
      {"stop other.mid", mci::kDeviceNotOpen},
      {"pause tune.mid", mci::kUnrecognizedCommand},
      {"open tune.mid", mci::kUnrecognizedCommand},
      {"", mci::kMissingCommand},
      {"   ", mci::kMissingCommand},
      {"play", mci::kMissingDeviceName},
      {"play tune.mid from 0", mci::kUnrecognizedKeyword},
      {"play \"tune.mid", mci::kNoClosingQuote},
  };
  StderrCapture err;
  for (const Case& c : cases) {
    EXPECT_EQ(player->command(c.command), c.code) << c.command;
    EXPECT_EQ(render(0.2).peak, 0.0f) << c.command;
    EXPECT_FALSE(player->isPlaying()) << c.command;
  }
  EXPECT_FALSE(fs::exists("pwned"));

  // A file that only starts like MIDI is accepted, then found broken: silence
  // (at most the synth's own hiss, far below hearing).
  player->command("play broken.mid");
  EXPECT_LT(render(1.0).peak, 1e-5f);
  EXPECT_EQ(err.text(), "");
}

// play() takes the file's name as it is: quotes, blanks at either end and
// more than one word, which a command string cannot carry.
TEST_F(MidiPlayerTest, PlayTakesAnyFileNameAndStopEndsWhateverPlays) {
  StderrCapture err;
  for (const std::string name : {" \"odd\" tune.mid ", "play tune.mid from 0"}) {
    SCOPED_TRACE(name);
    testsupport::writeAll(name, tinyMidi(2000));
    EXPECT_EQ(player->play(name), MusicResult::Ok);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GT(render(0.3).rms, 0.005);
    EXPECT_EQ(player->stop(), MusicResult::Ok);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(render(0.3).peak, 0.0f);
    EXPECT_EQ(player->stop(), MusicResult::NotPlaying);
  }
  EXPECT_EQ(err.text(), "");
}

// A command stops only the tune it names; stop() stops the one playing.
TEST_F(MidiPlayerTest, AStopCommandForAnotherFileLeavesTheTunePlaying) {
  ASSERT_EQ(player->play("tune.mid"), MusicResult::Ok);
  EXPECT_EQ(player->command("stop other.mid"), mci::kDeviceNotOpen);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_GT(render(0.3).rms, 0.005);
  EXPECT_EQ(player->stop(), MusicResult::Ok);
  EXPECT_EQ(render(0.3).peak, 0.0f);
}

// The typed result of each failure, and the code the same request gets as a
// command string.
TEST_F(MidiPlayerTest, FailuresHaveTheSameMeaningTypedAndAsCommands) {
  testsupport::writeAll("notes.txt.mid", "This is not a MIDI file.\n");
  fs::create_directory("folder.mid");
  auto silent = AudioOutput::withSilentDevice();
  MidiPlayer noDevice(*silent);
  MidiPlayer noFont(*out, "/nonexistent/soundfont.sf2");
  struct Case {
    MidiPlayer* on;
    const char* file;
    MusicResult result;
    std::uint32_t code;
  };
  const Case cases[] = {
      {player.get(), "missing.mid", MusicResult::FileNotFound, mci::kFileNotFound},
      {player.get(), "folder.mid", MusicResult::FileNotFound, mci::kFileNotFound},
      {player.get(), "notes.txt.mid", MusicResult::InvalidFile, mci::kInvalidFile},
      {&noDevice, "tune.mid", MusicResult::NoDevice, mci::kHardware},
      {&noFont, "tune.mid", MusicResult::NoSoundFont, mci::kCannotLoadDriver},
  };
  StderrCapture err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(c.on->play(c.file), c.result);
    EXPECT_EQ(c.on->command(std::string("play ") + c.file), c.code);
    EXPECT_EQ(mci::codeOf(c.result), c.code);
    EXPECT_FALSE(c.on->isPlaying());
    EXPECT_EQ(c.on->stop(), MusicResult::NotPlaying);
  }
  EXPECT_EQ(mci::codeOf(MusicResult::Ok), mci::kOk);
  EXPECT_EQ(mci::codeOf(MusicResult::NotPlaying), mci::kDeviceNotOpen);
  EXPECT_EQ(render(0.3).peak, 0.0f);
  EXPECT_EQ(err.text(), "");
}

TEST_F(MidiPlayerTest, AFailedPlayLeavesTheMusicPlaying) {
  ASSERT_EQ(player->command("play tune.mid"), mci::kOk);
  EXPECT_EQ(player->command("play missing.mid"), mci::kFileNotFound);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_GT(render(0.3).rms, 0.005);
}

// The first synths of a process, made at once on their loader threads, must
// not catch FluidSynth filling its default tables ("Modulator with source 1
// none ..."). Each child process makes its first four players at once with the
// library's messages switched on. Without the lock around synth creation about
// one child in four printed that warning. The soundfont is a stand-in that
// fails to load at once (the synth is made before), which keeps this quick.
TEST(MidiPlayerStart, FirstSynthsMadeAtOnceSeeWholeTables) {
  testsupport::TempFolder folder("zarvo-fake-font");
  const fs::path font = folder / "fake.sf2";
  testsupport::writeAll(font, "RIFF\x04\x00\x00\x00sfbk");
  // The children run a few at a time side by side: each one's race is among
  // its own threads. The library is opened here, once, for them all: opening
  // makes no synth, so each child still makes its process's first ones.
  // (CTest runs this suite in a process of its own, where no synth was made.)
  ASSERT_NE(platform::fluidSynthLibrary(), nullptr);
  constexpr int kChildren = 40;
  constexpr int kAtOnce = 8;
  int noisy = 0;
  std::vector<pid_t> children;
  auto reap = [&] {
    for (const pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      noisy += WEXITSTATUS(status);
    }
    children.clear();
  };
  for (int i = 0; i < kChildren; ++i) {
    if (static_cast<int>(children.size()) == kAtOnce) {
      reap();
      if (HasFatalFailure()) return;
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      QLoggingCategory::setFilterRules(QStringLiteral("zarvo.fluidsynth.debug=true"));
      int status = 0;
      {
        StderrCapture err;
        auto out = AudioOutput::withoutDevice();
        {
          std::vector<std::unique_ptr<MidiPlayer>> players;
          for (int p = 0; p < 4; ++p) players.push_back(std::make_unique<MidiPlayer>(*out, font.string()));
        }  // each destructor waits for its load to end
        if (err.text().find("Modulator") != std::string::npos) status = 1;
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  reap();
  EXPECT_EQ(noisy, 0) << noisy << " of " << kChildren << " processes saw half-filled modulator tables";
}

TEST_F(MidiPlayerTest, NoSoundFontOrNoDeviceIsAnErrorAndSilent) {
  StderrCapture err;
  MidiPlayer noFont(*out, "/nonexistent/soundfont.sf2");
  EXPECT_EQ(noFont.command("play tune.mid"), mci::kCannotLoadDriver);
  EXPECT_EQ(render(0.3).peak, 0.0f);

  auto silent = AudioOutput::withSilentDevice();
  MidiPlayer noDevice(*silent);
  EXPECT_EQ(noDevice.command("play tune.mid"), mci::kHardware);
  EXPECT_FALSE(noDevice.isPlaying());
  EXPECT_EQ(err.text(), "");
}

TEST_F(MidiPlayerTest, ReplyIsEmptyAndNeverOverrun) {
  char reply[4] = {'x', 'x', 'x', 'x'};
  player->command("play tune.mid", reply, 1);
  EXPECT_EQ(reply[0], '\0');
  EXPECT_EQ(reply[1], 'x');
  reply[0] = 'x';
  player->command("stop tune.mid", reply, 0);
  EXPECT_EQ(reply[0], 'x');
  player->command("bogus", reply, 4);
  EXPECT_EQ(reply[0], '\0');
}

TEST_F(MidiPlayerTest, TheProgramsCommandFunctionFailsQuietly) {
  // The process-wide player, on whatever device this machine has.
  StderrCapture err;
  char reply[255];
  EXPECT_EQ(platform::mciSendString("Play missing.mid", reply, 255, nullptr), mci::kFileNotFound);
  EXPECT_EQ(platform::mciSendString("Stop missing.mid", reply, 255, nullptr), mci::kDeviceNotOpen);
  EXPECT_EQ(err.text(), "");
}

#ifdef ZARVO_HITCH_MID
TEST_F(MidiPlayerTest, TheGamesTuneLastsUnderAMinuteWithoutClipping) {
  fs::copy_file(ZARVO_HITCH_MID, "hitch.mid");
  StderrCapture err;
  ASSERT_EQ(player->command("Play hitch.mid"), mci::kOk);
  double seconds = 0.0;
  float peak = 0.0f;
  double loudest = 0.0;
  while (player->isPlaying() && seconds < 120.0) {
    const Levels l = render(1.0);
    peak = std::max(peak, l.peak);
    loudest = std::max(loudest, l.rms);
    seconds += 1.0;
  }
  EXPECT_GE(seconds, 30.0);
  EXPECT_LE(seconds, 60.0);
  EXPECT_LT(peak, 0.9f);
  EXPECT_GT(loudest, 0.02);
  render(4.0);  // the last notes ring out, then silence
  EXPECT_EQ(render(1.0).peak, 0.0f);
  EXPECT_EQ(err.text(), "");
}
#endif

}  // namespace
