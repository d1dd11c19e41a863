#pragma once
// What the engine's parts read and write in common: CADV holds the one instance and hands it to
// each part; what only one part uses stays in that part. Fields are grouped by the part that
// mainly writes them.
#include <cstdint>

struct AdvState {
  // Script play: the state number every wait sets and clears, and the one flag through which an
  // effect holds the script.
  int32_t ScriptState = 0;
  bool EffectBusy = false;
};
