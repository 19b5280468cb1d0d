// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The schedule of the character's breaths, blinks and waves.
#include "speech/IdleSchedule.h"

#include <cmath>
#include <numbers>

namespace speech {

IdleSchedule::IdleSchedule(Random& random) : random_(random) {
  // A blink that starts with a step of the breath costs no picture of its own.
  nextBlink_ = nextBreathStep(random_.bounded(1500, 4000) - 1);
}

void IdleSchedule::setTalking(bool talking, qint64 now) {
  if (talking && !talking_) nextWave_ = now + random_.bounded(300, 1200);
  if (!talking) nextWave_ = -1;
  talking_ = talking;
}

IdleSchedule::Look IdleSchedule::advance(qint64 now) {
  if (blinkEnd_ >= 0 && now >= blinkEnd_) blinkEnd_ = -1;
  if (blinkEnd_ < 0 && now >= nextBlink_) {
    blinkEnd_ = now + kBlinkMs;
    // Now and then a quick second blink.
    nextBlink_ = random_.bounded(0, 5) == 0 ? now + 320 : nextBreathStep(now + random_.bounded(2500, 6000) - 1);
  }
  if (waveEnd_ >= 0 && now >= waveEnd_) {
    waveEnd_ = -1;
    nextWave_ = talking_ ? now + random_.bounded(3500, 7000) : -1;
  }
  if (waveEnd_ < 0 && talking_ && nextWave_ >= 0 && now >= nextWave_) waveEnd_ = now + kWaveMs;

  // Breathing: the figure sinks by up to 2 pixels and rises again.
  return {blinkEnd_ >= 0 ? Eyes::Closed : Eyes::Open, waveEnd_ >= 0 ? Arm::Wave : Arm::Rest,
          qRound(1 + std::sin(2 * std::numbers::pi * double(now % kBreathMs) / kBreathMs))};
}

qint64 IdleSchedule::nextBreathStep(qint64 now) {
  // The breath's offset steps where the sine crosses -1/2 and +1/2: at 1/12,
  // 5/12, 7/12 and 11/12 of the breath.
  // Each step is taken at the first whole millisecond past its crossing.
  auto step = [](int twelfths) { return (qint64(kBreathMs) * twelfths + 11) / 12; };
  const qint64 phase = now % kBreathMs;
  for (int twelfths : {1, 5, 7, 11}) {
    const qint64 at = now - phase + step(twelfths);
    if (at > now) return at;
  }
  return now - phase + kBreathMs + step(1);
}

qint64 IdleSchedule::nextChange(qint64 now) const {
  qint64 next = nextBreathStep(now);
  for (qint64 t : {blinkEnd_ >= 0 ? blinkEnd_ : nextBlink_, waveEnd_ >= 0 ? waveEnd_ : (talking_ ? nextWave_ : -1)}) {
    if (t > now && t < next) next = t;
  }
  return next;
}

}  // namespace speech
