// Choosing an espeak-ng voice.
#include "platform/EspeakVoice.h"

#include <espeak-ng/speak_lib.h>

namespace platform {

bool selectEspeakVoice(const std::string& name) {
  if (name.empty()) return false;
  if (espeak_SetVoiceByName(name.c_str()) == EE_OK) return true;
  espeak_VOICE wanted{};
  wanted.languages = name.c_str();
  return espeak_SetVoiceByProperties(&wanted) == EE_OK;
}

}  // namespace platform
