#pragma once
// Takes the line being cut off the field: after a hit, at the vertex limit, and at a retract's end.
#include <cstdint>

#include "action/ActionState.h"

class CLineEraser {
 public:
  // Costs a life; nothing while a claim is in progress.
  void LoseLife(ActionState& state);
  // The same without the life and without touching the retract.
  void EraseLine(ActionState& state);

  int32_t maxX = 1, maxY = 1, minX = 398, minY = 298;

 private:
  void Erase(ActionState& state);
};
