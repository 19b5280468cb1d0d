// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Names of the window's controls, for records and messages.
#include "conversation/Window.h"

namespace conversation {

std::string_view nameOf(Control c) {
  switch (c) {
    case Control::Yes: return "Yes";
    case Control::No: return "No";
    case Control::InputWord: return "InputWord";
    case Control::brainBox: return "brainBox";
    case Control::Hat: return "Hat";
    case Control::face: return "face";
  }
  return "?";
}

}  // namespace conversation
