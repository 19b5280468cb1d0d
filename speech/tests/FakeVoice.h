// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A voice for tests: records what it is asked to say and with which settings,
// and reports progress only when the test says so.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "speech/Voice.h"

class FakeVoice : public speech::Voice {
 public:
  std::vector<std::string> spoken;
  std::vector<speech::VoiceParams> applied;
  int nextId = 1;

  int speak(const std::string& cp1252Text) override {
    spoken.push_back(cp1252Text);
    return nextId++;
  }

  // Plays text `id` through: started, every word, finished.
  void playAll(int id, const QString& text) {
    emit textStarted(id, text);
    for (int i = 0; i < text.size();) {
      while (i < text.size() && text[i].isSpace()) ++i;
      const int start = i;
      while (i < text.size() && !text[i].isSpace()) ++i;
      if (i > start) emit wordStarted(id, start, i - start);
    }
    emit textFinished(id);
  }

 protected:
  void apply(const speech::VoiceParams& params) override { applied.push_back(params); }
};
