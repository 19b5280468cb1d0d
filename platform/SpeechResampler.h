// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The speech engine's resampler: espeak-ng's samples at the mixer's rate.
// Private to platform.
#pragma once

#include <memory>
#include <vector>

#include <samplerate.h>

namespace platform::speaking {

// Turns espeak's 16-bit samples at its own rate into floats at the mixer's
// rate with libsamplerate's band-limited sinc converter, so that nothing of the
// speech is mirrored above the voice's own band. One per text, so each text is
// resampled alone; the output keeps the input's timing (no delay to make up).
class Resampler {
 public:
  Resampler(int inRate, int outRate);

  void push(const short* wav, int n, std::vector<float>& dest);
  void finish(std::vector<float>& dest);

 private:
  struct Delete {
    void operator()(SRC_STATE* s) const;
  };
  static SRC_STATE* newState();

  void process(std::vector<float>& dest, bool last);

  double ratio_;
  std::unique_ptr<SRC_STATE, Delete> state_;
  std::vector<float> input_;
};

}  // namespace platform::speaking
