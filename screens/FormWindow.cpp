// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The windows' common frame and their one activation.
#include "screens/FormWindow.h"

#include <QEvent>
#include <QPalette>
#include <QScreen>
#include <QTimer>

#include "screens/Look.h"
#include "screens/StartupTrace.h"

namespace screens {

QPoint placeOnScreen(QPoint wanted, QSize client, QMargins frame, const QRect& available) {
  QRect outer = QRect(wanted, client).marginsAdded(frame);
  outer.moveLeft(qMax(available.left(), qMin(outer.left(), available.right() + 1 - outer.width())));
  outer.moveTop(qMax(available.top(), qMin(outer.top(), available.bottom() + 1 - outer.height())));
  return outer.marginsRemoved(frame).topLeft();
}

FormWindow::FormWindow(const QString& caption, const QColor& background, const QFont& font, int lineHeight,
                       const QColor& textColour, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  startupMark("window: font chosen");
  setWindowTitle(caption);
  setFont(font);
  QPalette pal = standardPalette();
  pal.setColor(QPalette::Window, background);
  pal.setColor(QPalette::WindowText, textColour);
  setPalette(pal);
  setAutoFillBackground(true);
  // geometry() is the client area: the window manager puts its frame around it.
  setGeometry(kWindowGeometry);
  setFixedSize(kWindowGeometry.size());
  placeOnScreen();
  print_ = new PrintLayer(font, lineHeight, textColour, this);
  print_->setGeometry(rect());
  startupMark("window: look, size, print layer");
}

void FormWindow::showAndActivate() {
  show();
  activateWindow();
}

QMargins FormWindow::frameMargins() const {
  const QRect f = frameGeometry(), g = geometry();
  return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

QMargins FormWindow::roomFor(QMargins frame) const {
  // On a scaled screen the frame's margins come rounded to whole
  // device-independent pixels, and a side may be up to one pixel wider (a
  // frame's 1-pixel border is half a pixel): room is kept for it, also
  // before the frame is known (the window manager may put it round the
  // window without the window hearing of it until it is moved).
  return devicePixelRatio() > 1 ? frame + QMargins(1, 1, 1, 1) : frame;
}

bool FormWindow::fitsOnScreen() const {
  const QScreen* s = screen();
  const QPoint at = geometry().topLeft();
  return !s || screens::placeOnScreen(at, size(), roomFor(frameMargins()), s->availableGeometry()) == at;
}

void FormWindow::placeOnScreen() {
  const QScreen* s = screen();
  if (!s) return;
  placedWith_ = frameMargins();
  const QPoint at =
      screens::placeOnScreen(kWindowGeometry.topLeft(), size(), roomFor(placedWith_), s->availableGeometry());
  placedAt_ = at;
  if (at != geometry().topLeft()) setGeometry(QRect(at, size()));
}

bool FormWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) activateOnce();
  // Where the platform places windows itself (Wayland), the window stays
  // where it is put; elsewhere the frame is known once the window manager has
  // put one round it, and the window is placed again with it. Once placed
  // with it, or once moved by the player to where it fits (the frame may
  // first be read then), the window stays where it is put: placing it again
  // would pull it back.
  if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && isVisible() && !framed_) {
    const bool moved = geometry().topLeft() != placedAt_;
    if (frameMargins() != placedWith_ && (!moved || !fitsOnScreen())) {
      placeOnScreen();
      framed_ = !placedWith_.isNull();
    } else if (moved) {
      framed_ = true;
    }
  }
  return QWidget::event(e);
}

void FormWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!activated_) QTimer::singleShot(0, this, [this] { activateOnce(); });
}

void FormWindow::activateOnce() {
  if (activated_) return;
  activated_ = true;
  Form_Activate();
}

}  // namespace screens
