// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's main window "Zarvo": the opening screen with the house, the
// opening text, the tune and the name box; then the office with the brain list,
// the blinking face and the controls of a game. It holds the game's state for
// the whole run and hosts the conversation's handlers.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>

#include "knowledge/BrainFile.h"
#include "knowledge/BrainTree.h"
#include "speech/Character.h"
#include "conversation/Conversation.h"
#include "screens/FormWindow.h"
#include "screens/TextBoxes.h"
#include "conversation/Window.h"

namespace speech {
class SpeakingCharacter;
}

namespace screens {

// An invisible area that takes clicks: a picture control without a picture.
// Assistive technology sees a button that it can press (its accessible name
// is the caller's).
class ClickArea : public QWidget {
 public:
  explicit ClickArea(QWidget* parent);
  std::function<void()> onClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

// A picture that is hidden at first: decoded when it is first shown, so that
// the opening screen does not wait for it.
class HiddenPicture : public QLabel {
 public:
  HiddenPicture(const char* resource, QWidget* parent) : QLabel(parent), resource_(resource) {}
  void setVisible(bool visible) override;

 private:
  const char* resource_;  // until decoded, then null
};

// The brain list. A click on a name chooses it, also on the name already
// selected, as do Enter and Space on the highlighted name; the arrow keys,
// Home, End and typed letters only move the highlight. With the focus, a
// name is always highlighted.
class BrainList : public QListWidget {
 public:
  explicit BrainList(QWidget* parent) : QListWidget(parent) {}
  std::function<void()> onClick;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
};

// A command button in the graphical style: its face in the button colour of
// its palette, the caption centred on it.
class GraphicalButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Yes and No. The second press of a double click is no second answer: it is
// swallowed, so the release after it clicks nothing. (Clicks that the game
// has not yet acted on are the conversation's to ignore.)
class AnswerButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// What the window does to the world outside it. Each has a working default:
// the music player, the program's immediate end, and the character Genie
// (used when any of the three character calls is left empty).
struct MainWindowServices {
  // Sends a music command ("Play hitch.mid", "Stop hitch.mid"); the result is dropped.
  std::function<void(const std::string& command)> sendMusic;
  // Ends the program at once (Exit_Click).
  std::function<void()> endProgram;
  // The speaking character: set up at the first activation, placed at the
  // greeting, and given every line.
  std::function<void()> setUpCharacter;
  std::function<void(int left, int top)> placeCharacter;
  std::function<void(const std::string& cp1252Text)> speak;
  // The player has answered: a click on Yes, No or the brain list, or Return
  // in the word box. May be empty.
  std::function<void()> playerAnswered;
};

class MainWindow : public FormWindow {
 public:
  static constexpr const char* kOfficePicture = "office.gif";
  static constexpr const char* kBrainPattern = "*.brn";

  // The brain list is read from the working folder now, once.
  explicit MainWindow(MainWindowServices services = {});
  ~MainWindow() override;

  // The start-up check window, which the first activation closes.
  void setStartupCheck(QWidget* check) { check_ = check; }

  // Event handlers of the window's own controls.
  void Player_KeyPress(int& KeyAscii);
  void Enter_Click();
  void Exit_Click();

  const std::string& playerName() const { return conv_->playerName(); }
  const QString& tag() const { return tag_; }
  const QPixmap& picture() const { return picture_; }
  conversation::Conversation& conversation() { return *conv_; }
  knowledge::BrainTree& tree() { return tree_; }
  // The speaking character; null until the first activation or with other services.
  speech::Character* genie() const { return genie_; }

  // The controls by name.
  NameBox* player() const { return Player_; }
  QPushButton* enterButton() const { return Enter_; }
  QLabel* house() const { return House_; }
  ClickArea* exitArea() const { return Exit_; }
  BrainList* brainList() const {
    createLateControls();
    return brainBox_;
  }
  QLabel* faceBox() const { return face_; }
  QLabel* hat() const { return Hat_; }
  WordBox* inputWord() const {
    createLateControls();
    return InputWord_;
  }
  QPushButton* noButton() const { return No_; }
  QPushButton* yesButton() const { return Yes_; }
  QWidget* widgetOf(conversation::Control c) const;
  // The window as the conversation sees it: these controls, the timers that
  // run its steps, and the speaking character.
  conversation::Window& gameView();
  const conversation::Window& gameView() const;

 protected:
  void Form_Activate() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void createControls();
  void createLateControls() const;
  void makeBoxes();
  void useCharacter();
  void sendTag();
  void answered();  // tells the speaking character
  void readBrainList();

  class GameView;  // conversation::Window over this window's controls

  MainWindowServices services_;
  QPointer<QWidget> check_;

  NameBox* Player_ = nullptr;
  QPushButton* Enter_ = nullptr;
  QLabel* House_ = nullptr;
  ClickArea* Exit_ = nullptr;
  BrainList* brainBox_ = nullptr;
  QLabel* face_ = nullptr;
  QLabel* Hat_ = nullptr;
  WordBox* InputWord_ = nullptr;
  QPushButton* No_ = nullptr;
  QPushButton* Yes_ = nullptr;
  speech::SpeakingCharacter* Agent1_ = nullptr;
  QPointer<speech::Character> genie_;

  QString tag_ = QStringLiteral("Play hitch.mid");
  QPixmap picture_;         // the background picture; none until Enter_Click
  QStringList brainNames_;  // the folder's brains, read with the window

  knowledge::BrainTree tree_;
  knowledge::BrainFile brain_;
  std::unique_ptr<GameView> view_;
  std::unique_ptr<conversation::Conversation> conv_;
};

}  // namespace screens
