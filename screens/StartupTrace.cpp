// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up's marks.
#include "screens/StartupTrace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <cstdio>

namespace screens {

namespace {

// A QObject so that it can filter the application's events. trace() keeps a single instance.
class StartupTrace : public QObject {
 public:
  // The variable is read, and the clock started, when trace() is first called, which is the first
  // mark.
  StartupTrace() : on_(qEnvironmentVariableIsSet("ZARVO_TRACE_STARTUP")) { clock_.start(); }
  bool on() const { return on_; }
  void mark(const char* what) {
    // nsecsElapsed divided by 1e6 gives milliseconds with two decimals.
    if (on_) std::fprintf(stderr, "startup %8.2f ms  %s\n", clock_.nsecsElapsed() / 1e6, what);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Expose || type == QEvent::WindowActivate) {
      auto* w = qobject_cast<QWidget*>(watched);
      // Only top-level windows are marked, and only in the first 10000 ms.
      if (w && w->isWindow() && clock_.elapsed() < 10000) {
        const char* name = type == QEvent::Show ? "shown" : type == QEvent::Expose ? "exposed" : "activated";
        const QByteArray line = QStringLiteral("%1 %2").arg(w->windowTitle().trimmed(), QLatin1String(name)).toUtf8();
        mark(line.constData());
      }
    }
    // Returning false passes every event on unchanged.
    return false;
  }

 private:
  bool on_;
  QElapsedTimer clock_;
};

StartupTrace& trace() {
  static StartupTrace t;
  return t;
}

}  // namespace

void startupMark(const char* what) { trace().mark(what); }

void watchStartup(QApplication& app) {
  // With tracing off, no filter is installed, so events cost nothing extra.
  if (trace().on()) app.installEventFilter(&trace());
}

}  // namespace screens
