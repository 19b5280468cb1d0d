// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The voice: espeak-ng on one worker thread, heard through the mixer.
#include "platform/SpeechEngine.h"

#include <QPointer>
#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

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
    std::int64_t lastMark = 0;  // marks never go back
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

  static bool cancelled(const Job& job) { return job.channel->closed.load(std::memory_order_acquire); }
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
        u.append(tail.data(), tail.size());
      } else {
        standIn(job);
      }
    }
    u.done.store(true, std::memory_order_release);
    ch.arrived();
  }

  // Without a voice: silence of a short nominal length, the words spread over it.
  static void standIn(Job& job) {
    Utterance& u = *job.utterance;
    const std::size_t chars = job.utf8.size();
    const std::int64_t frames =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(chars) * AudioOutput::kSampleRate * 30 / 1000,
                                 AudioOutput::kSampleRate / 10, AudioOutput::kSampleRate * 3);
    const auto n = static_cast<std::int64_t>(u.words.size());
    for (std::int64_t i = 0; i < n; ++i) u.mark(i * frames / n, static_cast<int>(i));
    const std::vector<float> silence(static_cast<std::size_t>(frames), 0.0f);
    u.append(silence.data(), silence.size());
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
    for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
      if (e->type != espeakEVENT_WORD || e->text_position <= 0) continue;
      const int word = wordAtOrAfter(u.words, e->text_position - 1);
      if (word < 0 || word <= ctx->lastWord) continue;
      ctx->lastWord = word;
      const std::int64_t frame = static_cast<std::int64_t>(e->sample) * AudioOutput::kSampleRate / ctx->worker->rate_;
      ctx->lastMark = std::max(frame, ctx->lastMark);
      u.mark(ctx->lastMark, word);
    }
    u.append(fresh.data(), fresh.size());
    ch.arrived();
    return (cancelled(job) || ctx->worker->stopping()) ? 1 : 0;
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
    const Channel& ch = *channel_;
    return !ch.closed.load() &&
           (ch.queued.load() != ch.heard.load() || pause_.load(std::memory_order_relaxed) > 0 || !ch.notes.empty());
  }

  void mix(float* out, int frames) override {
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

 private:
  template <typename NoteFn>
  void finishFront(NoteFn& note, std::int64_t& pause) {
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

  // Loudness to mouth opening: espeak's vowels sit around an RMS of 0.1-0.2.
  static double mouthLevel(double meanSquare) {
    const double rms = std::sqrt(meanSquare);
    return std::clamp(rms / 0.15, 0.0, 1.0);
  }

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
  // The texts on the channel's list, in order, kept alive here until the mixer
  // has passed them: the last one heard stays, as the mixer looks for its next.
  std::deque<std::shared_ptr<Utterance>> listed;
  Utterance* tail = &channel->head;
  QSocketNotifier* notesWaiting = nullptr;

  explicit Impl(AudioOutput& o) : out(o) {}
  void deliver(SpeechEngine* q);
};

SpeechEngine::SpeechEngine(AudioOutput& out, QObject* parent) : QObject(parent), d_(std::make_unique<Impl>(out)) {
  if (d_->channel->wakeFd >= 0) {
    d_->notesWaiting = new QSocketNotifier(d_->channel->wakeFd, QSocketNotifier::Read, this);
    connect(d_->notesWaiting, &QSocketNotifier::activated, this, [this] { d_->deliver(this); });
  }
  Worker::instance();  // starts espeak-ng now rather than at the first text
  out.addSource(&d_->voice);
}

SpeechEngine::~SpeechEngine() {
  delete d_->notesWaiting;  // before the channel can close its eventfd
  d_->channel->closed.store(true);
  d_->channel->arrived();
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
  u->marks.resize(u->words.size());
  d_->texts.emplace(id, text);
  ++d_->pending;
  d_->listed.push_back(u);
  d_->channel->queued.fetch_add(1);
  d_->tail->next.store(u.get(), std::memory_order_release);
  d_->tail = u.get();
  Worker::instance().post({d_->channel, u, d_->settings, std::move(utf8)});
  d_->out.wake();
  return id;
}

bool SpeechEngine::isSpeaking() const { return d_->pending > 0; }

// Runs on the engine's thread: turns the mixer's notes into signals.
void SpeechEngine::Impl::deliver(SpeechEngine* q) {
  std::uint64_t count = 0;
  const ssize_t got = ::read(channel->wakeFd, &count, sizeof count);
  (void)got;  // nothing to read: the notes were taken at an earlier wake
  channel->wakePending.store(false);
  std::vector<Note> notes;
  channel->notes.takeAll(notes);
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
        // The mixer is done with the texts before this one.
        while (listed.size() > 1 && listed.front()->id < n.id) listed.pop_front();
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
