// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the conversation needs of the main window: named controls, timers and speech.
#pragma once

#include <string>
#include <string_view>

namespace conversation {

// The controls the conversation and the talk pacing touch.
enum class Control { Yes, No, InputWord, brainBox, Hat, face };
inline constexpr int kControlCount = 6;

// The window's timers. The first eight and the last three are one-shot steps
// (armed with interval 1, disarmed by their own first statement); Animation is
// the 100 ms talk clock.
//   BranchFull: answers have led below the end of the node table.
//   NoRoom:     the guess was wrong where no lesson fits.
//   Unreadable: the chosen brain could not be loaded.
// Each timer has its row in the table of steps, kSteps (conversation/Conversation.h),
// which gives its name and its handler, in this order.
// clang-format off
enum class Timer {
  Main, WordIs, Righto, Wrongo, NewClue, Compare, AdjustEnd, Cheater,
  Animation,
  BranchFull, NoRoom, Unreadable,
  Count  // not a timer: how many there are. A new timer goes above, with its row.
};
// clang-format on
inline constexpr int kTimerCount = static_cast<int>(Timer::Count);

// Interval values: 0 stopped, 1 a one-shot step, 100 the talk clock.
inline constexpr int kStopped = 0;
inline constexpr int kArmed = 1;
inline constexpr int kTickMs = 100;

std::string_view nameOf(Control c);  // "Yes", "InputWord", ...

// The main window as the conversation sees it. Every call returns at once; a
// timer's event never runs inside a call, only after the running handler has
// returned. Texts are Windows-1252 bytes.
class Window {
 public:
  virtual ~Window() = default;

  virtual void setVisible(Control c, bool visible) = 0;
  virtual bool isVisible(Control c) const = 0;
  virtual void setEnabled(Control c, bool enabled) = 0;
  // Text of a control; only InputWord's is used. Setting "" empties the box.
  virtual std::string text(Control c) const = 0;
  virtual void setText(Control c, const std::string& text) = 0;
  virtual void setFocus(Control c) = 0;

  // 0 stops the timer; n > 0 makes it fire every n ms. Setting the interval a
  // timer already has keeps its running period.
  virtual void setInterval(Timer t, int ms) = 0;
  virtual int interval(Timer t) const = 0;

  // The file name chosen in brainBox, as the list shows it (no folder).
  virtual std::string chosenBrain() const = 0;

  // One line for the speaking character; returns at once, lines are heard in
  // the order of the calls.
  virtual void speak(const std::string& cp1252Text) = 0;
};

}  // namespace conversation
