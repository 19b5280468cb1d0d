// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Words of a spoken text: the spans the word balloon shows.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "platform/SpeechText.h"

using platform::splitWords;
using platform::wordAtOrAfter;

namespace {

QString spans(const QString& text) {
  QStringList out;
  for (const auto& w : splitWords(text)) out << text.mid(w.position, w.length);
  return out.join('|');
}

TEST(SpeechTextTest, WordsLoseThePunctuationAtTheirEnds) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("Well, BOB, I think your word is"), QStringLiteral("Well|BOB|I|think|your|word|is")},
      {QStringLiteral("  Am I right?  "), QStringLiteral("Am|I|right")},
      {QStringLiteral("\u201CDOG\u201D!"), QStringLiteral("DOG")},
      {QStringLiteral("DON\u2019T (STOP)"), QStringLiteral("DON\u2019T|STOP")},
      {QStringLiteral("JACK-IN-THE-BOX"), QStringLiteral("JACK-IN-THE-BOX")},
      {QStringLiteral("5 \u20AC ... ?"), QStringLiteral("5|\u20AC|...|?")},  // punctuation alone stays whole
      {QStringLiteral("tab\tand\nline"), QStringLiteral("tab|and|line")},
      {QString(), QString()},
      {QStringLiteral("   "), QString()},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(spans(text), expected) << text.toStdString();
}

TEST(SpeechTextTest, APositionFindsItsWordOrTheNextOne) {
  const auto words = splitWords(QStringLiteral("Well, BOB,  I"));
  // Well(0..4) "," end 5; BOB(6..9) "," end 10; I(12)
  EXPECT_EQ(wordAtOrAfter(words, 0), 0);
  EXPECT_EQ(wordAtOrAfter(words, 4), 0);  // the comma belongs to Well
  EXPECT_EQ(wordAtOrAfter(words, 5), 1);  // the blank before BOB
  EXPECT_EQ(wordAtOrAfter(words, 8), 1);
  EXPECT_EQ(wordAtOrAfter(words, 10), 2);
  EXPECT_EQ(wordAtOrAfter(words, 12), 2);
  EXPECT_EQ(wordAtOrAfter(words, 13), -1);
  EXPECT_EQ(wordAtOrAfter({}, 0), -1);
}

}  // namespace
