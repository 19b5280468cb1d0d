// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// character_stage: stages the speaking character beside a stand-in game window
// (black, with grey boxes where the game screen's controls are) and runs the
// game's set-up, placing and a few lines, so the character can be looked at
// and screenshotted on a real display.
//
//   character_stage [--quit-after MS] [--place-after MS] [--background PICTURE]
//                   [--say TEXT] [FILE.acs]
//   character_stage --commands [FILE.acs]
//
// Without FILE.acs the character comes from the usual chars folder. With
// --background the window shows that picture (the game's office.gif) under the
// boxes. --say replaces the greeting. Progress is printed with the time since start, to time screenshots by.
//
// With --commands the character is placed at once, silent, and the stage
// takes one command a line on its standard input, answering each on its
// standard output once done: `say TEXT` (answered when the text has been
// spoken), `hide`, `show`, `quit`. It first prints
// `ready X Y W H`, where the figure can stand in the character's frame, once
// the entrance is over.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "speech/CharacterWindow.h"
#include "speech/SpeakingCharacter.h"
#include "speech/WordBalloon.h"

#include "platform/AudioOutput.h"
#include "platform/SpeechEngine.h"
#include "platform/SystemClock.h"

namespace {

class StandInGame : public QWidget {
 public:
  QImage background;

  StandInGame() {
    setWindowTitle(QStringLiteral("stand-in game window"));
    setGeometry(71, 90, 632, 453);
    setFixedSize(632, 453);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, background);
    const struct {
      const char* name;
      QRect rect;
    } controls[] = {
        {"brain list", QRect(312, 120, 105, 41)}, {"word box", QRect(288, 144, 153, 13)},
        {"No", QRect(80, 400, 57, 57)},           {"Yes", QRect(144, 400, 57, 57)},
        {"face", QRect(245, 229, 122, 183)},
    };
    QFont f = font();
    f.setPixelSize(10);
    p.setFont(f);
    for (const auto& c : controls) {
      p.fillRect(c.rect, QColor(0x80, 0x80, 0x80));
      p.setPen(QColor(0x30, 0x30, 0x30));
      p.drawRect(c.rect.adjusted(0, 0, -1, -1));
      p.setPen(Qt::white);
      p.drawText(c.rect, Qt::AlignCenter, QString::fromLatin1(c.name));
    }
  }
};

std::int64_t startedAt = 0;  // on the program's clock
void say(const char* what) {
  std::printf("%6lld ms  %s\n", static_cast<long long>(platform::systemClock().now() - startedAt), what),
      std::fflush(stdout);
}

// The --commands mode: see the top of the file.
int runCommands(QApplication& app, speech::Character* genie) {
  genie->Left(320);
  genie->Top(220);
  auto answer = [](const QString& line) { std::printf("%s\n", qPrintable(line)), std::fflush(stdout); };
  auto* wait = new QTimer(&app);
  wait->setInterval(20);
  QObject::connect(wait, &QTimer::timeout, &app, [=] {
    speech::CharacterWindow* w = genie->window();
    if (w && w->isAppearing()) return;
    wait->stop();
    const QRect f = w ? w->figureBounds() : QRect();
    answer(QStringLiteral("ready %1 %2 %3 %4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()));
  });
  wait->start();
  auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
  QObject::connect(input, &QSocketNotifier::activated, &app, [=, &app] {
    char buffer[4096];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer - 1);
    if (n <= 0) {
      input->setEnabled(false);
      QApplication::quit();
      return;
    }
    for (const QString& line : QString::fromUtf8(buffer, int(n)).split('\n', Qt::SkipEmptyParts)) {
      if (line.startsWith(QStringLiteral("say "))) {
        genie->Speak(line.mid(4).toStdString());
        // Answered once the balloon shows the whole line.
        auto* spoken = new QTimer(&app);
        QObject::connect(spoken, &QTimer::timeout, &app, [=] {
          if (genie->balloon()->shownText() != line.mid(4)) return;
          spoken->deleteLater();
          const QRect b = genie->balloon()->geometry();
          answer(QStringLiteral("said %1 %2 %3 %4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height()));
        });
        spoken->start(20);
      } else if (line == QStringLiteral("hide") || line == QStringLiteral("show")) {
        const bool show = line == QStringLiteral("show");
        if (genie->window()) genie->window()->setVisible(show);
        if (!genie->balloon()->text().isEmpty()) genie->balloon()->setVisible(show);
        answer(line == QStringLiteral("show") ? QStringLiteral("shown") : QStringLiteral("hidden"));
      } else if (line == QStringLiteral("quit")) {
        QApplication::quit();
      } else {
        answer(QStringLiteral("unknown command: ") + line);
      }
    }
  });
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  startedAt = platform::systemClock().now();
  int quitAfter = 15000, placeAfter = 1500;
  QString file = QStringLiteral("Genie.acs");
  QString background;
  std::string greeting =
      "Hello, BOB I am Zarvo the Zuzo Ruridu. Please scroll down my brain box and select a Brain. The main one is "
      "called Word.";
  bool commands = false;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--commands") {
      commands = true;
    } else if (args[i] == "--quit-after" && i + 1 < args.size()) {
      quitAfter = args[++i].toInt();
    } else if (args[i] == "--place-after" && i + 1 < args.size()) {
      placeAfter = args[++i].toInt();
    } else if (args[i] == "--say" && i + 1 < args.size()) {
      greeting = args[++i].toStdString();
    } else if (args[i] == "--background" && i + 1 < args.size()) {
      background = args[++i];
    } else {
      file = args[i];
    }
  }

  StandInGame game;
  game.background = QImage(background);
  game.show();
  game.activateWindow();

  platform::SpeechEngine engine(platform::AudioOutput::shared());
  speech::SpeakingCharacter agent(&game, commands ? nullptr : &engine);
  // As the game window does it.
  if (!agent.Load(QStringLiteral("Genie"), file)) std::printf("load failed: %s\n", qPrintable(agent.lastError()));
  speech::Character* genie = agent.Item(QStringLiteral("Genie"));
  genie->LanguageID(1033);
  genie->Height(0);
  genie->Width(0);
  genie->Show();
  say("shown");

  if (commands) return runCommands(app, genie);
  QTimer::singleShot(placeAfter, &game, [genie, greeting] {
    genie->Left(320);
    genie->Top(220);
    genie->Speak(greeting);
    say("placed; greeting");
  });
  QTimer::singleShot(placeAfter + 11000, &game, [genie] {
    genie->Speak("Well, BOB, I think your word is");
    genie->Speak("CAT");
    genie->Speak("Am I right?");
    say("guess");
  });
  QTimer::singleShot(quitAfter, &app, [] {
    say("quit");
    QApplication::quit();
  });
  return app.exec();
}
