// zarvo: the game. Opens the start-up check window, which hands over to the
// main window when the speaking character is installed.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <csignal>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>

#include "platform/AudioOutput.h"
#include "screens/Look.h"
#include "screens/StartupCheck.h"

namespace {

// ZARVO_TRACE_STARTUP=1 prints to stderr how many milliseconds after the start
// of main() each step of the start-up ends and each window is shown, exposed
// and activated, up to the first seconds of the game.
class StartupTrace : public QObject {
 public:
  StartupTrace() : on_(qEnvironmentVariableIsSet("ZARVO_TRACE_STARTUP")) { clock_.start(); }
  void mark(const char* what) {
    if (on_) std::fprintf(stderr, "startup %8.2f ms  %s\n", clock_.nsecsElapsed() / 1e6, what);
  }
  void watch(QApplication& app) {
    if (on_) app.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Expose || type == QEvent::WindowActivate) {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && w->isWindow() && clock_.elapsed() < 10000) {
        const char* name = type == QEvent::Show ? "shown" : type == QEvent::Expose ? "exposed" : "activated";
        const QByteArray line = QStringLiteral("%1 %2").arg(w->windowTitle().trimmed(), QLatin1String(name)).toUtf8();
        mark(line.constData());
      }
    }
    return false;
  }

 private:
  bool on_;
  QElapsedTimer clock_;
};

}  // namespace

int main(int argc, char* argv[]) {
  StartupTrace trace;
  trace.mark("main");
  // The soundfont's samples, freed when the tune ends, raise the allocator's
  // dynamic thresholds so far that the threads' heaps never shrink again: a
  // fixed threshold lets them hand freed memory back to the system.
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  // On a Wayland desktop the game runs through XWayland, where windows keep
  // the places the game gives them and the character floats beside the window;
  // Wayland itself only where there is no XWayland.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
  // A file-size limit makes a save fail rather than end the game.
  std::signal(SIGXFSZ, SIG_IGN);
  // The sound library would turn SIGINT and SIGTERM into events that nobody
  // reads, so that the game could no longer be stopped by them.
  qputenv("SDL_NO_SIGNAL_HANDLERS", "1");

  // The sound system starts on a thread of its own while the windows are made.
  platform::AudioOutput::shared();
  trace.mark("audio output started");
  QApplication app(argc, argv);
  trace.mark("application");
  trace.watch(app);
  QApplication::setApplicationName(QStringLiteral("zarvo"));
  QApplication::setDesktopFileName(QStringLiteral("zarvo"));
  screens::applyLook(app);
  trace.mark("look");

  auto* verify = new screens::StartupCheck;
  trace.mark("start-up check made");
  verify->showAndActivate();
  trace.mark("start-up check shown");
  return app.exec();
}
