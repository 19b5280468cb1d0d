// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zarvo: the game. Opens the start-up check window, which hands over to the
// main window when the speaking character is installed.
#include <QApplication>
#include <QDBusConnection>
#include <QThreadPool>
#include <csignal>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdlib>

#include "app/NoDesktop.h"
#include "platform/FontConfigWarmUp.h"
#include "screens/Look.h"
#include "screens/Pictures.h"
#include "screens/StartupCheck.h"
#include "screens/StartupTrace.h"

int main(int argc, char* argv[]) {
  screens::startupMark("main");
#if defined(__GLIBC__)
  // The soundfont's samples, freed when the tune ends, raise the allocator's
  // dynamic thresholds so far that the threads' heaps never shrink again: a
  // fixed threshold lets them hand freed memory back to the system.
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
  // A file-size limit makes a save fail rather than end the game.
  std::signal(SIGXFSZ, SIG_IGN);
  // The sound library would turn SIGINT and SIGTERM into events that nobody
  // reads, so that the game could no longer be stopped by them.
  qputenv("SDL_NO_SIGNAL_HANDLERS", "1");

  // Fontconfig reads its files while the application connects to the display,
  // and the first frame's pictures are decoded while the start-up check shows.
  platform::FontConfigWarmUp fonts;
  // Without a desktop (over SSH, say) the game says so in one line and ends.
  app::watchForNoDesktop();
  QApplication app(argc, argv);
  app::desktopReached();
  screens::startupMark("application");
  screens::prefetchFirstPictures();
  // The accessibility bridge connects to the session bus when the first
  // window with controls is shown, and that window waits for the bus's
  // handshake; begun here on a thread, the connection is ready by then.
  QThreadPool::globalInstance()->start([] { QDBusConnection::sessionBus(); });
  screens::watchStartup(app);
  QApplication::setApplicationName(QStringLiteral("zarvo"));
  QApplication::setDesktopFileName(QStringLiteral("zarvo"));
  screens::applyLook(app);
  screens::startupMark("look");

  auto* verify = new screens::StartupCheck;
  screens::startupMark("start-up check made");
  verify->showAndActivate();
  screens::startupMark("start-up check shown");
  return app.exec();
}
