// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One speaking character: its place, size, voice and balloon.
#include "speech/Character.h"

#include <QWidget>

#include "knowledge/Cp1252.h"
#include "speech/CharacterWindow.h"
#include "speech/WordBalloon.h"

namespace speech {

namespace {
constexpr int kMaxSide = 4000;
}  // namespace

Character::Character(const QString& id, QWidget* gameWindow, Voice* voice, Timing timing, QObject* parent)
    : QObject(parent), id_(id), gameWindow_(gameWindow), voice_(voice), timing_(timing) {
  balloon_ = new WordBalloon(gameWindow);
  balloon_->setLook(settings_);

  connect(voice_, &Voice::textStarted, this, [this](int id, const QString& text) {
    if (!texts_.contains(id)) return;
    current_ = id;
    updateBalloonAnchor();
    if (window_) window_->setTalking(true);
    balloon_->textStarted(id, text);
    raiseWindows();
  });
  connect(voice_, &Voice::wordStarted, this, [this](int id, int position, int length) {
    if (texts_.contains(id)) balloon_->wordReached(id, position, length);
  });
  connect(voice_, &Voice::mouthOpen, this, [this](double level) {
    if (current_ != 0 && window_) window_->setMouthLevel(level);
  });
  connect(voice_, &Voice::textFinished, this, [this](int id) {
    if (!texts_.remove(id)) return;
    balloon_->textFinished(id);
    if (current_ == id) {
      current_ = 0;
      if (window_) window_->setMouthLevel(0);
    }
  });
  connect(voice_, &Voice::allFinished, this, [this] {
    // Texts queued just before this arrives keep their ids: only the mouth
    // and the balloon learn that the voice has gone quiet.
    current_ = 0;
    if (window_) window_->setTalking(false);
    balloon_->speechEnded();
  });
}

Character::~Character() {
  delete window_;
  delete balloon_;
}

void Character::take(const CharacterFile& file, const Figure& figure) {
  settings_ = file.settings;
  figure_ = figure;
  delete window_;
  window_ = new CharacterWindow(*figure_, gameWindow_, timing_);
  connect(window_, &CharacterWindow::dragged, this, [this] {
    left_ = window_->x() + kClientOrigin.x();
    top_ = window_->y() + kClientOrigin.y();
    updateBalloonAnchor();
  });
  balloon_->setLook(settings_);
  place();
  if (shown_) window_->appear();
}

VoiceParams Character::voiceParams() const {
  VoiceParams p = settings_.voice;
  if (language_) p.language = *language_;
  return p;
}

void Character::LanguageID(int languageId) { language_ = voice_->languageFor(languageId); }

void Character::Height(int height) {
  height_ = qBound(0, height, kMaxSide);
  place();
}

void Character::Width(int width) {
  width_ = qBound(0, width, kMaxSide);
  place();
}

void Character::Show() {
  if (shown_) return;
  shown_ = true;
  place();
  if (window_) window_->appear();
}

void Character::Left(int left) {
  left_ = left;
  place();
}

void Character::Top(int top) {
  top_ = top;
  place();
}

void Character::Speak(const std::string& cp1252Text) {
  voice_->use(voiceParams());
  // A brain or a typed text may hold control characters (an escape, a bell, a
  // line break): the voice and the balloon get a blank for each.
  texts_.insert(voice_->speak(knowledge::blankControls(cp1252Text)));
  raiseWindows();
}

void Character::playerAnswered() { balloon_->playerAnswered(); }

void Character::keepClear(const QList<QWidget*>& controls) { balloon_->setKeepClear(controls); }

QSize Character::frameSize() const {
  return QSize(width_ > 0 ? width_ : settings_.frame.width(), height_ > 0 ? height_ : settings_.frame.height());
}

QRect Character::figureInFrame() const {
  const QSize size = frameSize();
  const double sx = double(size.width()) / settings_.frame.width();
  const double sy = double(size.height()) / settings_.frame.height();
  const QRect& f = settings_.figure;
  const int x = qRound(f.x() * sx), y = qRound(f.y() * sy);
  return QRect(x, y, qMax(1, qRound(f.right() * sx) - x + 1), qMax(1, qRound(f.bottom() * sy) - y + 1));
}

QPoint Character::position() const {
  // In the game window's bottom right corner until placed (or the window's
  // top left corner, if the frame is larger than the window).
  const QSize size = frameSize();
  const QSize room = gameWindow_ ? gameWindow_->size() : size;
  const QPoint corner(qMax(0, room.width() - size.width()), qMax(0, room.height() - size.height()));
  return QPoint(left_ ? *left_ - kClientOrigin.x() : corner.x(), top_ ? *top_ - kClientOrigin.y() : corner.y());
}

QRect Character::frameRect() const { return QRect(position(), frameSize()); }

void Character::place() {
  if (window_) {
    window_->setFrame(frameSize(), figureInFrame());
    window_->move(position());
  }
  updateBalloonAnchor();
  raiseWindows();
}

void Character::updateBalloonAnchor() {
  const QPoint at = position();
  if (window_) {
    balloon_->setAnchor(window_->figureBounds().translated(at), window_->mouthPoint() + at);
  } else {
    // No figure: where the standard one would stand, its mouth a third down.
    const QRect f = figureInFrame().translated(at);
    balloon_->setAnchor(f, QPoint(f.center().x(), f.top() + f.height() * 3 / 10));
  }
}

void Character::raiseWindows() {
  if (window_ && window_->isVisible()) window_->raise();
  if (balloon_ && balloon_->isVisible()) balloon_->raise();
}

}  // namespace speech
