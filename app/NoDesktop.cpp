// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game without a desktop: one clear line and exit status 1, not Qt's abort.
#include "app/NoDesktop.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace app {
namespace {

QList<QByteArray>* held = nullptr;

void beforeDesktop(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    // Qt's platform could not be set up: no display, or none that answers.
    std::fprintf(stderr, "%s\n", kNoDesktop);
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (held) held->append(qFormatLogMessage(type, context, message).toLocal8Bit());
}

}  // namespace

void watchForNoDesktop() {
  held = new QList<QByteArray>;
  qInstallMessageHandler(beforeDesktop);
}

void desktopReached() {
  qInstallMessageHandler(nullptr);
  if (!held) return;
  for (const QByteArray& line : *held) std::fprintf(stderr, "%s\n", line.constData());
  delete held;
  held = nullptr;
}

}  // namespace app
