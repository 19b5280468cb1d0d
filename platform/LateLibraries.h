// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound, music and voice libraries, opened when first needed rather than
// linked: together they bring in some forty more libraries (the sound servers,
// GLib, sndfile...), and loading those would delay the first window. Each table
// holds the functions the program calls, typed by the library's own header.
#pragma once

#include <SDL.h>
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>
#include <fluidsynth.h>
#include <samplerate.h>

namespace platform {

// Opens `soname` and looks up each of `names` into `slots` (as many). False,
// with every slot null, when the library or any one function is missing; the
// library then stays closed. Thread-safe; an opened library is never closed.
bool openLateLibrary(const char* soname, const char* const* names, void** slots, int count);

#define ZARVO_SDL_FUNCTIONS(X) \
  X(SDL_SetHint)               \
  X(SDL_ResetHint)             \
  X(SDL_InitSubSystem)         \
  X(SDL_QuitSubSystem)         \
  X(SDL_OpenAudioDevice)       \
  X(SDL_CloseAudioDevice)      \
  X(SDL_PauseAudioDevice)

#define ZARVO_FLUIDSYNTH_FUNCTIONS(X) \
  X(fluid_set_log_function)           \
  X(new_fluid_settings)               \
  X(delete_fluid_settings)            \
  X(fluid_settings_setnum)            \
  X(fluid_settings_setstr)            \
  X(fluid_settings_setint)            \
  X(new_fluid_synth)                  \
  X(delete_fluid_synth)               \
  X(fluid_synth_sfload)               \
  X(fluid_synth_system_reset)         \
  X(fluid_synth_all_sounds_off)       \
  X(fluid_synth_write_float)          \
  X(new_fluid_player)                 \
  X(delete_fluid_player)              \
  X(fluid_player_add_mem)             \
  X(fluid_player_set_loop)            \
  X(fluid_player_play)                \
  X(fluid_player_stop)                \
  X(fluid_player_get_status)          \
  X(fluid_is_midifile)

#define ZARVO_ESPEAK_FUNCTIONS(X) \
  X(espeak_ng_InitializePath)     \
  X(espeak_ng_Initialize)         \
  X(espeak_ng_InitializeOutput)   \
  X(espeak_ng_ClearErrorContext)  \
  X(espeak_ng_GetSampleRate)      \
  X(espeak_SetSynthCallback)      \
  X(espeak_Synth)                 \
  X(espeak_SetParameter)          \
  X(espeak_SetVoiceByName)        \
  X(espeak_SetVoiceByProperties)

#define ZARVO_SAMPLERATE_FUNCTIONS(X) \
  X(src_new)                          \
  X(src_delete)                       \
  X(src_process)                      \
  X(src_short_to_float_array)

#define ZARVO_LATE_SLOT(f) decltype(&::f) f = nullptr;

struct SdlLibrary {
  ZARVO_SDL_FUNCTIONS(ZARVO_LATE_SLOT)
};
struct FluidSynthLibrary {
  ZARVO_FLUIDSYNTH_FUNCTIONS(ZARVO_LATE_SLOT)
};
struct EspeakLibrary {
  ZARVO_ESPEAK_FUNCTIONS(ZARVO_LATE_SLOT)
};
struct SamplerateLibrary {
  ZARVO_SAMPLERATE_FUNCTIONS(ZARVO_LATE_SLOT)
};

#undef ZARVO_LATE_SLOT

// Each library, opened on the first call (on whichever thread makes it; the
// others wait for it). Null when the library or one of its functions is
// missing: the program then goes on without that sound, as it does without a
// device, a soundfont or the voice's data.
const SdlLibrary* sdlLibrary();                // libSDL2-2.0.so.0
const FluidSynthLibrary* fluidSynthLibrary();  // libfluidsynth.so.3
const EspeakLibrary* espeakLibrary();          // libespeak-ng.so.1
const SamplerateLibrary* samplerateLibrary();  // libsamplerate.so.0

}  // namespace platform
