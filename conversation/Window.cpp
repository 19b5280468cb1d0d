// Names of the window's controls and timers, for records and messages.
#include "conversation/Window.h"

namespace conversation {

std::string_view nameOf(Control c) {
  switch (c) {
    case Control::Yes: return "Yes";
    case Control::No: return "No";
    case Control::InputWord: return "InputWord";
    case Control::brainBox: return "brainBox";
    case Control::Hat: return "Hat";
    case Control::face: return "face";
  }
  return "?";
}

std::string_view nameOf(Timer t) {
  switch (t) {
    case Timer::Main: return "Main";
    case Timer::WordIs: return "WordIs";
    case Timer::Righto: return "Righto";
    case Timer::Wrongo: return "Wrongo";
    case Timer::NewClue: return "NewClue";
    case Timer::Compare: return "Compare";
    case Timer::AdjustEnd: return "AdjustEnd";
    case Timer::Cheater: return "Cheater";
    case Timer::Animation: return "Animation";
    case Timer::BranchFull: return "BranchFull";
    case Timer::NoRoom: return "NoRoom";
    case Timer::Unreadable: return "Unreadable";
  }
  return "?";
}

}  // namespace conversation
