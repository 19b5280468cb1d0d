// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The voice a character speaks with: a queue of texts heard in call order, with
// events timed to what the player hears.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "speech/Timing.h"

namespace platform {
class SpeechEngine;
}

namespace speech {

// How a character sounds. `language` is an espeak-ng voice name ("en-us"),
// `variant` an optional espeak-ng variant ("m3"), joined as "en-us+m3".
struct VoiceParams {
  std::string language = "en-us";
  std::string variant;
  int rate = 160;    // words per minute
  int pitch = 50;    // 0..99
  int range = 50;    // 0..99, how much the pitch moves
  int volume = 100;  // 0..200

  friend bool operator==(const VoiceParams&, const VoiceParams&) = default;
};

// A voice queues texts and reports their progress. Signals come on the GUI
// thread, in this order for each text: textStarted, wordStarted (zero or more;
// some words may be skipped), textFinished; mouthOpen any time while speaking;
// allFinished when the queue has run dry.
class Voice : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Applies `params` to the texts spoken from now on, unless they are the ones
  // applied last (several characters may share one voice).
  void use(const VoiceParams& params);

  // Queues a Windows-1252 text; returns its id at once.
  virtual int speak(const std::string& cp1252Text) = 0;

  // The espeak-ng language of a Windows language identifier (1033 -> "en-us");
  // unknown identifiers give "en-us". The engine's table, for every voice.
  std::string languageFor(int languageId) const;

 signals:
  void textStarted(int id, const QString& text);
  void wordStarted(int id, int position, int length);  // a span of the text
  void mouthOpen(double level);                        // 0..1
  void textFinished(int id);
  void allFinished();

 protected:
  virtual void apply(const VoiceParams& params) = 0;

 private:
  bool applied_ = false;
  VoiceParams last_;
};

// The game's real voice: platform::SpeechEngine (espeak-ng). Not owned.
// Without an engine, a SilentVoice on `clock`.
std::unique_ptr<Voice> makeEngineVoice(platform::SpeechEngine* engine, timing::Clock& clock = platform::systemClock());

// A voice without sound: each text is "read" at the rate's pace, word by word,
// with the mouth moving, so the balloon and the figure behave as if spoken.
// Used when the program has no speech engine. Keeps `clock`'s time.
class SilentVoice : public Voice {
  Q_OBJECT

 public:
  explicit SilentVoice(timing::Clock& clock = platform::systemClock(), QObject* parent = nullptr);
  ~SilentVoice() override;

  int speak(const std::string& cp1252Text) override;

 protected:
  void apply(const VoiceParams& params) override;

 private:
  struct Private;
  std::unique_ptr<Private> d_;
};

}  // namespace speech
