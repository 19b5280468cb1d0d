// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The voice's language table: Windows language identifiers to espeak-ng voices.
#include "platform/SpeechEngine.h"

#include <map>

namespace platform {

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
