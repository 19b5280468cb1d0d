// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recording window and the events the window system delivers to the conversation.
#include "conversation/RecordingWindow.h"

#include "conversation/Conversation.h"

namespace conversation {

RecordingWindow::RecordingWindow() = default;

void RecordingWindow::setVisible(Control c, bool visible) {
  at(c).visible = visible;
  calls_.push_back("setVisible " + std::string(nameOf(c)) + (visible ? " 1" : " 0"));
}

void RecordingWindow::setEnabled(Control c, bool enabled) {
  at(c).enabled = enabled;
  calls_.push_back("setEnabled " + std::string(nameOf(c)) + (enabled ? " 1" : " 0"));
}

void RecordingWindow::setText(Control c, const std::string& text) {
  at(c).text = text;
  calls_.push_back("setText " + std::string(nameOf(c)) + " " + text);
}

void RecordingWindow::setFocus(Control c) {
  focus_ = c;
  hasFocus_ = true;
  calls_.push_back("setFocus " + std::string(nameOf(c)));
}

// Negative intervals are stored and recorded as 0. The listener runs after every call, even when
// the value does not change, so that VirtualClock can tell a repeated interval (which keeps its
// period) from a new one.
void RecordingWindow::setInterval(Timer t, int ms) {
  int& slot = intervals_[static_cast<size_t>(t)];
  const int old = slot;
  slot = ms < 0 ? 0 : ms;
  calls_.push_back("setInterval " + std::string(nameOf(t)) + " " + std::to_string(slot));
  if (listener_) listener_(t, old, slot);
}

void RecordingWindow::speak(const std::string& cp1252Text) {
  spoken_.push_back(cp1252Text);
  calls_.push_back("speak " + cp1252Text);
}

// Leaves calls_ untouched, so state set up before a run does not appear among the recorded
// changes.
void RecordingWindow::preset(Control c, bool visible, bool enabled) {
  at(c).visible = visible;
  at(c).enabled = enabled;
}

void RecordingWindow::presetAfterGreeting() {
  for (const ControlPreset& p : kAfterGreeting) preset(p.control, p.visible, p.enabled);
}

// The box's text is read only after the handler runs, so a handler that empties the box, or
// swallows Enter by setting the key to 0, leaves nothing behind. Typing 'a' reaches the box as 'A'
// once the handler upper-cases it. Enter (13) becomes a "\n". The result is stored with
// setTextByBox, so it is not recorded.
bool typeKey(Conversation& conv, RecordingWindow& window, int code) {
  if (!window.isVisible(Control::InputWord) || !window.isEnabled(Control::InputWord)) return false;
  int key = code;
  conv.InputWord_KeyPress(key);
  std::string text = window.text(Control::InputWord);
  if (key == 13) {
    text += '\n';
  } else if (key > 0 && key <= 255) {
    text += static_cast<char>(static_cast<unsigned char>(key));
  }
  window.setTextByBox(Control::InputWord, std::move(text));
  return true;
}

bool typeText(Conversation& conv, RecordingWindow& window, const std::string& text) {
  // Each byte goes through unsigned char, so bytes above 127 arrive as codes 128..255. Bytes typed
  // before a failing one stay in the box.
  for (char ch : text) {
    if (!typeKey(conv, window, static_cast<unsigned char>(ch))) return false;
  }
  return true;
}

bool click(Conversation& conv, RecordingWindow& window, Control button) {
  if (button != Control::Yes && button != Control::No) return false;
  if (!window.isVisible(button) || !window.isEnabled(button)) return false;
  if (button == Control::Yes) {
    conv.Yes_Click();
  } else {
    conv.No_Click();
  }
  return true;
}

// Only visibility is checked; the list's enabled flag is not.
bool chooseBrain(Conversation& conv, RecordingWindow& window, const std::string& name) {
  if (!window.isVisible(Control::brainBox)) return false;
  window.setChosenBrain(name);
  conv.brainBox_Click();
  return true;
}

}  // namespace conversation
