// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The word balloon: a bubble beside the character, inside the game window,
// that shows what it says, word by word as the words are heard.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace speech {

struct CharacterSettings;

// Where a balloon of `body` size (the bubble without its tail) goes for a
// figure standing in `figure` whose mouth is at `mouth`, all in the game
// window's coordinates: inside `room` (the window), clear of every rectangle
// in `keepClear`. Beside the figure, to its right when there is room and else
// to its left, level with the mouth; where that covers something to keep
// clear, the nearest place that does not. When there is none, the first.
struct BalloonPlacement {
  QRect rect;     // the balloon, tail included
  bool tailLeft;  // the tail sticks out of the left side (balloon right of the figure)
  int tailY;      // the tail's height, in the balloon's coordinates
};
BalloonPlacement placeBalloon(const QRect& figure, QPoint mouth, QSize body, const QRect& room,
                              const std::vector<QRect>& keepClear = {});

class WordBalloon : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTail = 14;  // how far the tail sticks out
  static constexpr int kGap = 2;    // between the figure and the tail's tip
  static constexpr int kPadX = 10, kPadY = 7;
  static constexpr int kMaxLines = 7;      // a longer sentence starts a new balloon
  static constexpr int kVisibleLines = 9;  // a longer text scrolls as it is spoken

  // A child of the game window; hidden until the first text.
  explicit WordBalloon(QWidget* gameWindow);
  ~WordBalloon() override;

  void setLook(const CharacterSettings& settings);

  // Where the figure stands in the game window and where its mouth is; the
  // balloon keeps beside it, also while it is shown.
  void setAnchor(const QRect& figure, QPoint mouth);

  // Widgets of the game window never to be covered while they are shown; the
  // balloon moves when one of them shows, hides, moves or changes size.
  void setKeepClear(const QList<QWidget*>& widgets);

  // The speech events of the character's own texts. A text that starts while
  // a sentence is still being spoken continues the balloon; one that starts
  // after the speech ended replaces it.
  void textStarted(int id, const QString& text);
  void wordReached(int id, int position, int length);
  void textFinished(int id);
  void speechEnded();  // the last text stays up, whole
  // The balloon goes if nothing is being spoken; else it stays until the next text.
  void playerAnswered();

  // What the balloon holds, and the part of it shown so far.
  QString text() const;
  QString shownText() const;

  // The first line in view: 0 unless the text is longer than kVisibleLines,
  // when the view follows the words being spoken.
  int topLine() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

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
  QList<QPointer<QWidget>> keepClear_;
};

}  // namespace speech
