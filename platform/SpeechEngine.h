// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The voice: texts synthesised by espeak-ng and heard through the mixer.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

namespace platform {

class AudioOutput;

struct VoiceSettings {
  std::string voice = "en-us";
  int rate = 160;  // words per minute
  int pitch = 50;  // 0..100
  int range = 50;  // 0..100
  int volume = 100;
};

// Speaks Windows-1252 texts one after another, in call order, each synthesised
// alone and followed by a short pause, so that consecutive texts never run
// together and none is cut off. All espeak-ng calls run on one worker thread of
// this object. Signals come on the thread the object lives on (the GUI thread),
// timed by the mixer's position: when the audio is heard, not when it is made.
// If espeak-ng cannot start, texts still get their ids and signals, after a
// short silent stand-in, so no caller waits forever.
class SpeechEngine : public QObject {
  Q_OBJECT

 public:
  // `out` must outlive this object.
  explicit SpeechEngine(AudioOutput& out, QObject* parent = nullptr);
  // Leaves the mixer and cancels this engine's texts (the one being made is
  // abandoned, queued ones are dropped unheard); returns promptly. The worker
  // thread is shared by all engines and ends with the process.
  ~SpeechEngine() override;

  // Applies to texts spoken after the call.
  void setVoice(const VoiceSettings& v);

  // The espeak-ng voice for a Windows language identifier; "en-us" when unknown.
  static std::string voiceForLanguageId(int languageId);

  // Queues the text and returns its id at once (ids count up from 1).
  int speak(const std::string& cp1252Text);

  // Something queued or still being heard.
  bool isSpeaking() const;

 signals:
  // `text` is the Unicode form of the bytes given to speak().
  void textStarted(int id, const QString& text);
  // A word span in `text` (QString indices), in order. Short words espeak-ng
  // does not mark may be missing.
  void wordStarted(int id, int position, int length);
  // 0..1 about every 20-40 ms while speech is heard; 0 in pauses and at the end.
  void mouthOpen(double level);
  void textFinished(int id);
  // The queue is empty and the last sample has been heard.
  void allFinished();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
