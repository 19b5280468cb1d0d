// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One speaking character (the game's `genie`): where it stands, how big it is,
// and what it says.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <optional>
#include <string>

#include "speech/CharacterFile.h"
#include "speech/CharacterWindow.h"
#include "speech/Figure.h"
#include "speech/Timing.h"
#include "speech/Voice.h"
#include "speech/WordBalloon.h"

class QWidget;

namespace speech {

// Made by SpeakingCharacter and owned by it. A character without a figure (its
// file failed to load) still shows what it says in a plain balloon, placed as
// if the standard figure stood there, and speaks with the default voice.
//
// Units: Left, Top, Width and Height are device-independent pixels, like
// window positions: Left/Top place the top-left corner of the character's
// frame on the screen.
class Character : public QObject {
  Q_OBJECT

 public:
  ~Character() override;

  // The voice's language from a Windows language identifier (1033: U.S.
  // English). The rest of the voice comes from the character file.
  void LanguageID(int languageId);

  // The frame's size; 0 (or less) gives the natural size from the file. The
  // figure is stretched with the frame.
  void Height(int height);
  void Width(int width);

  // Brings the character on screen with its entrance. Until Left/Top are set
  // it stands beside the game window (or at the screen's bottom right).
  void Show();

  void Left(int left);
  void Top(int top);

  // Queues a Windows-1252 text and returns at once. Texts are heard in call
  // order; the balloon shows each one word by word as it is heard. A control
  // character in the text (knowledge::isControlCp1252) is heard and shown as
  // a blank.
  void Speak(const std::string& cp1252Text);

  // ---- read-back, for the program's own use and tests ----
  QString id() const { return id_; }
  bool hasFigure() const { return figure_.has_value(); }
  const CharacterSettings& settings() const { return settings_; }
  VoiceParams voiceParams() const;
  QSize naturalSize() const { return settings_.frame; }
  QSize frameSize() const;
  // Where the frame is on the screen (or will be, before Show).
  QRect frameRect() const;
  bool isShown() const { return shown_; }
  CharacterWindow* window() const { return window_; }  // null without a figure
  WordBalloon* balloon() const { return balloon_; }

  // Puts the character's windows above the game window.
  void raiseWindows();

 private:
  friend class SpeakingCharacter;
  Character(const QString& id, QWidget* gameWindow, Voice* voice, Timing timing, QObject* parent);
  void take(const CharacterFile& file, const Figure& figure);

  QRect figureInFrame() const;
  QPoint position() const;
  void place();
  void updateBalloonAnchor();

  QString id_;
  QPointer<QWidget> gameWindow_;
  Voice* voice_;
  Timing timing_;
  CharacterSettings settings_;
  std::optional<Figure> figure_;
  std::optional<std::string> language_;  // set by LanguageID
  int width_ = 0, height_ = 0;
  std::optional<int> left_, top_;
  mutable std::optional<QPoint> defaultPosition_;
  bool shown_ = false;
  QSet<int> texts_;  // ids of this character's texts not yet finished
  int current_ = 0;  // the text being heard, 0 if none
  QPointer<CharacterWindow> window_;
  QPointer<WordBalloon> balloon_;
};

}  // namespace speech
