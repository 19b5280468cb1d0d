// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What both windows share: the fixed frame, the place on the screen, printing,
// and a first activation that comes once per run.
#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "screens/Printer.h"

namespace screens {

// Where a window's client area of `client` size goes, whose frame adds
// `frame` around it: at `wanted` when the window with its frame lies wholly
// in `available`; else moved up and left just enough to be whole, or to
// `available`'s top-left corner where the window is larger than it.
QPoint placeOnScreen(QPoint wanted, QSize client, QMargins frame, const QRect& available);

class FormWindow : public QWidget {
 public:
  // `lineHeight`: of printed lines, 0 for the font's own.
  FormWindow(const QString& caption, const QColor& background, const QFont& font, int lineHeight,
             const QColor& textColour, QWidget* parent = nullptr);

  // Shows the window and makes it the active one. Form_Activate follows from
  // the event loop: with the window system's activation, or without it where
  // none comes (no window manager, or one that holds back the focus).
  void showAndActivate();

  bool hasActivated() const { return activated_; }
  PrintLayer* printLayer() const { return print_; }

 protected:
  // Runs once per run, when the window first becomes active.
  virtual void Form_Activate() = 0;

  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void activateOnce();
  // Puts the client area at kWindowGeometry's corner, or as near as keeps
  // the framed window on the screen; again whenever the frame's size is
  // learnt or changes (the window manager adds it after the window shows).
  void placeOnScreen();
  QMargins roomFor(QMargins frame) const;  // the frame's margins with room for their rounding
  bool fitsOnScreen() const;               // the window with its frame, where it is now
  QMargins frameMargins() const;
  QMargins placedWith_;
  QPoint placedAt_;      // the client area's corner as last placed
  bool framed_ = false;  // placed with the window manager's frame, or moved by someone else since

  PrintLayer* print_;
  bool activated_ = false;
};

}  // namespace screens
