// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The texts of the windows, exactly as the game prints them.
#include "screens/Texts.h"

namespace screens {

// The leading blanks are part of the caption as shown.
const char* const kMainCaption =
    "   DR. ZARVO THE ZUZORURIDU - A STUDY IN SEMI-ARTIFICIAL INTELLIGENCE V8.32  (9-1-2000)";

namespace {
// A single item ending in LineEnd: one printed line, its text read as Latin-1.
QList<PrintItem> line(const char* text) { return {PrintItem{QString::fromLatin1(text), Sep::LineEnd}}; }
// An empty item makes no run, but its LineEnd still moves down a line. Printer::text() then turns
// the y gap into a blank line.
QList<PrintItem> empty() { return {PrintItem{QString(), Sep::LineEnd}}; }
}  // namespace

// clang-format off
QList<QList<PrintItem>> openingText() {
  return {
      empty(),
      {PrintItem{QStringLiteral("       Think of a word and I will try to Guess what it is by  the process of deduction."),
                 Sep::Semicolon}},
      line(" I will ask you some"),
      line("       questions, so that I will have clues to help me guess your word. Use the YES and NO buttons to answer."),
      line("       If I don't guess your word the first time, I will ask for a few more clues. Then I guarantee that you won't"),
      line("       EVER fool me on that same word again!!!"),
      empty(),
      line("       You see, I get smarter each time you enter an answer. Because I remember all that you tell me. The"),
      line("       compiled knowledge is then  saved on disk and reloaded when you restart me again. But remember, I"),
      line("       am only as smart as the player who answers the questions."),
      empty(),
      line("       I have supplied several plug-in BRAINS. 'Word' Is the"),
      line("       Main one. The others are described in the BRAIN type"),
      line("       text file. They teach the location of states and"),
      line("       countries and the names of presidents etc."),
      line("       There is also a blank BRAIN named 'Xtra' that"),
      line("       you can use to make your own special category."),
      empty(),
      line("       Please understand, these BRAINS are NOT"),
      line("       complete. They were designed that way to"),
      line("       TEACH the user to think and add to the BRAIN'S"),
      line("       knowledge base."),
      empty(),
      line("       The VB5.0 source code is available at no"),
      line("       charge. Just leave me a note on Dr. Zarvo's"),
      line("       Homepage and I will email you the files."),
      empty(),
      line("       Please type your name in the box"),
      line("       below then click on the door to start."),
      empty(),
      empty(),
      empty(),
      empty(),
      line("      Uses Microsoft Agent Technology"),
  };
}
// clang-format on

QList<QList<PrintItem>> verifyingText() {
  // After two blank lines, the two empty Comma items carry the position two zones right before the
  // word. With a column 7 pixels wide, a zone is 14 × 7 = 98 pixels, so the word starts at x 196.
  return {
      empty(),
      empty(),
      {PrintItem{QString(), Sep::Comma}, PrintItem{QString(), Sep::Comma},
       PrintItem{QStringLiteral("  Verifying"), Sep::LineEnd}},
  };
}

// StartupCheck clears the layer before printing these, so they start at the top-left corner.
QList<QList<PrintItem>> installInstructions() {
  // The empty Comma item moves the heading one zone right of the left edge.
  return {
      {PrintItem{QString(), Sep::Comma},
       PrintItem{QStringLiteral("        Some important files are missing"), Sep::LineEnd}},
      empty(),
      line("  Before running Zarvo, you must have Microsoft Agent files loaded and running."),
      empty(),
      line("  You can obtain these files from the Microsoft site. At this URL:"),
      empty(),
      line("  http://www.microsoft.com/workshop/imedia/agent/agentdl.asp"),
      empty(),
      line("  From that page:"),
      empty(),
      line("  1. Select agent core components and download it."),
      line("  2. Select the character Genie and download it."),
      line("  3. Select text-to-speech engine and pick 'American English'. Download it also."),
      empty(),
      line("  After these three files are installed, Zarvo can be run with full text to speech capabilities."),
      empty(),
      line("  Your path through Msagent should be c:/windows/msagent/chars/Genie.acs"),
  };
}

}  // namespace screens
