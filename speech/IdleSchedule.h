// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The character's life while it stands about: when it breathes, blinks and,
// while talking, waves.
#pragma once

#include <QtGlobal>

#include "speech/Figure.h"
#include "speech/Timing.h"

namespace speech {

// Times are milliseconds on the character's own clock. Blinks and waves come
// after random pauses drawn from `random`, which must outlive the schedule;
// the first blink is drawn when the schedule is made.
class IdleSchedule {
 public:
  static constexpr int kBlinkMs = 130;
  static constexpr int kWaveMs = 1400;
  static constexpr int kBreathMs = 3200;

  explicit IdleSchedule(Random& random);

  // Talking starts the waves (the first a short while after `now`); silence
  // ends them.
  void setTalking(bool talking, qint64 now);
  bool talking() const { return talking_; }

  // What the figure shows at a moment.
  struct Look {
    Eyes eyes;
    Arm arm;
    int bob;  // how far the figure has sunk with the breath, 0..2 pixels
  };
  // Moves the schedule on to `now` and gives what the figure
  // shows then.
  Look advance(qint64 now);
  // When the picture next changes after `now`: a step of the breath, or a
  // blink or wave beginning or ending.
  qint64 nextChange(qint64 now) const;
  // The first step of the breath after `now`.
  static qint64 nextBreathStep(qint64 now);

 private:
  Random& random_;
  bool talking_ = false;
  qint64 nextBlink_ = 0, blinkEnd_ = -1;
  qint64 nextWave_ = -1, waveEnd_ = -1;
};

}  // namespace speech
