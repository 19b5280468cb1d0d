// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading characters and handing them out by id.
#include "speech/SpeakingCharacter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "platform/DrivePath.h"

namespace speech {

namespace {

// Load reads at most one byte more than this limit. Anything past that is never read, so a longer
// file reaches parseCharacterFile as kMaxFileBytes + 1 bytes.
constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

QString defaultCharsFolder() {
  return QFileInfo(platform::mapDrivePath(QStringLiteral("c:/windows/msagent/chars/Genie.acs"))).absolutePath();
}

}  // namespace

SpeakingCharacter::SpeakingCharacter(QWidget* gameWindow, platform::SpeechEngine* engine, Timing timing)
    : QObject(gameWindow),
      gameWindow_(gameWindow),
      ownVoice_(makeEngineVoice(engine, *timing.clock)),
      voice_(ownVoice_.get()),
      timing_(timing),
      charsFolder_(defaultCharsFolder()) {}

SpeakingCharacter::SpeakingCharacter(QWidget* gameWindow, Voice* voice, Timing timing)
    : QObject(gameWindow),
      gameWindow_(gameWindow),
      ownVoice_(voice ? nullptr : std::make_unique<SilentVoice>(*timing.clock)),
      voice_(voice ? voice : ownVoice_.get()),
      timing_(timing),
      charsFolder_(defaultCharsFolder()) {}

SpeakingCharacter::~SpeakingCharacter() {
  // The characters listen to the voice: let them go first.
  qDeleteAll(characters_);
  // Deleting a child removes it from QObject's child list, so the base destructor does not delete
  // these again. Clearing leaves the hash with no deleted pointers.
  characters_.clear();
}

// The name is used as given if mapDrivePath changed it or it is absolute. Otherwise it is joined
// to charsFolder_; if that file is missing, the folder is scanned ignoring case. For example,
// "genie.ACS" finds "Genie.acs". With no match the unmatched path comes back, so Load fails on
// opening it and names it in the error.
QString SpeakingCharacter::resolve(const QString& fileName) const {
  const QString mapped = platform::mapDrivePath(fileName);
  if (mapped != fileName || QDir::isAbsolutePath(fileName)) return mapped;
  const QString path = QDir(charsFolder_).filePath(fileName);
  if (QFileInfo::exists(path)) return path;
  // Names on the original system ignore letter case.
  const QFileInfo wanted(path);
  const QDir folder = wanted.absoluteDir();
  // If several names differ only in letter case, the first one entryList gives is used.
  for (const QString& name : folder.entryList(QDir::Files)) {
    if (name.compare(wanted.fileName(), Qt::CaseInsensitive) == 0) return folder.filePath(name);
  }
  return path;
}

bool SpeakingCharacter::Load(const QString& characterId, const QString& fileName) {
  const QString path = resolve(fileName);
  auto fail = [&](const QString& reason) {
    lastError_ = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  // A read that stops partway through is a failure too, and nothing is parsed.
  if (file.error() != QFileDevice::NoError) return fail(file.errorString());

  QString error;
  const std::optional<CharacterFile> parsed = parseCharacterFile(bytes, &error);
  if (!parsed) return fail(error);
  const std::optional<Figure> figure = Figure::fromSvg(parsed->svg, &error);
  if (!figure) return fail(error);

  // Every failure above returns before this point, so a character already loaded under the id
  // keeps its file and figure.
  lastError_.clear();
  // make reuses the character already held under the id, so a pointer handed out earlier by Item
  // now shows the new figure.
  make(characterId)->take(*parsed, *figure);
  return true;
}

Character* SpeakingCharacter::Item(const QString& characterId) { return make(characterId); }

// Ids are keyed in lower case, so "Genie" and "GENIE" give the same object. It keeps the id
// spelling of the first call that made it. operator[] inserts a null pointer for a new key, which
// is then filled in.
Character* SpeakingCharacter::make(const QString& characterId) {
  const QString key = characterId.toLower();
  Character*& c = characters_[key];
  if (!c) c = new Character(characterId, gameWindow_, voice_, timing_, this);
  return c;
}

}  // namespace speech
