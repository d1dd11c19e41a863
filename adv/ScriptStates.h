#pragma once
// The states of script play, as the engine stores and compares them in AdvState::ScriptState.
// A value outside the list does nothing in either step of script play.
#include <cstdint>

struct ScriptStates {
  enum : int32_t {
    Interpreter = 0,
    Typing = 1,
    PauseMark = 2,
    PageEnd = 3,  // also @keywait
    Effect = 4,
    Choice = 5,
    Clickable = 6,
    HideWindow = 10,
    ShowWindow = 11,
    CloseWindow = 12,
    OpenWindow = 13,
    SlowHideWindow = 14,
    SlowShowWindow = 15,
    TimedChoice = 50,
    EndingFade = 999,
  };
};
