// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The speech engine's worker: the one thread that calls espeak-ng. Private to
// platform.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <espeak-ng/speak_lib.h>

#include "platform/SpeechChannel.h"
#include "platform/SpeechEngine.h"

namespace platform::speaking {

// The worker: the only thread that calls espeak-ng, shared by every engine
// (espeak-ng is one global instance and does not start again reliably once
// terminated). It starts with the first engine and ends with the process.
class Worker {
 public:
  struct Job {
    std::shared_ptr<Channel> channel;
    std::shared_ptr<Utterance> utterance;
    VoiceSettings voice;
    std::string utf8;
  };

  // Stopped and joined when the process ends (static destruction).
  static Worker& instance();

  void post(Job job);

  ~Worker();

 private:
  Worker();

  // Per text, while espeak-ng works on it.
  struct Context;

  void run();

  static bool cancelled(const Job& job) { return job.channel->closed.load(std::memory_order_acquire); }
  bool stopping();

  void speakOne(Job& job);

  // Without a voice: silence of a short nominal length, the words spread over it.
  static void standIn(Job& job);

  void applyVoice(const VoiceSettings& v);

  static void selectVoice(const std::string& name);

  static int synthCallback(short* wav, int numSamples, espeak_EVENT* events);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stop_ = false;
  // Touched only by the worker thread.
  bool ready_ = false;
  int rate_ = 22050;
  bool haveVoice_ = false;
  VoiceSettings voice_;
  std::thread thread_;  // last: starts once the members above exist
};

}  // namespace platform::speaking
