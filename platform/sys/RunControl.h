#pragma once
// The headless-run controls that several stand-ins share: the frame counter, the frame limit
// and the test faults (VELUNE_HEADLESS, VELUNE_MAX_FRAMES, VELUNE_FAULT).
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

}  // namespace platform
