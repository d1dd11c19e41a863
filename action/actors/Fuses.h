#pragma once
// Fuses: sparks lit on the line being cut that run along it, three cells a frame; one that reaches
// the player kills him, one that reaches the border goes out.
#include "action/ActionAssets.h"
#include "action/ActionState.h"

class CPlayerMoves;

constexpr int kFuseSpeed = 3;
constexpr int kFuseTile = 3;

// Two fuses at line cell (x, y), in the two directions the line leaves it (none where it ends),
// in ring slots 2k and 2k + 1; the oldest pair is overwritten.
void LaunchFusePair(ActionState& state, int x, int y);

// One frame of fuse slot i (inactive slots are skipped).
void UpdateFuse(ActionState& state, int index, CPlayerMoves& moves, platform::Device* device, CSprite& tile);
