// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SpeechWorker.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/EspeakVoice.h"
#include "platform/LateLibraries.h"
#include "platform/SpeechResampler.h"

namespace platform::speaking {

namespace {

// espeak-ng, once the worker has found it.
const EspeakLibrary& es() { return *espeakLibrary(); }

}  // namespace

// Runs the one thread that uses espeak-ng. post() queues jobs under the mutex and wakes the
// thread. run() loads and initializes the libraries once, then takes jobs in order. speakOne()
// synthesizes each text synchronously, passing a per-text Context as user data. synthCallback()
// resamples each chunk, turns word events into marks and appends the audio to the utterance.
// Without a working voice, standIn() gives timed silence instead; either way each job ends with
// done set and its channel told.
Worker& Worker::instance() {
  static Worker worker;
  return worker;
}

void Worker::post(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

Worker::~Worker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

Worker::Worker() : thread_([this] { run(); }) {}

struct Worker::Context {
  Worker* worker;
  Job* job;
  Resampler resampler;
  int lastWord = -1;
  std::int64_t lastMark = 0;  // marks never go back
};

void Worker::run() {
  // Without either library, as without espeak-ng's data: no voice.
  const bool found = espeakLibrary() && samplerateLibrary();
  if (found) es().espeak_ng_InitializePath(nullptr);
  // An error context keeps espeak-ng from printing; failures only matter
  // as "no voice".
  espeak_ng_ERROR_CONTEXT context = nullptr;
  ready_ = found && es().espeak_ng_Initialize(&context) == ENS_OK &&
           es().espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) == ENS_OK;
  if (context) es().espeak_ng_ClearErrorContext(&context);
  if (ready_) {
    rate_ = es().espeak_ng_GetSampleRate();
    es().espeak_SetSynthCallback(&Worker::synthCallback);
  }

  std::unique_lock lock(mutex_);
  for (;;) {
    // The stop check comes before the queue, so jobs still queued at shutdown are never taken.
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (stop_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Unlocked while speaking, so post() can queue the next text without waiting for this one to
    // finish.
    lock.unlock();
    speakOne(job);
    lock.lock();
  }
}

bool Worker::stopping() {
  std::lock_guard lock(mutex_);
  return stop_;
}

void Worker::speakOne(Job& job) {
  Channel& ch = *job.channel;
  Utterance& u = *job.utterance;
  // A blank text skips synthesis but still gets done and arrived below, so listeners are not left
  // waiting.
  const bool blank = std::all_of(job.utf8.begin(), job.utf8.end(),
                                 [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  if (!blank && !cancelled(job)) {
    if (ready_) {
      applyVoice(job.voice);
      Context ctx{this, &job, Resampler(rate_, AudioOutput::kSampleRate)};
      // The size plus one counts the terminating null. ctx reaches synthCallback as each event's
      // user_data, and synchronous mode returns only after the last callback.
      es().espeak_Synth(job.utf8.c_str(), job.utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &ctx);
      std::vector<float> tail;
      // Flushes the filter's tail that push() held back.
      ctx.resampler.finish(tail);
      u.append(tail.data(), tail.size());
    } else {
      standIn(job);
    }
  }
  u.done.store(true, std::memory_order_release);
  ch.arrived();
}

void Worker::standIn(Job& job) {
  Utterance& u = *job.utterance;
  const std::size_t chars = job.utf8.size();
  // Thirty milliseconds per byte, kept between 0.1 s and 3 s: 20 bytes give 0.6 s, 2 bytes rise to
  // 0.1 s, 200 bytes fall to 3 s.
  const std::int64_t frames =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(chars) * AudioOutput::kSampleRate * 30 / 1000,
                               AudioOutput::kSampleRate / 10, AudioOutput::kSampleRate * 3);
  const auto n = static_cast<std::int64_t>(u.words.size());
  // Words are spread evenly: 4 words over 1 s are marked at 0, 0.25, 0.5 and 0.75 s. With no words
  // the loop never divides.
  for (std::int64_t i = 0; i < n; ++i) u.mark(i * frames / n, static_cast<int>(i));
  const std::vector<float> silence(static_cast<std::size_t>(frames), 0.0f);
  u.append(silence.data(), silence.size());
}

void Worker::applyVoice(const VoiceSettings& v) {
  if (haveVoice_ && v.voice == voice_.voice && v.rate == voice_.rate && v.pitch == voice_.pitch &&
      v.range == voice_.range && v.volume == voice_.volume) {
    return;
  }
  // The voice is re-selected only when its name changes; the parameters are reapplied after it
  // either way.
  if (!haveVoice_ || v.voice != voice_.voice) selectVoice(v.voice);
  es().espeak_SetParameter(espeakRATE, std::clamp(v.rate, 80, 450), 0);
  es().espeak_SetParameter(espeakPITCH, std::clamp(v.pitch, 0, 100), 0);
  es().espeak_SetParameter(espeakRANGE, std::clamp(v.range, 0, 100), 0);
  es().espeak_SetParameter(espeakVOLUME, std::clamp(v.volume, 0, 200), 0);
  voice_ = v;
  haveVoice_ = true;
}

void Worker::selectVoice(const std::string& name) {
  if (!selectEspeakVoice(name)) selectEspeakVoice("en-us");
}

int Worker::synthCallback(short* wav, int numSamples, espeak_EVENT* events) {
  // With no events or no context, synthesis is simply let go on.
  auto* ctx = static_cast<Context*>(events ? events->user_data : nullptr);
  if (!ctx) return 0;
  Job& job = *ctx->job;
  Channel& ch = *job.channel;
  Utterance& u = *job.utterance;
  std::vector<float> fresh;
  if (wav && numSamples > 0) ctx->resampler.push(wav, numSamples, fresh);
  for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
    if (e->type != espeakEVENT_WORD || e->text_position <= 0) continue;
    const int word = wordAtOrAfter(u.words, e->text_position - 1);
    // A word at or before the last one marked is skipped, so each word is marked at most once and
    // in order.
    if (word < 0 || word <= ctx->lastWord) continue;
    ctx->lastWord = word;
    // Converts espeak's sample index to mixer frames: at twice espeak's rate, sample 11025 becomes
    // frame 22050.
    const std::int64_t frame = static_cast<std::int64_t>(e->sample) * AudioOutput::kSampleRate / ctx->worker->rate_;
    ctx->lastMark = std::max(frame, ctx->lastMark);
    u.mark(ctx->lastMark, word);
  }
  u.append(fresh.data(), fresh.size());
  ch.arrived();
  // Returning 1 makes espeak-ng abandon the rest of the text.
  return (cancelled(job) || ctx->worker->stopping()) ? 1 : 0;
}

}  // namespace platform::speaking
