// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The voices the engine picks for language identifiers exist in espeak-ng.
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/EspeakVoice.h"
#include "platform/SpeechEngine.h"

using platform::SpeechEngine;

namespace {

// This program owns espeak-ng (no engine runs here), on the main thread.
class EspeakVoicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    ready_ = espeak_ng_Initialize(&context) == ENS_OK &&
             espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) == ENS_OK;
    if (context) espeak_ng_ClearErrorContext(&context);
  }
  static bool ready_;
};
bool EspeakVoicesTest::ready_ = false;

std::string currentLanguage() {
  const espeak_VOICE* v = espeak_GetCurrentVoice();
  return (v && v->languages) ? std::string(v->languages + 1) : std::string();
}

TEST(VoiceForLanguageIdTest, NamedLanguagesAndUnknownIds) {
  // clang-format off
  const std::pair<int, const char*> table[] = {
      {1033, "en-us"}, {2057, "en-gb"}, {1031, "de"},    {1036, "fr"},  {1034, "es"},
      {3082, "es"},    {1040, "it"},    {1043, "nl"},    {1046, "pt-br"}, {2070, "pt"},
      {1049, "ru"},    {1041, "ja"},    {2052, "cmn"},   {0, "en-us"},  {-1, "en-us"},
      {99999, "en-us"}, {1024, "en-us"},
  };
  // clang-format on
  for (const auto& [id, voice] : table) EXPECT_EQ(SpeechEngine::voiceForLanguageId(id), voice) << id;
}

TEST_F(EspeakVoicesTest, EveryVoiceChosenExists) {
  ASSERT_TRUE(ready_) << "espeak-ng data missing";
  // Windows language identifiers 1025..1106 (the primary languages) and the
  // regional variants 2048 + n, 3072 + n, ... up to 8 of each.
  int mapped = 0;
  for (int region = 1; region <= 8; ++region) {
    for (int primary = 1; primary <= 0x52; ++primary) {
      const int id = region * 1024 + primary;
      const std::string voice = SpeechEngine::voiceForLanguageId(id);
      if (voice == "en-us" && id != 1033) continue;  // unknown: the default
      ++mapped;
      ASSERT_TRUE(platform::selectEspeakVoice(voice)) << id << " -> " << voice;
      const std::string primaryTag = voice.substr(0, voice.find('-'));
      EXPECT_EQ(currentLanguage().rfind(primaryTag, 0), 0u) << id << " -> " << voice << " gave " << currentLanguage();
    }
  }
  EXPECT_GE(mapped, 40);
}

TEST_F(EspeakVoicesTest, AnUnknownVoiceIsRefusedAndChangesNothing) {
  ASSERT_TRUE(ready_);
  ASSERT_TRUE(platform::selectEspeakVoice("de"));
  EXPECT_FALSE(platform::selectEspeakVoice("xx-nowhere"));
  EXPECT_FALSE(platform::selectEspeakVoice(""));
  EXPECT_EQ(currentLanguage(), "de");
}

}  // namespace
