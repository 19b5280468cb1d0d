// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What assistive technology (a screen reader) reads of a widget that draws
// its text itself: the word balloon, the text printed on a window. The widget
// shows as a read-only text of the given role; its name is the text too, so
// that a reader that reads names only still has it.
#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <functional>

namespace speech {

class ReadOnlyTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  ReadOnlyTextAccessible(QWidget* widget, QAccessible::Role role, std::function<QString()> text);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text t) const override;

  // The text interface: the whole text, no caret and no selection.
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  std::function<QString()> text_;
};

// Tells assistive technology that the text of `widget` (one with a
// ReadOnlyTextAccessible) went from `before` to `after`: a text-changed event,
// an insertion where `after` continues `before`, and a name change.
void announceTextChange(QWidget* widget, const QString& before, const QString& after);

}  // namespace speech
