// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Gaps in the voice: the lines of one game spoken through the program's audio
// device, recorded by the sound server, against the same lines rendered by the
// mixer itself. platform/bench/speech_gaps.sh runs the three steps:
//
//   bench_speech_gaps play                 speaks the lines on the shared output
//   bench_speech_gaps reference REF.raw    renders them with AudioOutput::render()
//   bench_speech_gaps compare GAME.raw REF.raw
//
// Recordings are raw 16-bit little-endian stereo at AudioOutput::kSampleRate.
// A gap is a run of digital silence of 5 ms or more inside the speech that the
// reference has not got at that point of the speech, or a stretch where the
// speech itself differs (samples lost or repeated: a discontinuity).
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/SpeechEngine.h"

using platform::AudioOutput;
using platform::SpeechEngine;

namespace {

// One game on the example brain: the greeting, the prompt, the questions down
// to a word, the guess and the end.
const char* const kLines[] = {
    "Hello, Dedozi",
    "Think of a Animal and I will try to Guess it, ready?",
    "Does it live in water?",
    "Does it have four legs?",
    "Is it bigger than a cat?",
    "Does it bark?",
    "Well, Dedozi, I think your word is",
    "DOG",
    "Am I right?",
    "Ha, Ha, I am right again!!! Please choose a Brain or Exit",
};

constexpr int kChannels = AudioOutput::kChannels;
constexpr std::size_t kGapFrames = AudioOutput::kSampleRate * 5 / 1000;  // 5 ms

// As the sound server turns the mixer's floats into 16-bit samples.
std::int16_t toS16(float v) { return static_cast<std::int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

// The lines on the program's own output, each after the last has been heard
// and a moment for the player's answer, as in a game.
int play() {
  AudioOutput& out = AudioOutput::shared();
  SpeechEngine engine(out);
  std::size_t next = 0;
  QTimer answer;
  answer.setSingleShot(true);
  answer.setInterval(400);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (next == std::size(kLines)) {
      QCoreApplication::quit();
      return;
    }
    // The guess is spoken in three lines at once, as the game does.
    const bool guess = std::string(kLines[next]).rfind("Well, ", 0) == 0;
    for (int k = 0; k < (guess ? 3 : 1) && next < std::size(kLines); ++k) engine.speak(kLines[next++]);
  });
  QObject::connect(&engine, &SpeechEngine::allFinished, [&] { answer.start(); });
  answer.start();
  const int rc = QCoreApplication::exec();
  std::fprintf(stderr, "played %zu lines on %s\n", std::size(kLines), out.isSilent() ? "a silent device" : "a device");
  return out.isSilent() ? 1 : rc;
}

// The same lines, in the same order, rendered by the mixer: what the device
// should have been given.
int reference(const char* path) {
  auto out = AudioOutput::withoutDevice();
  SpeechEngine engine(*out);
  std::vector<std::int16_t> pcm;
  constexpr int kStep = 512;
  std::vector<float> buffer(kStep * kChannels);
  auto renderUntilHeard = [&] {
    while (engine.isSpeaking()) {
      out->render(buffer.data(), kStep);
      for (float v : buffer) pcm.push_back(toS16(v));
      QCoreApplication::processEvents();
    }
  };
  for (std::size_t next = 0; next < std::size(kLines);) {
    const bool guess = std::string(kLines[next]).rfind("Well, ", 0) == 0;
    for (int k = 0; k < (guess ? 3 : 1) && next < std::size(kLines); ++k) engine.speak(kLines[next++]);
    renderUntilHeard();
  }
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
  return file.good() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Comparing a recording with the reference.

struct Frame {
  std::int16_t l, r;
};

struct Silence {
  std::size_t at;      // frames of sound before it
  std::size_t frames;  // its length
};

// The sound of a recording with every silence of kGapFrames or more taken out,
// and where those silences were; silence before the first and after the last
// sound does not count.
struct Speech {
  std::vector<Frame> sound;
  std::vector<Silence> silences;
};

bool readRaw(const char* path, std::vector<Frame>& frames) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  frames.resize(bytes.size() / sizeof(Frame));
  std::copy_n(bytes.data(), frames.size() * sizeof(Frame), reinterpret_cast<char*>(frames.data()));
  return true;
}

Speech speechOf(const std::vector<Frame>& frames) {
  Speech s;
  auto silent = [&](std::size_t i) { return frames[i].l == 0 && frames[i].r == 0; };
  std::size_t first = 0, end = frames.size();
  while (first < end && silent(first)) ++first;
  while (end > first && silent(end - 1)) --end;
  for (std::size_t i = first; i < end;) {
    std::size_t j = i;
    while (j < end && silent(j)) ++j;
    if (j - i >= kGapFrames) {
      s.silences.push_back({s.sound.size(), j - i});
      i = j;
      continue;
    }
    for (; i < j; ++i) s.sound.push_back(frames[i]);
    if (i < end) s.sound.push_back(frames[i++]);
  }
  return s;
}

bool same(const Frame& a, const Frame& b) { return std::abs(a.l - b.l) <= 2 && std::abs(a.r - b.r) <= 2; }

int compare(const char* gamePath, const char* referencePath) {
  std::vector<Frame> gameFrames, referenceFrames;
  if (!readRaw(gamePath, gameFrames) || !readRaw(referencePath, referenceFrames)) {
    std::fprintf(stderr, "compare: cannot read %s or %s\n", gamePath, referencePath);
    return 2;
  }
  const Speech game = speechOf(gameFrames);
  const Speech ref = speechOf(referenceFrames);
  if (ref.sound.empty()) {
    std::fprintf(stderr, "compare: the reference holds no sound\n");
    return 2;
  }

  // Pair the silences of the game with the reference's, in order: at the same
  // point of the speech, within a few frames. Where none is there (samples
  // were lost or repeated before it), the nearest silence of the same length
  // within a second takes its place and the speech has a discontinuity. A
  // silence of the game without a partner is a gap. The pauses between lines
  // are longer in the game (the player answers), so lengths only help to find
  // the place again. The recording may start a little into the first line.
  constexpr std::size_t kSlack = 64;
  constexpr std::size_t kWindow = AudioOutput::kSampleRate;
  std::vector<std::size_t> extra;  // lengths of the gaps, in frames
  std::size_t discontinuities = 0, missing = 0, leadMissing = 0;
  std::size_t g = 0;
  bool placed = false;                    // the game's place in the reference is known
  std::size_t gameFrom = 0, refFrom = 0;  // sound positions of the last pair
  auto sameStretch = [&](std::size_t gameTo, std::size_t refTo) {
    const std::size_t n = gameTo - gameFrom;
    bool equal = n == refTo - refFrom;
    for (std::size_t k = 0; equal && k < n; ++k) equal = same(game.sound[gameFrom + k], ref.sound[refFrom + k]);
    return equal;
  };
  auto near = [](std::size_t a, std::size_t b, std::size_t slack) { return (a > b ? a - b : b - a) <= slack; };
  for (const Silence& r : ref.silences) {
    const std::size_t want = gameFrom + (r.at - refFrom);  // where it falls in the game's sound
    std::size_t k = game.silences.size();
    bool shifted = false;
    for (std::size_t i = g; placed && i < game.silences.size() && game.silences[i].at <= want + kSlack; ++i) {
      if (near(game.silences[i].at, want, kSlack)) {
        k = i;
        break;
      }
    }
    if (k == game.silences.size()) {
      for (std::size_t i = g; i < game.silences.size(); ++i) {
        if (placed && game.silences[i].at > want + kWindow) break;
        if ((!placed || near(game.silences[i].at, want, kWindow)) && near(game.silences[i].frames, r.frames, 2)) {
          k = i;
          shifted = true;
          break;
        }
      }
    }
    if (k == game.silences.size()) {
      ++missing;
      continue;
    }
    for (; g < k; ++g) extra.push_back(game.silences[g].frames);
    if (!placed) {
      // The first pair: the game's sound before it may be cut short at the start.
      if (game.silences[k].at > r.at || !std::equal(game.sound.begin(), game.sound.begin() + game.silences[k].at,
                                                    ref.sound.begin() + (r.at - game.silences[k].at), same)) {
        ++discontinuities;
      }
      leadMissing = r.at > game.silences[k].at ? r.at - game.silences[k].at : 0;
    } else if (shifted || !sameStretch(game.silences[k].at, r.at)) {
      ++discontinuities;
    }
    placed = true;
    gameFrom = game.silences[k].at;
    refFrom = r.at;
    ++g;
  }
  for (; g < game.silences.size(); ++g) extra.push_back(game.silences[g].frames);
  if (placed && !sameStretch(game.sound.size(), ref.sound.size())) ++discontinuities;

  std::printf("reference: %.2f s of speech, %zu silences of 5 ms or more\n",
              static_cast<double>(ref.sound.size()) / AudioOutput::kSampleRate, ref.silences.size());
  std::printf("game:      %.2f s of speech, %zu silences of 5 ms or more\n",
              static_cast<double>(game.sound.size()) / AudioOutput::kSampleRate, game.silences.size());
  std::printf("gaps in the game that the reference has not got: %zu", extra.size());
  if (!extra.empty()) {
    std::sort(extra.begin(), extra.end());
    std::printf(" (%.1f to %.1f ms)", extra.front() * 1000.0 / AudioOutput::kSampleRate,
                extra.back() * 1000.0 / AudioOutput::kSampleRate);
  }
  std::printf("\n");
  if (!extra.empty() && std::getenv("SPEECH_GAPS_LIST")) {
    std::printf("gap lengths in frames:");
    for (const std::size_t n : extra) std::printf(" %zu", n);
    std::printf("\n");
  }
  std::printf("discontinuities (stretches of speech that differ): %zu\n", discontinuities);
  std::printf("reference silences the game has not got: %zu\n", missing);
  std::printf("speech before the recording began: %.1f ms\n", leadMissing * 1000.0 / AudioOutput::kSampleRate);
  std::printf("gaps: game %zu, reference 0; goal: none\n", extra.size() + discontinuities);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "play" && argc == 2) return play();
  if (mode == "reference" && argc == 3) return reference(argv[2]);
  if (mode == "compare" && argc == 4) return compare(argv[2], argv[3]);
  std::fprintf(stderr, "usage: %s play | reference OUT.raw | compare GAME.raw REF.raw\n", argv[0]);
  return 2;
}
