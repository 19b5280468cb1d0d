// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window.
#include "screens/MainWindow.h"

#include <QAccessibleWidget>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/AudioOutput.h"
#include "platform/SystemClock.h"
#include "speech/Character.h"
#include "knowledge/Cp1252.h"
#include "screens/Look.h"
#include "screens/Pictures.h"
#include "platform/MidiPlayer.h"
#include "speech/SpeakingCharacter.h"
#include "platform/SpeechEngine.h"
#include "screens/StartupTrace.h"
#include "screens/Texts.h"
#include "timing/IntervalTimer.h"

namespace screens {

using conversation::Control;
using conversation::Timer;

// The window as the conversation sees it: each call goes to the control it
// names; each timer is an interval timer whose event runs the conversation's
// handler, on the real clock.
class MainWindow::GameView final : public conversation::Window {
 public:
  explicit GameView(MainWindow& window) : w_(window) {
    for (Timer t : conversation::kAllTimers) {
      timers_[static_cast<std::size_t>(t)] =
          std::make_unique<timing::IntervalTimer>(platform::systemClock(), [&window, t] { window.conv_->onTimer(t); });
    }
  }

  void setVisible(Control c, bool visible) override;
  bool isVisible(Control c) const override { return !w_.widgetOf(c)->isHidden(); }
  void setEnabled(Control c, bool enabled) override;
  std::string text(Control c) const override;
  void setText(Control c, const std::string& text) override {
    if (c == Control::InputWord) w_.inputWord()->setCp1252Text(text);
  }
  void setFocus(Control c) override { giveFocus(c); }
  void setInterval(Timer t, int ms) override { timers_[static_cast<std::size_t>(t)]->setInterval(ms); }
  int interval(Timer t) const override { return timers_[static_cast<std::size_t>(t)]->interval(); }
  std::string chosenBrain() const override;
  void speak(const std::string& cp1252Text) override { w_.services_.speak(cp1252Text); }

 private:
  void giveFocus(Control c);
  void applyFocus();

  MainWindow& w_;
  // The control that is to have the focus as soon as it can hold it (a
  // hidden or disabled widget cannot).
  std::optional<Control> wantedFocus_;
  std::array<std::unique_ptr<timing::IntervalTimer>, conversation::kTimerCount> timers_{};
};

// The keyboard follows the game: the brain list has the focus whenever it
// is shown; Yes has it when a game starts and when the word box goes. The
// talk ticks disable Yes and No while Dr. Zarvo speaks; the button that had
// the focus then has it again once it is enabled, and meanwhile no control
// has it (rather than the focus wandering to the next control and back: a
// screen reader would name each).
void MainWindow::GameView::setVisible(Control c, bool visible) {
  QWidget* w = w_.widgetOf(c);
  // A control that goes while the focus is wanted elsewhere lets it go
  // rather than hand it on along the Tab order.
  if (!visible && wantedFocus_ && *wantedFocus_ != c && w_.focusWidget() == w) w->clearFocus();
  w->setVisible(visible);
  if (c == Control::brainBox && visible) giveFocus(Control::brainBox);
  if (c == Control::Yes && visible) giveFocus(Control::Yes);
  if (c == Control::InputWord && !visible && isVisible(Control::Yes)) giveFocus(Control::Yes);
}

void MainWindow::GameView::setEnabled(Control c, bool enabled) {
  QWidget* w = w_.widgetOf(c);
  if (!enabled && w_.focusWidget() == w) {
    if (!wantedFocus_) wantedFocus_ = c;
    w->clearFocus();
  }
  w->setEnabled(enabled);
  if (enabled) applyFocus();
}

void MainWindow::GameView::giveFocus(Control c) {
  wantedFocus_ = c;
  applyFocus();
}

void MainWindow::GameView::applyFocus() {
  if (!wantedFocus_) return;
  QWidget* w = w_.widgetOf(*wantedFocus_);
  if (w->isHidden() || !w->isEnabled()) return;
  w->setFocus(Qt::OtherFocusReason);
  wantedFocus_.reset();
}

std::string MainWindow::GameView::text(Control c) const {
  switch (c) {
    case Control::InputWord: return w_.inputWord()->cp1252Text();
    case Control::Yes: return toCp1252(w_.Yes_->text());
    case Control::No: return toCp1252(w_.No_->text());
    case Control::brainBox: return chosenBrain();
    default: return {};
  }
}

std::string MainWindow::GameView::chosenBrain() const {
  const QListWidgetItem* item = w_.brainList()->currentItem();
  if (!item) return {};
  // The name as the folder holds it, so that the file opens whatever its letters.
  return QFile::encodeName(item->text()).toStdString();
}

namespace {

// The exit area as assistive technology sees it: a button named "Exit" that
// can be pressed, although the eye sees nothing there and the keys never
// reach it.
class ClickAreaAccessible : public QAccessibleWidget {
 public:
  explicit ClickAreaAccessible(ClickArea* area) : QAccessibleWidget(area, QAccessible::Button) {}
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    auto* area = static_cast<ClickArea*>(widget());
    if (action == pressAction() && area->onClick) area->onClick();
  }
};

QAccessibleInterface* clickAreaAccessible(const QString&, QObject* object) {
  auto* area = dynamic_cast<ClickArea*>(object);
  return area ? new ClickAreaAccessible(area) : nullptr;
}

}  // namespace

ClickArea::ClickArea(QWidget* parent) : QWidget(parent) {
  static const bool factoryInstalled = (QAccessible::installFactory(clickAreaAccessible), true);
  (void)factoryInstalled;
}

void ClickArea::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void ClickArea::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click && onClick) onClick();
}

void BrainList::keyPressEvent(QKeyEvent* event) {
  const bool choose = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
  if (choose && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && currentItem() && onClick) {
    event->accept();
    onClick();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void BrainList::focusInEvent(QFocusEvent* event) {
  // The highlight shows where Enter would choose: on the brain last chosen,
  // or the first.
  if (count() > 0 && (!currentItem() || !currentItem()->isSelected())) setCurrentRow(qMax(0, currentRow()));
  QListWidget::focusInEvent(event);
}

void AnswerButton::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void GraphicalButton::paintEvent(QPaintEvent*) {
  // The style's bevel in the button's face colour, and the caption centred
  // over the whole face: the style's own margins would cut it on so narrow a button.
  QStylePainter p(this);
  QStyleOptionButton opt;
  initStyleOption(&opt);
  p.drawControl(QStyle::CE_PushButtonBevel, opt);
  QRect caption = rect().adjusted(2, 2, -2, -2);
  if (isDown()) caption.translate(1, 1);
  p.drawItemText(caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(), QPalette::ButtonText);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(4, 4, -4, -4);
    p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

namespace {
void setColours(QWidget* w, std::initializer_list<std::pair<QPalette::ColorRole, QColor>> roles) {
  QPalette p = w->palette();
  for (const auto& [role, colour] : roles) {
    p.setColor(QPalette::Active, role, colour);
    p.setColor(QPalette::Inactive, role, colour);
    p.setColor(QPalette::Disabled, role, colour);
  }
  w->setPalette(p);
}

}  // namespace

void HiddenPicture::setVisible(bool visible) {
  if (visible && resource_) {
    setPixmap(readPicture(resource_));
    resource_ = nullptr;
  }
  QLabel::setVisible(visible);
}

MainWindow::MainWindow(MainWindowServices services)
    : FormWindow(QString::fromLatin1(kMainCaption), systemColour(7), windowFont(), kWindowLinePitch,
                 QColor(0xFF, 0x00, 0x00)),
      services_(std::move(services)),
      brain_(tree_, ".") {
  startupMark("main window: frame");
  setObjectName(QStringLiteral("Zarvo"));
  setWindowIcon(QIcon(readPicture(":/pictures/icon.png")));
  if (!services_.sendMusic) {
    services_.sendMusic = [](const std::string& command) {
      char reply[255];
      platform::mciSendString(command, reply, sizeof reply, nullptr);
    };
  }
  if (!services_.endProgram) {
    services_.endProgram = [] {
      std::fflush(nullptr);
      std::_Exit(0);
    };
  }
  if (!services_.setUpCharacter || !services_.placeCharacter || !services_.speak) useCharacter();
  startupMark("main window: icon");
  view_ = std::make_unique<GameView>(*this);
  conv_ = std::make_unique<conversation::Conversation>(*view_, tree_, brain_);
  startupMark("main window: conversation");
  createControls();
  startupMark("main window: controls");
  readBrainList();
  startupMark("main window: brain list");
}

MainWindow::~MainWindow() = default;

conversation::Window& MainWindow::gameView() { return *view_; }

const conversation::Window& MainWindow::gameView() const { return *view_; }

void MainWindow::useCharacter() {
  // Agent1: the speaking character, with its voice on the program's one audio
  // output. Made at the set-up, so that the window shows without waiting for it.
  services_.setUpCharacter = [this] {
    auto* engine = new platform::SpeechEngine(platform::AudioOutput::shared());
    Agent1_ = new speech::SpeakingCharacter(this, engine);
    engine->setParent(Agent1_);  // goes after the characters that speak with it
    Agent1_->Load(QStringLiteral("Genie"), QStringLiteral("Genie.acs"));
    genie_ = Agent1_->Item(QStringLiteral("Genie"));
    genie_->LanguageID(1033);
    genie_->Height(0);
    genie_->Width(0);
    // The balloon leaves the controls the player answers with in view, and
    // the face.
    genie_->keepClear({Yes_, No_, inputWord(), brainList(), face_});
    genie_->Show();
  };
  services_.placeCharacter = [this](int left, int top) {
    if (!genie_) return;
    genie_->Left(left);
    genie_->Top(top);
  };
  services_.speak = [this](const std::string& text) {
    if (genie_) genie_->Speak(text);
  };
  services_.playerAnswered = [this] {
    if (genie_) genie_->playerAnswered();
  };
}

void MainWindow::answered() {
  if (services_.playerAnswered) services_.playerAnswered();
}

void MainWindow::createControls() {
  // Made in stacking order, lowest first: the pictures under the buttons and
  // the face (the list and the word box come later, between these two: makeBoxes).
  House_ = new QLabel(this);
  House_->setObjectName(QStringLiteral("House"));
  House_->setGeometry(twipsRect(3000, 1440, 6465, 5385));
  House_->setPixmap(readPicture(":/pictures/house.gif"));
  House_->setScaledContents(true);
  House_->setAccessibleName(QStringLiteral("House"));
  startupMark("controls: house");

  Hat_ = new HiddenPicture(":/pictures/hat.gif", this);
  Hat_->setObjectName(QStringLiteral("Hat"));
  Hat_->setGeometry(twipsRect(4080, 1080, 2850, 2040));
  Hat_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Hat_->setAccessibleName(QStringLiteral("Hat"));
  Hat_->hide();
  startupMark("controls: hat");

  Exit_ = new ClickArea(this);
  Exit_->setObjectName(QStringLiteral("Exit"));
  Exit_->setGeometry(twipsRect(1800, 2520, 1455, 3255));
  Exit_->onClick = [this] { Exit_Click(); };
  Exit_->setAccessibleName(QStringLiteral("Exit"));

  face_ = new HiddenPicture(":/pictures/face.gif", this);
  face_->setObjectName(QStringLiteral("face"));
  // The picture's own size (122 x 183).
  face_->setGeometry(twipsRect(3675, 3440, 1830, 2745));
  face_->setFocusPolicy(Qt::TabFocus);
  face_->setAccessibleName(QStringLiteral("Dr. Zarvo"));
  face_->hide();
  startupMark("controls: face");

  No_ = new AnswerButton(QStringLiteral("&No"), this);
  No_->setObjectName(QStringLiteral("No"));
  No_->setAccessibleName(QStringLiteral("No"));
  No_->setGeometry(twipsRect(1200, 6000, 855, 855));
  connect(No_, &QPushButton::clicked, this, [this] {
    answered();
    conv_->No_Click();
  });
  No_->hide();
  No_->setEnabled(false);

  Yes_ = new AnswerButton(QStringLiteral("&Yes"), this);
  Yes_->setObjectName(QStringLiteral("Yes"));
  Yes_->setAccessibleName(QStringLiteral("Yes"));
  Yes_->setGeometry(twipsRect(2160, 6000, 855, 855));
  connect(Yes_, &QPushButton::clicked, this, [this] {
    answered();
    conv_->Yes_Click();
  });
  Yes_->hide();
  Yes_->setEnabled(false);
  startupMark("controls: yes, no");

  Enter_ = new GraphicalButton(QStringLiteral("&ENTER"), this);
  Enter_->setObjectName(QStringLiteral("Enter"));
  Enter_->setAccessibleName(QStringLiteral("Enter"));
  Enter_->setGeometry(twipsRect(5880, 5160, 615, 975));
  Enter_->setFont(narrowFont());
  setColours(Enter_, {{QPalette::Button, QColor(0x00, 0xFF, 0xFF)}});
  connect(Enter_, &QPushButton::clicked, this, [this] { Enter_Click(); });
  startupMark("controls: enter");

  Player_ = new NameBox(this);
  Player_->setObjectName(QStringLiteral("Player"));
  Player_->setAccessibleName(QStringLiteral("Your name"));
  Player_->setGeometry(twipsRect(1320, 5640, 1215, 285));
  Player_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  Player_->setMaxLength(32767);
  setColours(Player_, {{QPalette::Base, QColor(0xFF, 0xC0, 0x80)}, {QPalette::Text, systemColour(8)}});
  Player_->setKeyPress([this](int& code) { Player_KeyPress(code); });

  // Printed text lies over the pictures (the opening text runs into the
  // house), under everything else.
  printLayer()->stackUnder(face_);

  // Buttons are never the default button: Return is a character for the boxes.
  for (QPushButton* b : {Yes_, No_, Enter_}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
}

void MainWindow::createLateControls() const {
  if (InputWord_) return;
  // Made when first asked for, or once the window has been activated: the
  // list and the word box are hidden on the opening screen, and the first
  // frame does not wait for them.
  auto* self = const_cast<MainWindow*>(this);
  self->makeBoxes();
}

void MainWindow::makeBoxes() {
  brainBox_ = new BrainList(this);
  brainBox_->setObjectName(QStringLiteral("brainBox"));
  brainBox_->setAccessibleName(QStringLiteral("Brains"));
  brainBox_->setGeometry(twipsRect(4680, 1800, 1575, 615));
  brainBox_->setFrameStyle(QFrame::Box | QFrame::Plain);
  brainBox_->setLineWidth(1);
  brainBox_->setSelectionMode(QAbstractItemView::SingleSelection);
  brainBox_->setUniformItemSizes(true);
  brainBox_->setTextElideMode(Qt::ElideNone);  // long names are cut, not shortened
  brainBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setColours(brainBox_, {{QPalette::Text, QColor(0xFF, 0x00, 0x00)},
                         {QPalette::WindowText, systemColour(6)},
                         {QPalette::Base, systemColour(5)}});
  connect(brainBox_, &QListWidget::itemClicked, this, [this] {
    answered();
    conv_->brainBox_Click();
  });
  brainBox_->onClick = [this] {
    answered();
    conv_->brainBox_Click();
  };
  brainBox_->hide();

  InputWord_ = new WordBox(this);
  InputWord_->setObjectName(QStringLiteral("InputWord"));
  InputWord_->setAccessibleName(QStringLiteral("Your word or question"));
  InputWord_->setGeometry(twipsRect(4320, 2160, 2295, 195));
  InputWord_->setFrameStyle(QFrame::NoFrame);
  InputWord_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  InputWord_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  InputWord_->document()->setDocumentMargin(0);
  QTextOption centred = InputWord_->document()->defaultTextOption();
  centred.setAlignment(Qt::AlignHCenter);
  InputWord_->document()->setDefaultTextOption(centred);
  setColours(InputWord_, {{QPalette::Base, QColor(0x80, 0xFF, 0x80)}, {QPalette::Text, QColor(0xFF, 0x00, 0x00)}});
  InputWord_->setKeyPress([this](int& code) {
    if (code == 13) answered();
    conv_->InputWord_KeyPress(code);
  });
  InputWord_->hide();
  InputWord_->setEnabled(false);
  // In their places in the stacking order: over the face, under the buttons.
  brainBox_->stackUnder(No_);
  InputWord_->stackUnder(No_);
  // The Tab key's order: Yes, No, InputWord, face, brainBox, Enter, Player.
  QWidget* order[] = {Yes_, No_, InputWord_, face_, brainBox_, Enter_, Player_};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
  brainBox_->addItems(brainNames_);
}

void MainWindow::readBrainList() {
  // A plain listing, once: the list never changes while the game runs, even
  // when brains are added to or taken from the folder. Files only, hidden ones
  // left out, the pattern's letters of either case; names in alphabetical
  // order, small and capital letters alike.
  brainNames_ = QDir(QStringLiteral("."))
                    .entryList({QString::fromLatin1(kBrainPattern)}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// ---- The window's own handlers.

void MainWindow::Form_Activate() {
  createLateControls();
  startupMark("main window: brain list and word box");
  if (check_) check_->close();
  startupMark("main window: start-up check closed");
  sendTag();
  startupMark("main window: tune started");
  for (const auto& items : openingText()) printLayer()->print(items);
  startupMark("main window: opening text printed");
  services_.setUpCharacter();
  startupMark("main window: character set up");
  Player_->setFocus();
}

void MainWindow::Player_KeyPress(int& KeyAscii) {
  if (KeyAscii >= 0 && KeyAscii <= 255) KeyAscii = knowledge::upperCp1252(static_cast<unsigned char>(KeyAscii));
}

void MainWindow::Enter_Click() {
  tag_ = QStringLiteral("Stop hitch.mid");
  sendTag();
  const std::string typedName = toCp1252(Player_->text());
  Player_->hide();
  Player_->setEnabled(false);
  House_->hide();
  House_->clear();  // never shown again: its picture need not stay in memory
  Enter_->hide();
  // The office replaces the opening screen and everything printed on it.
  picture_ = readPicture(kOfficePicture);
  printLayer()->clear();
  update();
  services_.placeCharacter(320, 220);
  // The list and the face come with the greeting.
  conv_->greet(typedName);
}

void MainWindow::Exit_Click() { services_.endProgram(); }

void MainWindow::sendTag() { services_.sendMusic(toCp1252(tag_)); }

void MainWindow::paintEvent(QPaintEvent* event) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.setClipRegion(event->region());
  // At its own size from the top-left corner, not scaled.
  p.drawPixmap(QPointF(0, 0), picture_);
}

// ---- The window as the conversation sees it.

QWidget* MainWindow::widgetOf(Control c) const {
  switch (c) {
    case Control::Yes: return Yes_;
    case Control::No: return No_;
    case Control::InputWord: return inputWord();
    case Control::brainBox: return brainList();
    case Control::Hat: return Hat_;
    case Control::face: return face_;
  }
  return nullptr;
}

}  // namespace screens
