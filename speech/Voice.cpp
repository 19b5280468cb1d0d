// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The voice interface, its espeak-ng form and its silent form.
#include "speech/Voice.h"

#include <deque>
#include <vector>

#include <QPointer>

#include "knowledge/Cp1252.h"
#include "platform/SpeechEngine.h"

namespace speech {

// applied_ starts false, so the first call always reaches apply; after that, apply runs only when
// the parameters differ from the last ones applied.
void Voice::use(const VoiceParams& params) {
  if (applied_ && params == last_) return;
  applied_ = true;
  last_ = params;
  apply(params);
}

std::string Voice::languageFor(int languageId) const { return platform::SpeechEngine::voiceForLanguageId(languageId); }

namespace {

class EngineVoice : public Voice {
 public:
  // The engine's signals are passed on unchanged as this voice's own.
  explicit EngineVoice(platform::SpeechEngine* engine) : engine_(engine) {
    connect(engine, &platform::SpeechEngine::textStarted, this, &Voice::textStarted);
    connect(engine, &platform::SpeechEngine::wordStarted, this, &Voice::wordStarted);
    connect(engine, &platform::SpeechEngine::mouthOpen, this, &Voice::mouthOpen);
    connect(engine, &platform::SpeechEngine::textFinished, this, &Voice::textFinished);
    connect(engine, &platform::SpeechEngine::allFinished, this, &Voice::allFinished);
  }

  // engine_ is a QPointer: once the engine is destroyed, speak returns 0 and apply does nothing.
  int speak(const std::string& cp1252Text) override { return engine_ ? engine_->speak(cp1252Text) : 0; }

 protected:
  void apply(const VoiceParams& p) override {
    platform::VoiceSettings s;
    // The voice name is the language alone, or language and variant joined by "+". For example,
    // "en" and "f2" give "en+f2".
    s.voice = p.variant.empty() ? p.language : p.language + "+" + p.variant;
    s.rate = p.rate;
    s.pitch = p.pitch;
    s.range = p.range;
    s.volume = p.volume;
    if (engine_) engine_->setVoice(s);
  }

 private:
  QPointer<platform::SpeechEngine> engine_;
};

}  // namespace

std::unique_ptr<Voice> makeEngineVoice(platform::SpeechEngine* engine, timing::Clock& clock) {
  if (!engine) return std::make_unique<SilentVoice>(clock);
  return std::make_unique<EngineVoice>(engine);
}

// ---- SilentVoice ----

namespace {
// The silent voice's timer period. Words, mouth values and ends of texts are checked only on each
// tick, so each lands up to this late.
constexpr int kTickMs = 40;
constexpr int kPauseMs = 150;  // between two texts, as the engine does
}  // namespace

struct SilentVoice::Private {
  struct Item {
    int id;
    QString text;
  };
  struct Word {
    int position, length;
  };

  explicit Private(timing::Clock& c) : clock(c) {}
  qint64 elapsed() const { return clock.now() - origin; }

  timing::Clock& clock;
  std::unique_ptr<timing::Timer> timer;
  // origin is also the time base of pauseUntil and endAt, both measured with elapsed().
  qint64 origin = 0;  // when the text being read (or the queue) started
  std::deque<Item> queue;
  int nextId = 1;
  int rate = 160;

  // The text being read; id 0 when between texts.
  int current = 0;
  std::vector<Word> words;
  size_t nextWord = 0;
  qint64 msPerWord = 375;
  qint64 endAt = 0;
  qint64 pauseUntil = -1;  // >= 0 while pausing between texts
  // A linear congruential state from a fixed seed. The mouth values repeat the same sequence in
  // every run.
  unsigned noise = 12345;
};

SilentVoice::SilentVoice(timing::Clock& clock, QObject* parent) : Voice(parent), d_(std::make_unique<Private>(clock)) {
  d_->timer = clock.makeTimer([this] {
    Private& d = *d_;
    const qint64 now = d.elapsed();
    // Between texts, the tick first waits out the pause. With an empty queue it stops the timer
    // and emits allFinished. Otherwise it takes the next text and splits it into words at
    // whitespace.
    if (d.current == 0) {
      if (d.pauseUntil >= 0 && now < d.pauseUntil) return;
      d.pauseUntil = -1;
      if (d.queue.empty()) {
        d.timer->stop();
        emit allFinished();
        return;
      }
      const Private::Item item = d.queue.front();
      d.queue.pop_front();
      d.current = item.id;
      d.words.clear();
      for (int i = 0; i < item.text.size();) {
        while (i < item.text.size() && item.text[i].isSpace()) ++i;
        const int start = i;
        while (i < item.text.size() && !item.text[i].isSpace()) ++i;
        if (i > start) d.words.push_back({start, i - start});
      }
      d.nextWord = 0;
      // Words per minute, clamped to 80..450. Rate 160 gives 375 ms a word; the extremes give 750
      // and 133 ms.
      d.msPerWord = 60000 / qBound(80, d.rate, 450);
      d.origin = d.clock.now();
      // For example, four words at 375 ms end 1500 ms after origin. A text with no words ends at
      // 0, so the next tick finishes it.
      d.endAt = qint64(d.words.size()) * d.msPerWord;
      emit textStarted(item.id, item.text);
      return;
    }
    // Word i starts at i × msPerWord. The loop emits every word whose start has passed, catching
    // up when ticks come late.
    while (d.nextWord < d.words.size() && qint64(d.nextWord) * d.msPerWord <= now) {
      emit wordStarted(d.current, d.words[d.nextWord].position, d.words[d.nextWord].length);
      ++d.nextWord;
    }
    if (now < d.endAt) {
      d.noise = d.noise * 1103515245u + 12345u;
      // The mouth opening ranges from 0.00 to 0.99 in steps of 0.01.
      emit mouthOpen(double((d.noise >> 16) % 100) / 100.0);
      return;
    }
    emit mouthOpen(0.0);
    const int done = d.current;
    d.current = 0;
    // The pause is measured on the finished text's origin. origin is not reset until the next text
    // starts, so the comparison above stays consistent.
    d.pauseUntil = now + kPauseMs;
    emit textFinished(done);
  });
}

SilentVoice::~SilentVoice() = default;

// Ids count up from 1. An idle timer is restarted with origin reset and no pause, so the new text
// starts on the first tick.
int SilentVoice::speak(const std::string& cp1252Text) {
  const int id = d_->nextId++;
  d_->queue.push_back({id, QString::fromStdString(knowledge::cp1252ToUtf8(cp1252Text))});
  if (!d_->timer->isActive()) {
    d_->origin = d_->clock.now();
    d_->pauseUntil = -1;
    d_->timer->start(kTickMs);
  }
  return id;
}

// Only the rate is used. msPerWord is computed when a text starts, so a new rate takes effect from
// the next text.
void SilentVoice::apply(const VoiceParams& params) { d_->rate = params.rate; }

}  // namespace speech
