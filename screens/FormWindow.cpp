// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The windows' common frame and their one activation.
#include "screens/FormWindow.h"

#include <QEvent>
#include <QPalette>
#include <QTimer>

#include "screens/Look.h"
#include "screens/StartupTrace.h"

namespace screens {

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
  print_ = new PrintLayer(font, lineHeight, textColour, this);
  print_->setGeometry(rect());
  startupMark("window: look, size, print layer");
}

void FormWindow::showAndActivate() {
  show();
  activateWindow();
}

bool FormWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) activateOnce();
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
