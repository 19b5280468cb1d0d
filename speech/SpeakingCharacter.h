// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The speaking-character control of the game window (`Agent1`): loads
// characters from their files and hands them out by id.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <memory>

#include "speech/Character.h"
#include "speech/Timing.h"
#include "speech/Voice.h"

class QWidget;

namespace platform {
class SpeechEngine;
}

namespace speech {

class SpeakingCharacter : public QObject {
  Q_OBJECT

 public:
  // `gameWindow` becomes the parent of this object and of every character's
  // figure and balloon, which are drawn inside it. The
  // engine is not owned and must outlive this object's speech; without one
  // (nullptr) characters speak silently: their balloons still show every line.
  // The characters' animations, their balloons and the silent voice keep
  // `timing`'s time: the system's unless a test gives its own.
  SpeakingCharacter(QWidget* gameWindow, platform::SpeechEngine* engine, Timing timing = {});
  // The same with any voice (tests, tools); the voice is not owned.
  SpeakingCharacter(QWidget* gameWindow, Voice* voice, Timing timing = {});
  // No engine: characters speak silently.
  SpeakingCharacter(QWidget* gameWindow, std::nullptr_t, Timing timing = {})
      : SpeakingCharacter(gameWindow, static_cast<Voice*>(nullptr), timing) {}
  ~SpeakingCharacter() override;

  // Loads the character file `fileName` as `characterId`. A bare or relative
  // name is looked up in charsFolder() (letter case ignored when the exact
  // name is missing); an absolute path or a "c:/..." path is used as given.
  // Returns false, with the reason in lastError(), when the file is missing,
  // empty or damaged; a character already loaded under the id then stays as it was.
  bool Load(const QString& characterId, const QString& fileName);

  // The character loaded as `characterId` (letter case ignored). Never null:
  // for an id that did not load it is a character without a figure, which
  // shows its lines in a plain balloon and speaks with the default voice.
  Character* Item(const QString& characterId);

  // Where bare file names are found: the folder of
  // "c:/windows/msagent/chars/Genie.acs" on this machine.
  QString charsFolder() const { return charsFolder_; }
  void setCharsFolder(const QString& folder) { charsFolder_ = folder; }

  QString lastError() const { return lastError_; }

  // The file a name given to Load stands for.
  QString resolve(const QString& fileName) const;

 private:
  Character* make(const QString& characterId);

  QPointer<QWidget> gameWindow_;
  std::unique_ptr<Voice> ownVoice_;
  Voice* voice_;
  Timing timing_;
  QString charsFolder_;
  QString lastError_;
  QHash<QString, Character*> characters_;  // by lower-case id; children of this
};

}  // namespace speech
