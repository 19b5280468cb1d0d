// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Time and chance for the speech layer. The character's animations, the
// balloon's lingering and the silent voice's pace read the time and make their
// timers through a timing::Clock, and draw their random pauses from a Random,
// so that tests can run them on timing::VirtualClock, which moves only when
// told. In the game the clock is platform's, the real one.
#pragma once

#include "platform/SystemClock.h"
#include "timing/Clock.h"

namespace speech {

class Random {
 public:
  virtual ~Random() = default;
  // A whole number from `lo` up to but not including `hi`, each equally likely.
  virtual int bounded(int lo, int hi) = 0;
};

// Qt's global generator, seeded by the system.
Random& systemRandom();

// What the speech layer's objects take: neither is owned, and both must
// outlive them.
struct Timing {
  timing::Clock* clock = &platform::systemClock();
  Random* random = &systemRandom();
};

}  // namespace speech
