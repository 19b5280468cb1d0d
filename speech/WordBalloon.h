// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The word balloon: a floating bubble beside the character that shows what it
// says, word by word as the words are heard.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>
#include <vector>

#include "speech/Timing.h"

namespace speech {

struct CharacterSettings;

// Where a balloon of `body` size (the bubble without its tail) goes for a
// figure standing in `figure` (screen pixels) whose mouth is at `mouth`: to the
// right of the figure when it fits on `screen`, else to its left, else on the
// side with more room; moved vertically and horizontally to stay on `screen`.
struct BalloonPlacement {
  QRect rect;     // the window, tail included
  bool tailLeft;  // the tail sticks out of the left side (balloon right of the figure)
  int tailY;      // the tail's height, in the window's coordinates
};
BalloonPlacement placeBalloon(const QRect& figure, QPoint mouth, QSize body, const QRect& screen);

class WordBalloon : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTail = 14;  // how far the tail sticks out
  static constexpr int kGap = 2;    // between the figure and the tail's tip
  static constexpr int kPadX = 10, kPadY = 7;
  static constexpr int kMaxLines = 7;      // a longer sentence starts a new balloon
  static constexpr int kVisibleLines = 9;  // a longer text scrolls as it is spoken
  static constexpr int kHideDelayMs = 1500;

  // Lingers after the speech by `timing`'s clock.
  explicit WordBalloon(QWidget* gameWindow, Timing timing = {});
  ~WordBalloon() override;

  void setLook(const CharacterSettings& settings);

  // Where the figure stands (screen pixels) and where its mouth is; the
  // balloon keeps beside it, also while it is shown.
  void setAnchor(const QRect& figureOnScreen, QPoint mouthOnScreen);

  // The speech events of the character's own texts. A text that starts while
  // a sentence is still being spoken continues the balloon; one that starts
  // after the speech ended replaces it.
  void textStarted(int id, const QString& text);
  void wordReached(int id, int position, int length);
  void textFinished(int id);
  void speechEnded();  // hides the balloon kHideDelayMs later

  // What the balloon holds, and the part of it shown so far.
  QString text() const;
  QString shownText() const;

  // The first line in view: 0 unless the text is longer than kVisibleLines,
  // when the view follows the words being spoken.
  int topLine() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  struct Segment {
    int id;
    QString text;
    int shown;  // characters of `text` shown
    int lead;   // blanks cut from the front of the spoken text
  };

  QString joined(int* shownChars) const;
  void relayout();
  QSize bodySize(const QString& text) const;
  QPainterPath shape() const;

  std::vector<Segment> segments_;
  bool speaking_ = false;
  QRect figure_;
  QPoint mouth_;
  BalloonPlacement placed_{};
  QFont font_;
  QColor fill_{Qt::white}, border_{Qt::black}, ink_{Qt::black};
  int textWidth_ = 190;
  std::unique_ptr<ClockTimer> hideTimer_;
};

}  // namespace speech
