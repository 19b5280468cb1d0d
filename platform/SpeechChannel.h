// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The speech engine's parts (SpeechEngine.cpp): what the engine's thread, the
// espeak-ng worker (SpeechWorker) and the mixer source (SpeechMixerSource)
// share, a text's samples and the notes of what was heard. Private to platform.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/SpeechText.h"

namespace platform::speaking {

// Samples of a text, in blocks that never move once written, so that the
// mixer reads them while the worker writes more.
struct Block {
  static constexpr std::size_t kFrames = 8192;
  float samples[kFrames];
  std::atomic<Block*> next{nullptr};
};

// One text on its way from speak() to the ear. `id` and `words` are fixed at
// speak(). The worker alone writes the samples and marks and publishes them
// through the counts; the mixer reads up to the counts. Nothing here takes a
// lock, so the mixer never waits for the thread that writes.
struct Utterance {
  int id = 0;
  std::vector<WordSpan> words;
  struct Mark {
    std::int64_t frame;
    int word;  // index into words
  };
  // One slot per word: a word is marked at most once, in order.
  std::vector<Mark> marks;
  std::atomic<std::size_t> markCount{0};
  std::atomic<Block*> first{nullptr};
  std::atomic<std::size_t> frames{0};     // mono, AudioOutput::kSampleRate
  std::atomic<bool> done{false};          // no more samples or marks will come
  std::atomic<Utterance*> next{nullptr};  // the text spoken after this one

  // The worker's side.
  std::vector<std::unique_ptr<Block>> blocks;
  void append(const float* data, std::size_t n) {
    std::size_t total = frames.load(std::memory_order_relaxed);
    while (n > 0) {
      if (total == blocks.size() * Block::kFrames) {  // every block is full
        auto block = std::make_unique<Block>();
        if (blocks.empty()) {
          first.store(block.get(), std::memory_order_release);
        } else {
          blocks.back()->next.store(block.get(), std::memory_order_release);
        }
        blocks.push_back(std::move(block));
      }
      const std::size_t used = total % Block::kFrames;
      const std::size_t k = std::min(n, Block::kFrames - used);
      std::copy(data, data + k, blocks.back()->samples + used);
      data += k;
      n -= k;
      total += k;
    }
    frames.store(total, std::memory_order_release);
  }
  void mark(std::int64_t frame, int word) {
    const std::size_t k = markCount.load(std::memory_order_relaxed);
    if (k >= marks.size()) return;
    marks[k] = {frame, word};
    markCount.store(k + 1, std::memory_order_release);
  }
};

// What the mixer tells the engine's thread, in the order it was heard.
struct Note {
  enum Kind { Started, Word, Mouth, Finished, AllFinished } kind;
  int id = 0;
  int position = 0;
  int length = 0;
  double level = 0.0;
};

// Notes from the mixer to the engine's thread: one writer, one reader, no lock.
class NoteRing {
 public:
  static constexpr std::size_t kSize = 8192;
  std::size_t room() const {
    return kSize - (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire));
  }
  // The mixer: only after room() said there is room.
  void push(const Note& n) {
    const std::size_t h = head_.load(std::memory_order_relaxed);
    notes_[h % kSize] = n;
    head_.store(h + 1, std::memory_order_release);
  }
  bool empty() const { return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire); }
  // The engine's thread.
  void takeAll(std::vector<Note>& into) {
    const std::size_t h = head_.load(std::memory_order_acquire);
    std::size_t t = tail_.load(std::memory_order_relaxed);
    for (; t != h; ++t) into.push_back(notes_[t % kSize]);
    tail_.store(t, std::memory_order_release);
  }

 private:
  std::array<Note, kSize> notes_{};
  std::atomic<std::size_t> head_{0};
  std::atomic<std::size_t> tail_{0};
};

// The state shared by the engine (its own thread), the worker and the mixer.
struct Channel {
  std::atomic<bool> closed{false};
  // The texts in speaking order, a list that the engine's thread extends and
  // the mixer walks; `head` stands before the first text, as if heard.
  Utterance head;
  std::atomic<std::int64_t> queued{0};  // texts put on the list
  std::atomic<std::int64_t> heard{0};   // texts the mixer has finished

  // For a mixer without a device only, which waits for the worker.
  std::mutex dataMutex;
  std::condition_variable dataArrived;
  void arrived() {
    { std::lock_guard lock(dataMutex); }
    dataArrived.notify_all();
  }

  NoteRing notes;
  std::atomic<bool> wakePending{false};
  int wakeFd = -1;  // an eventfd the engine's thread watches for notes
  Channel() {
    head.done = true;
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  }
  ~Channel() {
    if (wakeFd >= 0) ::close(wakeFd);
  }
  // The mixer: asks the engine's thread to take the notes. A write to an
  // eventfd takes no lock that thread could hold.
  void wake() {
    if (wakePending.exchange(true)) return;
    const std::uint64_t one = 1;
    const ssize_t written = wakeFd >= 0 ? ::write(wakeFd, &one, sizeof one) : 0;
    (void)written;  // cannot fail short of a full counter, which is awake anyway
  }
};

}  // namespace platform::speaking
