// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The voice: espeak-ng on one worker thread (SpeechWorker), heard through the
// mixer (SpeechMixerSource); here the engine that queues the texts and turns
// what the mixer heard into signals.
#include "platform/SpeechEngine.h"

#include <QPointer>
#include <QSocketNotifier>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "knowledge/Cp1252.h"
#include "platform/AudioOutput.h"
#include "platform/SpeechChannel.h"
#include "platform/SpeechMixerSource.h"
#include "platform/SpeechText.h"
#include "platform/SpeechWorker.h"

namespace platform {

using speaking::Channel;
using speaking::Note;
using speaking::Utterance;
using speaking::Voice;
using speaking::Worker;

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

}  // namespace platform
