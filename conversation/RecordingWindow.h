// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A window without a window system: keeps the controls' state and records every change.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "conversation/Window.h"

namespace conversation {

class Conversation;

// Keeps visible, enabled, text and focus of each control and the interval of
// each timer, and records every call that changes something (reads are not
// recorded), in order, as one line each:
//   "setVisible Yes 1", "setEnabled No 0", "setText InputWord CAT",
//   "setFocus InputWord", "setInterval Main 1", "speak Am I right?"
// Spoken lines are also kept on their own. Anyone may add a line of their own
// with note() (the window's timers (WindowTimers) note "> Main" before each timer event).
// It starts as the main window does: every control hidden and disabled, the
// boxes empty, every timer stopped.
class RecordingWindow : public Window {
 public:
  RecordingWindow();

  void setVisible(Control c, bool visible) override;
  bool isVisible(Control c) const override { return at(c).visible; }
  void setEnabled(Control c, bool enabled) override;
  std::string text(Control c) const override { return at(c).text; }
  void setText(Control c, const std::string& text) override;
  void setFocus(Control c) override;
  void setInterval(Timer t, int ms) override;
  int interval(Timer t) const override { return intervals_[static_cast<size_t>(t)]; }
  std::string chosenBrain() const override { return chosenBrain_; }
  void speak(const std::string& cp1252Text) override;

  bool isEnabled(Control c) const { return at(c).enabled; }
  // The control that has the keyboard focus, if any.
  bool hasFocus(Control c) const { return hasFocus_ && focus_ == c; }

  // What the player picks in the brain list before brainBox_Click.
  void setChosenBrain(std::string name) { chosenBrain_ = std::move(name); }
  // Sets a control's state without recording it: the state another part of
  // the program (the main window) gives it.
  void preset(Control c, bool visible, bool enabled);
  // Presets every control as the greeting leaves the game screen
  // (kAfterGreeting): where a game starts.
  void presetAfterGreeting();
  // Sets the box's text without recording it: what the box itself does with a key.
  void setTextByBox(Control c, std::string text) { at(c).text = std::move(text); }

  // Called after each change of a timer's interval with the old and new value
  // (also when they are equal); WindowTimers listens here.
  using IntervalListener = std::function<void(Timer, int oldMs, int newMs)>;
  void setIntervalListener(IntervalListener listener) { listener_ = std::move(listener); }

  void note(std::string line) { calls_.push_back(std::move(line)); }
  const std::vector<std::string>& calls() const { return calls_; }
  const std::vector<std::string>& spoken() const { return spoken_; }
  void clearRecords() {
    calls_.clear();
    spoken_.clear();
  }

 private:
  struct ControlState {
    bool visible = false;
    bool enabled = false;
    std::string text;
  };
  ControlState& at(Control c) { return controls_[static_cast<size_t>(c)]; }
  const ControlState& at(Control c) const { return controls_[static_cast<size_t>(c)]; }

  std::array<ControlState, kControlCount> controls_{};
  std::array<int, kTimerCount> intervals_{};
  Control focus_ = Control::Yes;
  bool hasFocus_ = false;
  std::string chosenBrain_;
  IntervalListener listener_;
  std::vector<std::string> calls_;
  std::vector<std::string> spoken_;
};

// What the window system does around the conversation's handlers, as the real
// window does it. Each returns false, and does nothing, where the real window
// could not deliver the event (a hidden or disabled control).

// A key in InputWord: the handler, then the box takes the replaced code
// (Enter as a line break "\n", as the multi-line box of the game window does).
bool typeKey(Conversation& conv, RecordingWindow& window, int code);
// Every byte of `text` as a key, in order; false if one could not be typed.
bool typeText(Conversation& conv, RecordingWindow& window, const std::string& text);
// A click on Yes or No.
bool click(Conversation& conv, RecordingWindow& window, Control button);
// A brain picked in the list.
bool chooseBrain(Conversation& conv, RecordingWindow& window, const std::string& name);

}  // namespace conversation
