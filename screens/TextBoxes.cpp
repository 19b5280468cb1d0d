// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The text boxes and the typing rule.
#include "screens/TextBoxes.h"

#include <QInputMethodEvent>
#include <algorithm>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include "knowledge/Cp1252.h"

namespace screens {

int keyCodeOf(char32_t codePoint) { return knowledge::foldToCp1252(codePoint); }

QString textOfCode(int code) {
  const char32_t cp = knowledge::cp1252ToCodePoint(static_cast<unsigned char>(code & 0xFF));
  return QString::fromUcs4(&cp, 1);
}

QString applyTypingRule(const QString& text, int* pos) {
  QString out;
  out.reserve(text.size());
  int newPos = pos ? -1 : 0;
  const QList<uint> ucs4 = text.toUcs4();
  int index = 0;  // position in `text`, in UTF-16 units
  for (uint cp : ucs4) {
    if (pos && newPos < 0 && index >= *pos) newPos = static_cast<int>(out.size());
    index += QChar::requiresSurrogates(cp) ? 2 : 1;
    if (cp == '\n' || cp == '\r' || cp == 0x2029 || cp == 0x2028) {
      out += QChar(cp);
      continue;
    }
    out += textOfCode(knowledge::upperCp1252(static_cast<unsigned char>(keyCodeOf(cp))));
  }
  if (pos) *pos = newPos < 0 ? static_cast<int>(out.size()) : newPos;
  return out;
}

std::string toCp1252(const QString& text) { return knowledge::typedToCp1252(text.toStdString()); }

QString fromCp1252(const std::string& bytes) { return QString::fromStdString(knowledge::cp1252ToUtf8(bytes)); }

QValidator::State TypingRuleValidator::validate(QString& input, int& pos) const {
  input = applyTypingRule(input, &pos);
  return Acceptable;
}

namespace {
// Runs a key through the handler. Returns true when the key was taken care of
// here (a character inserted, or the key swallowed); false when the box should
// act on it as usual.
bool runKey(const KeyPress& handler, QKeyEvent* event, const std::function<void(const QString&)>& insert) {
  const QString text = event->text();
  if (text.isEmpty()) return false;
  const QList<uint> ucs4 = text.toUcs4();
  bool allControls = true;
  for (uint cp : ucs4)
    if (cp >= 0x20 && cp != 0x7F) allControls = false;
  if (allControls) {
    // Return, Backspace, Escape, Ctrl+letter: the handler sees each, and the
    // box acts on the key unless the handler has swallowed or replaced it.
    int code = keyCodeOf(ucs4.first());
    const int before = code;
    if (handler) handler(code);
    if (code == before) return false;
    if (code != 0) insert(textOfCode(code));
    return true;
  }
  for (uint cp : ucs4) {
    int code = keyCodeOf(cp);
    if (handler) handler(code);
    if (code != 0) insert(textOfCode(code));
  }
  return true;
}
}  // namespace

NameBox::NameBox(QWidget* parent) : QLineEdit(parent) { setValidator(new TypingRuleValidator(this)); }

void NameBox::keyPressEvent(QKeyEvent* event) {
  if (runKey(keyPress_, event, [this](const QString& s) { insert(s); }))
    event->accept();
  else
    QLineEdit::keyPressEvent(event);
}

WordBox::WordBox(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setTabChangesFocus(true);
}

std::string WordBox::cp1252Text() const {
  QString text = document()->toRawText();
  text.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
  text.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
  return toCp1252(text);
}

void WordBox::setCp1252Text(const std::string& text) {
  QString t = fromCp1252(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  setPlainText(t);
}

int WordBox::room() const {
  const QTextCursor cursor = textCursor();
  const int held = document()->characterCount() - 1;  // less the last paragraph's end
  return std::max(0, kMaxChars - held + (cursor.selectionEnd() - cursor.selectionStart()));
}

void WordBox::keyPressEvent(QKeyEvent* event) {
  const bool taken = runKey(keyPress_, event, [this](const QString& s) {
    const QString fits = s.left(room());
    if (fits.isEmpty()) return;
    if (fits == QLatin1String("\r"))
      textCursor().insertBlock();
    else
      insertPlainText(fits);
    ensureCursorVisible();
  });
  if (taken) {
    event->accept();
  } else if (room() == 0 && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    event->accept();  // a full box takes no line break either
  } else {
    QTextEdit::keyPressEvent(event);
  }
}

bool WordBox::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void WordBox::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  insertPlainText(applyTypingRule(source->text()).left(room()));
  ensureCursorVisible();
}

void WordBox::inputMethodEvent(QInputMethodEvent* event) {
  if (event->commitString().isEmpty()) {
    QTextEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent ruled(event->preeditString(), event->attributes());
  ruled.setCommitString(applyTypingRule(event->commitString()).left(room() + event->replacementLength()),
                        event->replacementStart(), event->replacementLength());
  QTextEdit::inputMethodEvent(&ruled);
  event->setAccepted(ruled.isAccepted());
}

}  // namespace screens
