#pragma once
// What the engine's parts read and write in common: CADV holds the one instance and hands it to
// each part; what only one part uses stays in that part. Fields are grouped by the part that
// mainly writes them.
#include <cstdint>

#include "adv/FrameMode.h"

struct AdvState {
  // Script play: the state number every wait sets and clears, and the one flag through which an
  // effect holds the script.
  int32_t ScriptState = 0;
  bool EffectBusy = false;

  // Script interpreter: the mode a gallery script returns to at its end (the title sets it),
  // the clickable areas' scope, which jumps and loads leave, and the skip mode that every
  // command met inside that scope switches off.
  FrameMode ScriptReturnMode = FrameMode::None;
  bool ClickableScopeActive = false;
  bool SkipMode = false;

  // Full-screen transitions: the interpreter stands still while one that uncovers the screen runs.
  bool TransitionActive = false;
  int32_t TransitionType = 0;
};
