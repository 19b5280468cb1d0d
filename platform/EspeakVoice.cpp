// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Choosing an espeak-ng voice.
#include "platform/EspeakVoice.h"

#include "platform/LateLibraries.h"

namespace platform {

bool selectEspeakVoice(const std::string& name) {
  const EspeakLibrary* es = espeakLibrary();
  if (name.empty() || !es) return false;
  if (es->espeak_SetVoiceByName(name.c_str()) == EE_OK) return true;
  espeak_VOICE wanted{};
  wanted.languages = name.c_str();
  return es->espeak_SetVoiceByProperties(&wanted) == EE_OK;
}

}  // namespace platform
