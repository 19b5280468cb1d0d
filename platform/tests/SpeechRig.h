// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Test rig: a speech engine on a mixer that the test drives, and a log of what
// the engine said when, in mixer frames.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/SpeechEngine.h"
#include "platform/tests/StderrCapture.h"

namespace platform::testing {

struct Heard {
  enum Kind { Started, Word, Mouth, Finished, AllFinished } kind;
  int id = 0;
  int position = 0;
  int length = 0;
  double level = 0.0;
  QString text;
  std::int64_t frame = 0;  // mixer position when the signal arrived
};

class SpeechRig {
 public:
  static constexpr int kStep = 64;  // frames a render: the precision of `frame`

  SpeechRig() : out(AudioOutput::withoutDevice()), engine(std::make_unique<SpeechEngine>(*out)) {
    SpeechEngine* e = engine.get();
    QObject::connect(e, &SpeechEngine::textStarted, [this](int id, const QString& t) {
      log.push_back({Heard::Started, id, 0, 0, 0.0, t, out->position()});
    });
    QObject::connect(e, &SpeechEngine::wordStarted, [this](int id, int p, int n) {
      log.push_back({Heard::Word, id, p, n, 0.0, {}, out->position()});
    });
    QObject::connect(e, &SpeechEngine::mouthOpen, [this](double level) {
      log.push_back({Heard::Mouth, 0, 0, 0, level, {}, out->position()});
    });
    QObject::connect(e, &SpeechEngine::textFinished, [this](int id) {
      log.push_back({Heard::Finished, id, 0, 0, 0.0, {}, out->position()});
    });
    QObject::connect(e, &SpeechEngine::allFinished, [this] {
      log.push_back({Heard::AllFinished, 0, 0, 0, 0.0, {}, out->position()});
    });
  }

  // Renders step by step, delivering signals after each step, until `done`
  // holds or `maxSeconds` of audio have passed. False on the time limit.
  bool runUntil(const std::function<bool()>& done, double maxSeconds = 60.0) {
    const auto limit = out->position() + static_cast<std::int64_t>(maxSeconds * AudioOutput::kSampleRate);
    std::vector<float> buffer(kStep * AudioOutput::kChannels);
    while (!done()) {
      if (out->position() >= limit) return false;
      out->render(buffer.data(), kStep);
      for (int i = 0; i < kStep; ++i) audio.push_back(buffer[i * AudioOutput::kChannels]);
      QCoreApplication::processEvents();
    }
    return true;
  }

  bool runUntilAllFinished() {
    const std::size_t from = log.size();
    return runUntil([this, from] {
      for (std::size_t i = from; i < log.size(); ++i) {
        if (log[i].kind == Heard::AllFinished) return true;
      }
      return false;
    });
  }

  void runSeconds(double seconds) {
    const auto until = out->position() + static_cast<std::int64_t>(seconds * AudioOutput::kSampleRate);
    runUntil([this, until] { return out->position() >= until; });
  }

  const Heard* find(Heard::Kind kind, int id) const {
    for (const Heard& h : log) {
      if (h.kind == kind && h.id == id) return &h;
    }
    return nullptr;
  }

  // Frames from textStarted to textFinished of `id`; -1 if either is missing.
  std::int64_t heardFrames(int id) const {
    const Heard* s = find(Heard::Started, id);
    const Heard* f = find(Heard::Finished, id);
    return (s && f) ? f->frame - s->frame : -1;
  }

  // Speaks `cp1252` alone and returns how long it was heard, in frames.
  std::int64_t speakAlone(const std::string& cp1252) {
    const int id = engine->speak(cp1252);
    runUntilAllFinished();
    return heardFrames(id);
  }

  std::unique_ptr<AudioOutput> out;
  std::unique_ptr<SpeechEngine> engine;
  std::vector<Heard> log;
  std::vector<float> audio;  // the left channel of everything rendered
};

}  // namespace platform::testing
