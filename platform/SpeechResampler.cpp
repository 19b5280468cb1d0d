// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SpeechResampler.h"

#include "platform/LateLibraries.h"

namespace platform::speaking {

namespace {

// libsamplerate, once the worker has found it.
const SamplerateLibrary& sr() { return *samplerateLibrary(); }

}  // namespace

Resampler::Resampler(int inRate, int outRate) : ratio_(static_cast<double>(outRate) / inRate), state_(newState()) {}

void Resampler::push(const short* wav, int n, std::vector<float>& dest) {
  input_.resize(static_cast<std::size_t>(n));
  sr().src_short_to_float_array(wav, input_.data(), n);
  process(dest, false);
}

void Resampler::finish(std::vector<float>& dest) {
  input_.clear();
  process(dest, true);
}

void Resampler::Delete::operator()(SRC_STATE* s) const { sr().src_delete(s); }

SRC_STATE* Resampler::newState() {
  int error = 0;
  // Not expected to fail (only for want of memory); the text is then silent.
  return sr().src_new(SRC_SINC_MEDIUM_QUALITY, 1, &error);
}

void Resampler::process(std::vector<float>& dest, bool last) {
  if (!state_) return;
  SRC_DATA data{};
  data.data_in = input_.data();
  data.input_frames = static_cast<long>(input_.size());
  data.src_ratio = ratio_;
  data.end_of_input = last ? 1 : 0;
  for (;;) {
    const std::size_t room = static_cast<std::size_t>(data.input_frames * ratio_) + 256;
    const std::size_t at = dest.size();
    dest.resize(at + room);
    data.data_out = dest.data() + at;
    data.output_frames = static_cast<long>(room);
    if (sr().src_process(state_.get(), &data) != 0) {
      dest.resize(at);
      return;
    }
    dest.resize(at + static_cast<std::size_t>(data.output_frames_gen));
    data.data_in += data.input_frames_used;
    data.input_frames -= data.input_frames_used;
    // Done when the input is used up and, at the end, the filter's tail is out.
    if (data.input_frames == 0 && (!last || data.output_frames_gen == 0)) return;
  }
}

}  // namespace platform::speaking
