#pragma once
// The headless-run controls that several stand-ins share: the frame counter, the frame limit
// the test faults and the title's entry state (VELUNE_HEADLESS, VELUNE_MAX_FRAMES, VELUNE_FAULT,
// VELUNE_TITLE_STATE).
#include <optional>
#include <string>

namespace platform {

bool IsHeadless();  // VELUNE_HEADLESS=1

// A frame begins in the game's input poll (and in the installer's paints and idle turns).
void BeginFrame();
int CurrentFrame();  // 0 before the first frame begins
int MaxFrames();     // VELUNE_MAX_FRAMES, or -1 when unlimited

// VELUNE_FAULT=what@F,...: the frame named for a fault, or -1 when the fault is not set.
// A fault without "@F" (such as "nosound") answers 0.
int FaultFrame(const std::string& what);

// VELUNE_TITLE_STATE=N[,S]: the title state to go to instead of the menu, and the special
// scenario number (0 when not given).
struct TitleStateRequest {
  int state = 0;
  int scenario = 0;
};
// Nothing when the variable is not set. A state other than 23, 30, 40, 50, 60 and 99, or a
// scenario outside 0..98, is refused with a line on standard error, and nothing is answered.
std::optional<TitleStateRequest> TitleStateOverride();

}  // namespace platform
