// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One speaking character (the game's `genie`): where it stands, how big it is,
// and what it says.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QList>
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
// Units: Left, Top, Width and Height are device-independent pixels. The
// character is drawn inside the game window, and Left/Top count as if the
// game window's client area stood at kClientOrigin on the screen: the frame's
// top-left corner is the client area's plus (Left, Top) - kClientOrigin,
// wherever the window really is.
class Character : public QObject {
  Q_OBJECT

 public:
  static constexpr QPoint kClientOrigin{71, 90};

  ~Character() override;

  // The voice's language from a Windows language identifier (1033: U.S.
  // English). The rest of the voice comes from the character file.
  void LanguageID(int languageId);

  // The frame's size; 0 (or less) gives the natural size from the file. The
  // figure is stretched with the frame.
  void Height(int height);
  void Width(int width);

  // Brings the character on screen with its entrance. Until Left/Top are set
  // it stands in the game window's bottom right corner.
  void Show();

  void Left(int left);
  void Top(int top);

  // Queues a Windows-1252 text and returns at once. Texts are heard in call
  // order; the balloon shows each one word by word as it is heard, and keeps
  // the last one up until the next starts or the player answers. A control
  // character in the text (knowledge::isControlCp1252) is heard and shown as
  // a blank.
  void Speak(const std::string& cp1252Text);

  // The player has answered (a click or a typed word): the balloon goes if
  // its line has been spoken to its end, else it stays until the next line.
  void playerAnswered();

  // Widgets of the game window the balloon must never cover while they are shown.
  void keepClear(const QList<QWidget*>& controls);

  // ---- read-back, for the program's own use and tests ----
  QString id() const { return id_; }
  bool hasFigure() const { return figure_.has_value(); }
  const CharacterSettings& settings() const { return settings_; }
  VoiceParams voiceParams() const;
  QSize naturalSize() const { return settings_.frame; }
  QSize frameSize() const;
  // Where the frame is in the game window (or will be, before Show).
  QRect frameRect() const;
  bool isShown() const { return shown_; }
  CharacterWindow* window() const { return window_; }  // null without a figure
  WordBalloon* balloon() const { return balloon_; }

  // Puts the figure and the balloon above the game window's other widgets.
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
  bool shown_ = false;
  QSet<int> texts_;  // ids of this character's texts not yet finished
  int current_ = 0;  // the text being heard, 0 if none
  QPointer<CharacterWindow> window_;
  QPointer<WordBalloon> balloon_;
};

}  // namespace speech
