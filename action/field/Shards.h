#pragma once
// Launching the two falling halves of a claimed rectangle of the cover.
#include "action/ActionState.h"

// Corners (x1, y1) and (x2, y2) in cells; the pair goes into the next two slots of the ring.
void LaunchShardPair(ActionState& state, int x1, int y1, int x2, int y2);
