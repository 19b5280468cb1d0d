// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A read-only text for assistive technology.
#include "speech/AccessibleText.h"

#include <QWidget>
#include <utility>

namespace speech {

ReadOnlyTextAccessible::ReadOnlyTextAccessible(QWidget* widget, QAccessible::Role role, std::function<QString()> text)
    : QAccessibleWidget(widget, role), text_(std::move(text)) {}

// Text queries get this object as a QAccessibleTextInterface, so they reach the text methods
// below; every other interface type is answered by the base widget.
void* ReadOnlyTextAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString ReadOnlyTextAccessible::text(QAccessible::Text t) const {
  // The shown text stands in for the name only while the widget has no accessible name of its own;
  // a name set on the widget wins.
  if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return text_();
  return QAccessibleWidget::text(t);
}

QString ReadOnlyTextAccessible::text(int startOffset, int endOffset) const {
  const QString all = text_();
  // A negative end, or one past the text, means up to the end. The start is then clamped into [0,
  // end]: for "hello", (2, -1) gives "llo" and (7, 3) gives an empty string.
  if (endOffset < 0 || endOffset > all.size()) endOffset = int(all.size());
  startOffset = qBound(0, startOffset, endOffset);
  return all.mid(startOffset, endOffset - startOffset);
}

// The text function is called again each time, so the count follows the current text.
int ReadOnlyTextAccessible::characterCount() const { return int(text_().size()); }

void ReadOnlyTextAccessible::selection(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = 0;
}

QString ReadOnlyTextAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  // One attribute run covers the whole text, and it has no attributes.
  return {};
}

void announceTextChange(QWidget* widget, const QString& before, const QString& after) {
  if (before == after || !QAccessible::isActive()) return;
  // An insertion event is sent only when a non-empty text was extended: "Hel" to "Hello" inserts
  // "lo" at offset 3. Any other change replaces the whole text from offset 0.
  if (!before.isEmpty() && after.startsWith(before)) {
    QAccessibleTextInsertEvent inserted(widget, int(before.size()), after.mid(before.size()));
    QAccessible::updateAccessibility(&inserted);
  } else {
    QAccessibleTextUpdateEvent updated(widget, 0, before, after);
    QAccessible::updateAccessibility(&updated);
  }
  // Sent after either event, because the name mirrors the text when no accessible name is set.
  QAccessibleEvent named(widget, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
}

}  // namespace speech
