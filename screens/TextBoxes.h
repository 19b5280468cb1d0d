// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The two text boxes of the main window and the rule for what may stand in
// them: capitals, and only characters of the Windows-1252 code page.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QTextEdit>
#include <QValidator>
#include <functional>
#include <string>

#include "conversation/Conversation.h"

namespace screens {

// The Windows-1252 code of a typed character: the byte of the code page, its
// base letter where the code page lacks it, or "?" (knowledge::foldToCp1252).
int keyCodeOf(char32_t codePoint);
// The character of a Windows-1252 code (0..255).
QString textOfCode(int code);

// The typing rule for text that comes other than by a key (paste, drop, input
// method): every character as if typed, then upper-cased by the code page's
// rule. Line breaks stay. If `pos` is given, it is moved to the same place in
// the result.
QString applyTypingRule(const QString& text, int* pos = nullptr);

// Windows-1252 bytes of a text, and back. Characters the code page lacks become "?".
std::string toCp1252(const QString& text);
QString fromCp1252(const std::string& bytes);

// A key handler in the old manner: it gets the character's code by reference
// and may replace it; 0 swallows the key.
using KeyPress = std::function<void(int& keyCode)>;

// Holds any edit of a line box to the typing rule.
class TypingRuleValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

// The single-line name box. Every character key goes through the handler
// first; the box then takes the code the handler left. Control keys (Return,
// Backspace, ...) go through the handler too and then act as usual, so Return
// does nothing in the box.
class NameBox : public QLineEdit {
 public:
  explicit NameBox(QWidget* parent = nullptr);
  void setKeyPress(KeyPress handler) { keyPress_ = std::move(handler); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  KeyPress keyPress_;
};

// The multi-line word box. As the name box, with Enter (code 13) adding a line
// break after the handler has seen it. Pasted, dropped and composed text
// follows the typing rule.
class WordBox : public QTextEdit {
 public:
  // The most characters the box holds (a line break counts as one): what is
  // typed, pasted or composed beyond it is not taken.
  static constexpr int kMaxChars = conversation::kMaxTypedChars;

  explicit WordBox(QWidget* parent = nullptr);
  void setKeyPress(KeyPress handler) { keyPress_ = std::move(handler); }

  // The text in Windows-1252, line breaks as CR LF.
  std::string cp1252Text() const;
  void setCp1252Text(const std::string& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  // Characters that may still be inserted at the cursor (a selection is replaced).
  int room() const;

  KeyPress keyPress_;
};

}  // namespace screens
