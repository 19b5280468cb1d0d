// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The system's random generator.
#include "speech/Timing.h"

#include <QRandomGenerator>

namespace speech {

namespace {

class SystemRandom : public Random {
 public:
  int bounded(int lo, int hi) override { return int(QRandomGenerator::global()->bounded(lo, hi)); }
};

}  // namespace

Random& systemRandom() {
  static SystemRandom random;
  return random;
}

}  // namespace speech
