// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The talk pacing's tick.
#include "conversation/TalkPacer.h"

namespace conversation {

void TalkPacer::Animation_Timer() {
  window_.setEnabled(Control::Yes, false);
  window_.setEnabled(Control::No, false);
  if (talkTicks_ > 0) {
    --talkTicks_;
    window_.setVisible(Control::face, !window_.isVisible(Control::face));
  }
  if (talkTicks_ == 0) window_.setInterval(Timer::Animation, kStopped);
  if (talkTicks_ == 0) {
    window_.setEnabled(Control::No, true);
    window_.setEnabled(Control::Yes, true);
  }
}

}  // namespace conversation
