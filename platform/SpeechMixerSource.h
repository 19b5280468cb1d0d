// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The speech engine's source in the mixer. Private to platform.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/AudioOutput.h"
#include "platform/SpeechChannel.h"

namespace platform::speaking {

// The mixer's side: plays the queue, leaves notes of what was heard.
class Voice final : public AudioSource {
 public:
  Voice(std::shared_ptr<Channel> channel, const AudioOutput& out) : channel_(std::move(channel)), out_(out) {}

  bool busy() const override;

  void mix(float* out, int frames) override;

 private:
  template <typename NoteFn>
  void finishFront(NoteFn& note, std::int64_t& pause);

  // Loudness to mouth opening: espeak's vowels sit around an RMS of 0.1-0.2.
  static double mouthLevel(double meanSquare);

  std::shared_ptr<Channel> channel_;
  const AudioOutput& out_;
  // Playback, touched by the mixer only (busy() reads the pause).
  Utterance* last_ = &channel_->head;  // the last text heard to its end
  Utterance* at_ = nullptr;            // the text being heard
  std::size_t offset_ = 0;             // frames of it heard
  Block* block_ = nullptr;             // the block of the next frame, once begun
  std::size_t inBlock_ = 0;
  std::size_t nextMark_ = 0;            // first mark not yet passed
  std::atomic<std::int64_t> pause_{0};  // frames of silence still owed before the next text
  double mouthSum_ = 0.0;
  int mouthCount_ = 0;
};

}  // namespace platform::speaking
