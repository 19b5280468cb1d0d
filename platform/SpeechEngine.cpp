// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The voice: espeak-ng on one worker thread, heard through the mixer.
#include "platform/SpeechEngine.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/AudioOutput.h"
#include "knowledge/Cp1252.h"
#include "platform/EspeakVoice.h"
#include "platform/LateLibraries.h"
#include "platform/SpeechText.h"

namespace platform {

namespace {

// espeak-ng and libsamplerate, once the worker has found both.
const EspeakLibrary& es() { return *espeakLibrary(); }
const SamplerateLibrary& sr() { return *samplerateLibrary(); }

constexpr int kPauseFrames = AudioOutput::kSampleRate * 150 / 1000;  // between texts
constexpr int kMouthFrames = AudioOutput::kSampleRate * 30 / 1000;   // one mouth reading
// How long a render() caller waits for the voice before leaving a gap.
constexpr auto kRenderWait = std::chrono::seconds(2);

// One text on its way from speak() to the ear. `text` and `words` are fixed at
// speak(); the rest is filled by the worker under Channel::mutex.
struct Utterance {
  int id = 0;
  std::vector<WordSpan> words;
  std::vector<float> samples;  // mono, AudioOutput::kSampleRate
  struct Mark {
    std::int64_t frame;
    int word;  // index into words
  };
  std::vector<Mark> marks;  // in frame order
  bool done = false;        // no more samples or marks will come
};

// What the mixer tells the engine's thread, in the order it was heard.
struct Note {
  enum Kind { Started, Word, Mouth, Finished, AllFinished } kind;
  int id = 0;
  int position = 0;
  int length = 0;
  double level = 0.0;
};

// The state shared by the engine (its own thread), the worker and the mixer.
struct Channel {
  std::mutex mutex;
  std::condition_variable dataArrived;
  bool closed = false;
  std::deque<std::shared_ptr<Utterance>> queue;  // front: being heard or next

  // Playback, advanced by the mixer.
  bool frontStarted = false;
  std::size_t offset = 0;    // frames of the front text heard
  std::size_t nextMark = 0;  // first mark of the front text not yet passed
  std::int64_t pause = 0;    // frames of silence still owed before the next text
  double mouthSum = 0.0;
  int mouthCount = 0;

  std::vector<Note> notes;
  bool wakePending = false;
  std::function<void()> wake;  // asks the engine's thread to deliver notes
};

// ---------------------------------------------------------------------------
// The worker: the only thread that calls espeak-ng, shared by every engine
// (espeak-ng is one global instance and does not start again reliably once
// terminated). It starts with the first engine and ends with the process.

// Turns espeak's 16-bit samples at its own rate into floats at the mixer's
// rate with libsamplerate's band-limited sinc converter, so that nothing of the
// speech is mirrored above the voice's own band. One per text, so each text is
// resampled alone; the output keeps the input's timing (no delay to make up).
class Resampler {
 public:
  Resampler(int inRate, int outRate) : ratio_(static_cast<double>(outRate) / inRate), state_(newState()) {}

  void push(const short* wav, int n, std::vector<float>& dest) {
    input_.resize(static_cast<std::size_t>(n));
    sr().src_short_to_float_array(wav, input_.data(), n);
    process(dest, false);
  }
  void finish(std::vector<float>& dest) {
    input_.clear();
    process(dest, true);
  }

 private:
  struct Delete {
    void operator()(SRC_STATE* s) const { sr().src_delete(s); }
  };
  static SRC_STATE* newState() {
    int error = 0;
    // Not expected to fail (only for want of memory); the text is then silent.
    return sr().src_new(SRC_SINC_MEDIUM_QUALITY, 1, &error);
  }

  void process(std::vector<float>& dest, bool last) {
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

  double ratio_;
  std::unique_ptr<SRC_STATE, Delete> state_;
  std::vector<float> input_;
};

class Worker {
 public:
  struct Job {
    std::shared_ptr<Channel> channel;
    std::shared_ptr<Utterance> utterance;
    VoiceSettings voice;
    std::string utf8;
  };

  static Worker& instance() {
    // Stopped and joined when the process ends (static destruction).
    static Worker worker;
    return worker;
  }

  void post(Job job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  Worker() : thread_([this] { run(); }) {}

  // Per text, while espeak-ng works on it.
  struct Context {
    Worker* worker;
    Job* job;
    Resampler resampler;
    int lastWord = -1;
  };

  void run() {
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
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      speakOne(job);
      lock.lock();
    }
  }

  bool cancelled(const Job& job) {
    std::lock_guard lock(job.channel->mutex);
    return job.channel->closed;
  }
  bool stopping() {
    std::lock_guard lock(mutex_);
    return stop_;
  }

  void speakOne(Job& job) {
    Channel& ch = *job.channel;
    Utterance& u = *job.utterance;
    const bool blank = std::all_of(job.utf8.begin(), job.utf8.end(),
                                   [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    if (!blank && !cancelled(job)) {
      if (ready_) {
        applyVoice(job.voice);
        Context ctx{this, &job, Resampler(rate_, AudioOutput::kSampleRate)};
        es().espeak_Synth(job.utf8.c_str(), job.utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &ctx);
        std::vector<float> tail;
        ctx.resampler.finish(tail);
        std::lock_guard lock(ch.mutex);
        u.samples.insert(u.samples.end(), tail.begin(), tail.end());
      } else {
        standIn(job);
      }
    }
    {
      std::lock_guard lock(ch.mutex);
      u.done = true;
    }
    ch.dataArrived.notify_all();
  }

  // Without a voice: silence of a short nominal length, the words spread over it.
  static void standIn(Job& job) {
    Utterance& u = *job.utterance;
    const std::size_t chars = job.utf8.size();
    const std::int64_t frames =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(chars) * AudioOutput::kSampleRate * 30 / 1000,
                                 AudioOutput::kSampleRate / 10, AudioOutput::kSampleRate * 3);
    std::lock_guard lock(job.channel->mutex);
    u.samples.assign(static_cast<std::size_t>(frames), 0.0f);
    const auto n = static_cast<std::int64_t>(u.words.size());
    for (std::int64_t i = 0; i < n; ++i) u.marks.push_back({i * frames / n, static_cast<int>(i)});
  }

  void applyVoice(const VoiceSettings& v) {
    if (haveVoice_ && v.voice == voice_.voice && v.rate == voice_.rate && v.pitch == voice_.pitch &&
        v.range == voice_.range && v.volume == voice_.volume) {
      return;
    }
    if (!haveVoice_ || v.voice != voice_.voice) selectVoice(v.voice);
    es().espeak_SetParameter(espeakRATE, std::clamp(v.rate, 80, 450), 0);
    es().espeak_SetParameter(espeakPITCH, std::clamp(v.pitch, 0, 100), 0);
    es().espeak_SetParameter(espeakRANGE, std::clamp(v.range, 0, 100), 0);
    es().espeak_SetParameter(espeakVOLUME, std::clamp(v.volume, 0, 200), 0);
    voice_ = v;
    haveVoice_ = true;
  }

  static void selectVoice(const std::string& name) {
    if (!selectEspeakVoice(name)) selectEspeakVoice("en-us");
  }

  static int synthCallback(short* wav, int numSamples, espeak_EVENT* events) {
    auto* ctx = static_cast<Context*>(events ? events->user_data : nullptr);
    if (!ctx) return 0;
    Job& job = *ctx->job;
    Channel& ch = *job.channel;
    Utterance& u = *job.utterance;
    std::vector<float> fresh;
    if (wav && numSamples > 0) ctx->resampler.push(wav, numSamples, fresh);
    bool abort = false;
    {
      std::lock_guard lock(ch.mutex);
      abort = ch.closed;
      for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type != espeakEVENT_WORD || e->text_position <= 0) continue;
        const int word = wordAtOrAfter(u.words, e->text_position - 1);
        if (word < 0 || word <= ctx->lastWord) continue;
        ctx->lastWord = word;
        const std::int64_t frame = static_cast<std::int64_t>(e->sample) * AudioOutput::kSampleRate / ctx->worker->rate_;
        const std::int64_t floor = u.marks.empty() ? 0 : u.marks.back().frame;
        u.marks.push_back({std::max(frame, floor), word});
      }
      u.samples.insert(u.samples.end(), fresh.begin(), fresh.end());
    }
    ch.dataArrived.notify_all();
    return (abort || ctx->worker->stopping()) ? 1 : 0;
  }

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

// ---------------------------------------------------------------------------
// The mixer's side: plays the queue, leaves notes of what was heard.

class Voice final : public AudioSource {
 public:
  Voice(std::shared_ptr<Channel> channel, const AudioOutput& out) : channel_(std::move(channel)), out_(out) {}

  bool busy() const override {
    std::lock_guard lock(channel_->mutex);
    return !channel_->closed && (!channel_->queue.empty() || channel_->pause > 0 || !channel_->notes.empty());
  }

  void mix(float* out, int frames) override {
    Channel& ch = *channel_;
    std::unique_lock lock(ch.mutex);
    int done = 0;
    while (done < frames && !ch.closed) {
      if (ch.queue.empty()) {
        ch.pause = std::max<std::int64_t>(0, ch.pause - (frames - done));
        break;
      }
      if (ch.pause > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(ch.pause, frames - done));
        ch.pause -= n;
        done += n;
        continue;
      }
      Utterance& u = *ch.queue.front();
      if (!ch.frontStarted) {
        ch.frontStarted = true;
        ch.offset = 0;
        ch.nextMark = 0;
        ch.mouthSum = 0.0;
        ch.mouthCount = 0;
        ch.notes.push_back({Note::Started, u.id});
      }
      const std::size_t available = u.samples.size() - ch.offset;
      if (available == 0) {
        if (u.done) {
          finishFront(ch);
          continue;
        }
        if (out_.isRealTime()) break;  // not made yet: a gap rather than a stall
        const std::size_t have = u.samples.size();
        if (!ch.dataArrived.wait_for(lock, kRenderWait,
                                     [&] { return ch.closed || u.done || u.samples.size() > have; })) {
          break;
        }
        continue;
      }
      const int n = static_cast<int>(std::min<std::size_t>(available, frames - done));
      float* dst = out + static_cast<std::ptrdiff_t>(done) * AudioOutput::kChannels;
      for (int i = 0; i < n; ++i) {
        const auto frame = static_cast<std::int64_t>(ch.offset) + i;
        while (ch.nextMark < u.marks.size() && u.marks[ch.nextMark].frame <= frame) {
          const WordSpan& w = u.words[u.marks[ch.nextMark].word];
          ch.notes.push_back({Note::Word, u.id, w.position, w.length});
          ++ch.nextMark;
        }
        const float v = u.samples[ch.offset + i];
        for (int c = 0; c < AudioOutput::kChannels; ++c) dst[i * AudioOutput::kChannels + c] += v;
        ch.mouthSum += static_cast<double>(v) * v;
        if (++ch.mouthCount == kMouthFrames) {
          ch.notes.push_back({Note::Mouth, u.id, 0, 0, mouthLevel(ch.mouthSum / ch.mouthCount)});
          ch.mouthSum = 0.0;
          ch.mouthCount = 0;
        }
      }
      ch.offset += n;
      done += n;
    }
    if (!ch.notes.empty() && !ch.wakePending && ch.wake) {
      ch.wakePending = true;
      ch.wake();
    }
  }

 private:
  static void finishFront(Channel& ch) {
    Utterance& u = *ch.queue.front();
    // Marks the audio never reached (a word at the very end) still count.
    while (ch.nextMark < u.marks.size()) {
      const WordSpan& w = u.words[u.marks[ch.nextMark++].word];
      ch.notes.push_back({Note::Word, u.id, w.position, w.length});
    }
    if (!u.samples.empty()) {
      ch.notes.push_back({Note::Mouth, u.id, 0, 0, 0.0});
      ch.pause = kPauseFrames;
    }
    ch.notes.push_back({Note::Finished, u.id});
    ch.queue.pop_front();
    ch.frontStarted = false;
    if (ch.queue.empty()) ch.notes.push_back({Note::AllFinished});
  }

  // Loudness to mouth opening: espeak's vowels sit around an RMS of 0.1-0.2.
  static double mouthLevel(double meanSquare) {
    const double rms = std::sqrt(meanSquare);
    return std::clamp(rms / 0.15, 0.0, 1.0);
  }

  std::shared_ptr<Channel> channel_;
  const AudioOutput& out_;
};

}  // namespace

// ---------------------------------------------------------------------------

struct SpeechEngine::Impl {
  AudioOutput& out;
  std::shared_ptr<Channel> channel = std::make_shared<Channel>();
  Voice voice{channel, out};
  VoiceSettings settings;
  int lastId = 0;
  int pending = 0;               // spoken and not yet finished
  std::map<int, QString> texts;  // by id, until finished

  explicit Impl(AudioOutput& o) : out(o) {}
  void deliver(SpeechEngine* q);
};

SpeechEngine::SpeechEngine(AudioOutput& out, QObject* parent) : QObject(parent), d_(std::make_unique<Impl>(out)) {
  d_->channel->wake = [this] {
    QMetaObject::invokeMethod(
        this, [this] { d_->deliver(this); }, Qt::QueuedConnection);
  };
  Worker::instance();  // starts espeak-ng now rather than at the first text
  out.addSource(&d_->voice);
}

SpeechEngine::~SpeechEngine() {
  {
    std::lock_guard lock(d_->channel->mutex);
    d_->channel->closed = true;
    d_->channel->queue.clear();
    d_->channel->wake = nullptr;
  }
  d_->channel->dataArrived.notify_all();
  d_->out.removeSource(&d_->voice);
}

void SpeechEngine::setVoice(const VoiceSettings& v) { d_->settings = v; }

int SpeechEngine::speak(const std::string& cp1252Text) {
  const int id = ++d_->lastId;
  std::string utf8 = knowledge::cp1252ToUtf8(cp1252Text);
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  auto u = std::make_shared<Utterance>();
  u->id = id;
  u->words = splitWords(text);
  d_->texts.emplace(id, text);
  ++d_->pending;
  {
    std::lock_guard lock(d_->channel->mutex);
    d_->channel->queue.push_back(u);
  }
  Worker::instance().post({d_->channel, u, d_->settings, std::move(utf8)});
  d_->out.wake();
  return id;
}

bool SpeechEngine::isSpeaking() const { return d_->pending > 0; }

// Runs on the engine's thread: turns the mixer's notes into signals.
void SpeechEngine::Impl::deliver(SpeechEngine* q) {
  std::vector<Note> notes;
  {
    std::lock_guard lock(channel->mutex);
    notes.swap(channel->notes);
    channel->wakePending = false;
  }
  QPointer<SpeechEngine> alive(q);
  for (const Note& n : notes) {
    if (!alive) return;  // a slot deleted us
    switch (n.kind) {
      case Note::Started: emit q->textStarted(n.id, texts[n.id]); break;
      case Note::Word: emit q->wordStarted(n.id, n.position, n.length); break;
      case Note::Mouth: emit q->mouthOpen(n.level); break;
      case Note::Finished:
        --pending;
        texts.erase(n.id);
        emit q->textFinished(n.id);
        break;
      case Note::AllFinished:
        if (pending == 0) emit q->allFinished();
        break;
    }
  }
}

std::string SpeechEngine::voiceForLanguageId(int languageId) {
  // Windows language identifiers to espeak-ng voices. Regional variants that
  // espeak-ng lacks take the nearest voice it has.
  // clang-format off
  static const std::map<int, const char*> voices = {
      {1033, "en-us"}, {2057, "en-gb"}, {3081, "en-gb"}, {4105, "en-us"}, {5129, "en-gb"},
      {6153, "en-gb"}, {7177, "en-gb"}, {8201, "en-029"}, {1031, "de"},  {2055, "de"},
      {3079, "de"},    {4103, "de"},    {5127, "de"},     {1036, "fr"},  {2060, "fr-be"},
      {3084, "fr"},    {4108, "fr-ch"}, {5132, "fr"},     {1034, "es"},  {3082, "es"},
      {2058, "es-419"}, {1040, "it"},   {2064, "it"},     {1043, "nl"},  {2067, "nl"},
      {1046, "pt-br"}, {2070, "pt"},    {1049, "ru"},     {1041, "ja"},  {2052, "cmn"},
      {1028, "cmn"},   {4100, "cmn"},   {3076, "yue"},    {1042, "ko"},  {1053, "sv"},
      {1030, "da"},    {1044, "nb"},    {1035, "fi"},     {1045, "pl"},  {1029, "cs"},
      {1038, "hu"},    {1032, "el"},    {1055, "tr"},     {1037, "he"},  {1025, "ar"},
      {1027, "ca"},    {1069, "eu"},    {1051, "sk"},     {1060, "sl"},  {1050, "hr"},
      {1048, "ro"},    {1026, "bg"},    {1058, "uk"},     {1066, "vi"},  {1057, "id"},
      {1081, "hi"},    {1061, "et"},    {1062, "lv"},     {1063, "lt"},  {1039, "is"},
      {1071, "mk"},    {1086, "ms"},    {1089, "sw"},     {1078, "af"},  {1106, "cy"},
  };
  // clang-format on
  const auto it = voices.find(languageId);
  return it == voices.end() ? "en-us" : it->second;
}

}  // namespace platform
