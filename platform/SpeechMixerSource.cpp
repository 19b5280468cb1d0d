// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SpeechMixerSource.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace platform::speaking {

namespace {

constexpr int kPauseFrames = AudioOutput::kSampleRate * 150 / 1000;  // between texts
constexpr int kMouthFrames = AudioOutput::kSampleRate * 30 / 1000;   // one mouth reading
// How long a render() caller waits for the voice before leaving a gap.
constexpr auto kRenderWait = std::chrono::seconds(2);

}  // namespace

bool Voice::busy() const {
  const Channel& ch = *channel_;
  return !ch.closed.load() &&
         (ch.queued.load() != ch.heard.load() || pause_.load(std::memory_order_relaxed) > 0 || !ch.notes.empty());
}

void Voice::mix(float* out, int frames) {
  Channel& ch = *channel_;
  // Room for the notes of this call: the engine's thread only makes more.
  std::size_t room = ch.notes.room();
  auto note = [&](const Note& n) {
    ch.notes.push(n);
    --room;
  };
  std::int64_t pause = pause_.load(std::memory_order_relaxed);
  int done = 0;
  while (done < frames && !ch.closed.load(std::memory_order_acquire)) {
    if (!at_) {
      Utterance* next = last_->next.load(std::memory_order_acquire);
      if (!next) {
        pause = std::max<std::int64_t>(0, pause - (frames - done));
        break;
      }
      if (pause > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(pause, frames - done));
        pause -= n;
        done += n;
        continue;
      }
      if (room < 1) break;
      at_ = next;
      offset_ = 0;
      inBlock_ = 0;
      block_ = nullptr;
      nextMark_ = 0;
      mouthSum_ = 0.0;
      mouthCount_ = 0;
      note({Note::Started, at_->id});
    }
    Utterance& u = *at_;
    // Every note this text can still leave, and its end.
    const std::size_t need = u.words.size() + 4;
    const bool complete = u.done.load(std::memory_order_acquire);
    const std::size_t have = u.frames.load(std::memory_order_acquire);
    if (have == offset_) {
      if (complete) {
        if (room < need) break;
        finishFront(note, pause);
        continue;
      }
      if (out_.isRealTime()) break;  // not made yet: a gap rather than a late buffer
      std::unique_lock lock(ch.dataMutex);
      if (!ch.dataArrived.wait_for(lock, kRenderWait,
                                   [&] { return ch.closed.load() || u.done.load() || u.frames.load() > have; })) {
        break;
      }
      continue;
    }
    const std::size_t marks = u.markCount.load(std::memory_order_acquire);
    const int n = static_cast<int>(std::min<std::size_t>(have - offset_, frames - done));
    float* dst = out + static_cast<std::ptrdiff_t>(done) * AudioOutput::kChannels;
    int i = 0;
    for (; i < n && room >= need; ++i) {
      if (!block_) {
        block_ = u.first.load(std::memory_order_acquire);
      } else if (inBlock_ == Block::kFrames) {
        block_ = block_->next.load(std::memory_order_acquire);
        inBlock_ = 0;
      }
      const auto frame = static_cast<std::int64_t>(offset_);
      while (nextMark_ < marks && u.marks[nextMark_].frame <= frame) {
        const WordSpan& w = u.words[u.marks[nextMark_].word];
        note({Note::Word, u.id, w.position, w.length});
        ++nextMark_;
      }
      const float v = block_->samples[inBlock_++];
      ++offset_;
      for (int c = 0; c < AudioOutput::kChannels; ++c) dst[i * AudioOutput::kChannels + c] += v;
      mouthSum_ += static_cast<double>(v) * v;
      if (++mouthCount_ == kMouthFrames) {
        note({Note::Mouth, u.id, 0, 0, mouthLevel(mouthSum_ / mouthCount_)});
        mouthSum_ = 0.0;
        mouthCount_ = 0;
      }
    }
    done += i;
    if (i < n) break;  // the engine's thread has not taken its notes for minutes
  }
  pause_.store(pause, std::memory_order_relaxed);
  if (!ch.notes.empty()) ch.wake();
}

template <typename NoteFn>
void Voice::finishFront(NoteFn& note, std::int64_t& pause) {
  Channel& ch = *channel_;
  Utterance& u = *at_;
  // Marks the audio never reached (a word at the very end) still count.
  const std::size_t marks = u.markCount.load(std::memory_order_acquire);
  while (nextMark_ < marks) {
    const WordSpan& w = u.words[u.marks[nextMark_++].word];
    note({Note::Word, u.id, w.position, w.length});
  }
  if (offset_ > 0) {
    note({Note::Mouth, u.id, 0, 0, 0.0});
    pause = kPauseFrames;
  }
  last_ = at_;
  at_ = nullptr;
  note({Note::Finished, u.id});
  ch.heard.fetch_add(1);
  if (!last_->next.load(std::memory_order_acquire)) note({Note::AllFinished});
}

double Voice::mouthLevel(double meanSquare) {
  const double rms = std::sqrt(meanSquare);
  return std::clamp(rms / 0.15, 0.0, 1.0);
}

}  // namespace platform::speaking
