// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Choosing an espeak-ng voice by the names SpeechEngine uses.
#pragma once

#include <string>

namespace platform {

// Makes `name` espeak-ng's current voice: a voice name ("en-us", "de") or, when
// no voice has that name, a language ("en-gb"). False when espeak-ng has
// neither; the voice is then unchanged. Call it on the thread that owns
// espeak-ng, after espeak-ng has been initialised.
bool selectEspeakVoice(const std::string& name);

}  // namespace platform
