// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Chance for the speech layer's tests: the same draws on every run.
#pragma once

#include <QRandomGenerator>

#include "speech/Timing.h"

// Qt's generator with a fixed seed.
class SeededRandom : public speech::Random {
 public:
  explicit SeededRandom(quint32 seed = 1) : generator_(seed) {}
  int bounded(int lo, int hi) override { return int(generator_.bounded(lo, hi)); }

 private:
  QRandomGenerator generator_;
};
