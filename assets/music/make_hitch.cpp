// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes hitch.mid, the tune of the opening screen: a sly, tiptoeing tango in
// D minor for a fairground mind-reader. Vibraphone and celesta lead, a
// clarinet answers the second time round, pizzicato strings and a plucked bass
// keep the tresillo step, with side stick, maracas, claves and a last triangle.
//
// Usage: make_hitch <output.mid>
//
// The notes are in the tables below, one string per bar. A token is a note
// name with its octave (C4 is middle C, sharps '#', flats 'b') or 'r' for a
// rest, optionally followed by ':n', its length in eighth notes (default 1).
// Several notes at once are joined with '+' ("D5+D6:2"). Each bar holds eight
// eighths; the program checks that every bar adds up.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kPpq = 480;  // ticks per quarter note
constexpr int kEighth = kPpq / 2;
constexpr int kBar = 8 * kEighth;  // 4/4
constexpr int kTempoBpm = 120;

// ---------------------------------------------------------------------------
// The score.

// Chords, one per bar. Intro (2), A (8), B (8), A again (6), ending (2).
// clang-format off
const std::vector<std::string> kChords = {
    "Dm", "Dm",                                            // intro
    "Dm", "Dm", "A7", "A7", "Gm", "Dm", "A7", "Dm",        // A
    "Bb", "A7", "Gm", "A7", "Bb", "Gm6", "A7", "A7",       // B
    "Dm", "Dm", "A7", "A7", "Gm", "Dm",                    // A again
    "A7", "Dm",                                            // ending
};
// clang-format on

// The lead: vibraphone in A, celesta in B, vibraphone again to the end.
const std::vector<std::string> kIntroLead = {
    "r:8",
    "r:6 A4 C#5",
};
// clang-format off
const std::vector<std::string> kThemeA = {
    "r A4 D5 E5 F5 r E5 D5",
    "C#5:2 D5 r A4:2 r r",
    "r G4 A4 Bb4 C#5 r E5 G5",
    "F5 E5 D5 C#5 E5:2 r:2",
    "r Bb4 D5 G5 Bb5:2 A5 G5",
    "F5:2 A5 F5 D5:2 r:2",
    "E5 F5 E5 Eb5 D5 C#5 Bb4 A4",
    "D5:2 r A4 D5 r r:2",
};
// clang-format on
// clang-format off
const std::vector<std::string> kThemeB = {
    "D6:3 C6 Bb5:2 F5:2",
    "C#6:3 Bb5 A5:2 E5:2",
    "G5 A5 Bb5 D6 G5:2 r:2",
    "A5 G5 F5 E5 C#5:2 A4:2",
    "D5 F5 Bb5 D6 F6:2 D6:2",
    "E6:2 D6 Bb5 G5:2 E5:2",
    "C#5 E5 G5 A5 Bb5 A5 G5 E5",
    "C#5:2 r:2 A4 C#5 E5 G5",
};
// clang-format on
const std::vector<std::string> kEndingLead = {
    "C#5 r E5 r G5 r Bb5 A5",
    "D5+D6 r:5 D6 r",
};

// The clarinet's answer under the second A and the ending.
// clang-format off
const std::vector<std::string> kCounter = {
    "F4:4 D4:4",
    "D4:4 A3:4",
    "C#4:4 E4:4",
    "G4:4 E4:4",
    "D4:4 Bb3:4",
    "A3:4 F4:4",
    "C#4:8",
    "D4 r:7",
};
// clang-format on

// Pizzicato chords (stabs) and the bass's root and fifth, by chord name.
// clang-format off
const std::map<std::string, std::vector<int>> kVoicing = {
    {"Dm", {62, 65, 69}},  {"A7", {61, 64, 67}}, {"Gm", {62, 67, 70}},
    {"Bb", {62, 65, 70}},  {"Gm6", {64, 67, 70}},
};
// clang-format on
const std::map<std::string, std::pair<int, int>> kBassNotes = {
    {"Dm", {38, 45}}, {"A7", {33, 40}}, {"Gm", {31, 38}}, {"Bb", {34, 41}}, {"Gm6", {31, 38}},
};

// General MIDI programs (0-based) and drum keys.
constexpr int kVibraphone = 11, kCelesta = 8, kClarinet = 71, kPizzicato = 45, kAcousticBass = 32;
constexpr int kSideStick = 37, kMaracas = 70, kClaves = 75, kOpenTriangle = 81;

// ---------------------------------------------------------------------------
// Notes and the file.

struct Note {
  int start;  // ticks
  int length;
  int key;
  int velocity;
};

int keyOf(const std::string& name) {
  static const std::map<char, int> pitch = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  std::size_t i = 0;
  const auto it = pitch.find(name.at(i++));
  if (it == pitch.end()) throw std::runtime_error("bad note " + name);
  int pc = it->second;
  while (i < name.size() && (name[i] == '#' || name[i] == 'b')) pc += name[i++] == '#' ? 1 : -1;
  const int octave = std::stoi(name.substr(i));
  return 12 * (octave + 1) + pc;
}

// Lays out the bars of `line` from bar `firstBar` on. `legato` is the share of
// each note's length that sounds; short notes tiptoe (shorter still).
void layLine(const std::vector<std::string>& line, int firstBar, int velocity, double legato,
             std::vector<Note>& notes) {
  for (std::size_t b = 0; b < line.size(); ++b) {
    std::istringstream tokens(line[b]);
    std::string token;
    int pos = 0;  // eighths into the bar
    while (tokens >> token) {
      int eighths = 1;
      if (const auto colon = token.find(':'); colon != std::string::npos) {
        eighths = std::stoi(token.substr(colon + 1));
        token = token.substr(0, colon);
      }
      if (token != "r") {
        const int start = (firstBar + static_cast<int>(b)) * kBar + pos * kEighth;
        const double share = eighths == 1 ? legato * 0.8 : legato;
        const int length = static_cast<int>(eighths * kEighth * share);
        // Downbeats a little stronger, off-beats a little lighter.
        const int accent = pos % 4 == 0 ? 6 : (pos % 2 == 0 ? 2 : -4);
        std::istringstream chord(token);
        std::string key;
        while (std::getline(chord, key, '+')) {
          notes.push_back({start, length, keyOf(key), std::clamp(velocity + accent, 1, 127)});
        }
      }
      pos += eighths;
    }
    if (pos != 8) {
      std::fprintf(stderr, "make_hitch: bar %d has %d eighths: %s\n", firstBar + static_cast<int>(b) + 1, pos,
                   line[b].c_str());
      std::exit(1);
    }
  }
}

class Track {
 public:
  explicit Track(std::string name) { meta(0, 0x03, name); }

  void meta(int tick, int type, const std::string& data) {
    std::vector<std::uint8_t> e = {0xFF, static_cast<std::uint8_t>(type)};
    appendVarLen(e, static_cast<std::uint32_t>(data.size()));
    e.insert(e.end(), data.begin(), data.end());
    add(tick, 0, e);
  }
  void program(int tick, int channel, int program) {
    add(tick, 1, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)});
  }
  void control(int tick, int channel, int number, int value) {
    add(tick, 1,
        {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(number),
         static_cast<std::uint8_t>(value)});
  }
  void notes(int channel, const std::vector<Note>& list) {
    for (const Note& n : list) {
      // Note-offs sort before note-ons at the same tick, so repeated keys restrike.
      add(n.start, 3,
          {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(n.key),
           static_cast<std::uint8_t>(n.velocity)});
      add(n.start + n.length, 2, {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(n.key), 0});
    }
  }

  std::vector<std::uint8_t> chunk(int endTick) {
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> body;
    int last = 0;
    for (const Event& e : events_) {
      appendVarLen(body, static_cast<std::uint32_t>(e.tick - last));
      body.insert(body.end(), e.bytes.begin(), e.bytes.end());
      last = e.tick;
    }
    appendVarLen(body, static_cast<std::uint32_t>(std::max(0, endTick - last)));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});  // end of track
    std::vector<std::uint8_t> out = {'M', 'T', 'r', 'k'};
    appendBig(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

  static void appendBig(std::vector<std::uint8_t>& v, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) v.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }

 private:
  struct Event {
    int tick;
    int order;  // meta 0, set-up 1, note-off 2, note-on 3
    std::vector<std::uint8_t> bytes;
  };
  void add(int tick, int order, std::vector<std::uint8_t> bytes) { events_.push_back({tick, order, std::move(bytes)}); }
  static void appendVarLen(std::vector<std::uint8_t>& v, std::uint32_t value) {
    std::uint8_t buf[5];
    int n = 0;
    buf[n++] = value & 0x7F;
    while (value >>= 7) buf[n++] = 0x80 | (value & 0x7F);
    while (n > 0) v.push_back(buf[--n]);
  }
  std::vector<Event> events_;
};

// Channel set-up: program, volume, pan, reverb.
void setUp(Track& t, int channel, int program, int volume, int pan, int reverb) {
  t.program(0, channel, program);
  t.control(0, channel, 7, volume);
  t.control(0, channel, 10, pan);
  t.control(0, channel, 91, reverb);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_hitch <output.mid>\n");
    return 2;
  }
  const int bars = static_cast<int>(kChords.size());
  const int introBar = 0, themeBar = 2, bridgeBar = 10, reprise = 18, endingBar = 24;
  const int endTick = bars * kBar;

  // Conductor: name, tempo, 4/4, D minor.
  Track conductor("hitch");
  const std::uint32_t usPerQuarter = 60000000 / kTempoBpm;
  conductor.meta(0, 0x51,
                 std::string{static_cast<char>(usPerQuarter >> 16), static_cast<char>((usPerQuarter >> 8) & 0xFF),
                             static_cast<char>(usPerQuarter & 0xFF)});
  conductor.meta(0, 0x58, std::string{4, 2, 24, 8});
  conductor.meta(0, 0x59, std::string{static_cast<char>(-1), 1});

  // The lead, changing colour with the sections.
  Track lead("lead");
  setUp(lead, 0, kVibraphone, 100, 72, 50);
  std::vector<Note> leadNotes;
  layLine(kIntroLead, introBar, 72, 0.8, leadNotes);
  layLine(kThemeA, themeBar, 84, 0.8, leadNotes);
  lead.program(bridgeBar * kBar - 1, 0, kCelesta);
  layLine(kThemeB, bridgeBar, 88, 0.9, leadNotes);
  lead.program(reprise * kBar - 1, 0, kVibraphone);
  layLine(std::vector<std::string>(kThemeA.begin(), kThemeA.begin() + 6), reprise, 82, 0.8, leadNotes);
  layLine(kEndingLead, endingBar, 84, 0.8, leadNotes);
  lead.notes(0, leadNotes);

  // The clarinet's answer.
  Track counter("counter");
  setUp(counter, 1, kClarinet, 100, 40, 60);
  std::vector<Note> counterNotes;
  layLine(kCounter, reprise, 68, 0.95, counterNotes);
  counter.notes(1, counterNotes);

  // Pizzicato stabs on beats 2 and 4 from the second bar; the final chord on
  // the last downbeat.
  Track strings("strings");
  setUp(strings, 2, kPizzicato, 90, 50, 40);
  std::vector<Note> stabs;
  for (int bar = 1; bar < bars; ++bar) {
    const auto& chord = kVoicing.at(kChords[bar]);
    const bool last = bar == bars - 1;
    for (int pos : last ? std::vector<int>{0} : std::vector<int>{2, 6}) {
      for (int key : chord) stabs.push_back({bar * kBar + pos * kEighth, kEighth, key, last ? 80 : 56});
    }
  }
  strings.notes(2, stabs);

  // Plucked bass: the tango's tresillo, root - fifth - root an octave up.
  Track bass("bass");
  setUp(bass, 3, kAcousticBass, 85, 64, 30);
  std::vector<Note> bassNotes;
  for (int bar = 0; bar < bars; ++bar) {
    const auto [root, fifth] = kBassNotes.at(kChords[bar]);
    const int t = bar * kBar;
    if (bar == bars - 1) {  // tiptoe out: root, then fifth and root on beats 3 and 4
      bassNotes.push_back({t, kEighth, root, 96});
      bassNotes.push_back({t + 4 * kEighth, kEighth, fifth - 12, 70});
      bassNotes.push_back({t + 6 * kEighth, kEighth * 2, root, 90});
      continue;
    }
    bassNotes.push_back({t, kEighth * 2, root, 92});
    bassNotes.push_back({t + 3 * kEighth, kEighth * 2, fifth, 78});
    bassNotes.push_back({t + 6 * kEighth, kEighth, root + 12, 72});
  }
  bass.notes(3, bassNotes);

  // Light percussion: side stick on 2 and 4 throughout, maracas on the
  // off-beats and claves on the tresillo in the bridge, a triangle at the end.
  Track drums("percussion");
  drums.control(0, 9, 7, 110);
  drums.control(0, 9, 91, 40);
  std::vector<Note> hits;
  for (int bar = 0; bar < bars - 1; ++bar) {
    const int t = bar * kBar;
    for (int pos : {2, 6}) hits.push_back({t + pos * kEighth, kEighth / 2, kSideStick, 64});
    if (bar >= bridgeBar) {
      for (int pos : {1, 3, 5, 7}) hits.push_back({t + pos * kEighth, kEighth / 2, kMaracas, 40});
    }
    if (bar >= bridgeBar && bar < reprise) {
      for (int pos : {0, 3, 6}) hits.push_back({t + pos * kEighth, kEighth / 2, kClaves, 56});
    }
  }
  hits.push_back({(bars - 1) * kBar + 6 * kEighth, kEighth * 2, kOpenTriangle, 64});
  drums.notes(9, hits);

  std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  std::vector<Track*> tracks = {&conductor, &lead, &counter, &strings, &bass, &drums};
  Track::appendBig(file, static_cast<std::uint32_t>(tracks.size()), 2);
  Track::appendBig(file, kPpq, 2);
  for (Track* t : tracks) {
    const auto chunk = t->chunk(endTick);
    file.insert(file.end(), chunk.begin(), chunk.end());
  }

  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    std::fprintf(stderr, "make_hitch: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
