#pragma once
// What the roaming kinds (the serpents and the ring) share: feelers that steer them away from
// claimed ground, one millisecond of travel, the history of past centres, and the warning before
// a series of shots.
#include "action/actors/BossKind.h"

struct Feelers {
  int left = 0;
  int right = 0;
};

// Claimed cells under 65 points along each feeler, 20 degrees either side of the heading.
Feelers FeelClaimed(const CField& field, float x, float y, float heading);
// After the heading has been chosen: back into 0 .. 360, then one millisecond of travel.
void TravelOneMs(BossRecord& boss, float speed);
// The boss's own cell claimed: it turns round and jumps back to its previous sample.
bool TurnBackIfClaimed(const CField& field, BossRecord& boss, float heading);
void PushBossHistory(BossRecord& boss);
void ResetBossHistory(BossRecord& boss);
// The glow and sound while the next series is under a second away, the fade back otherwise.
void BossWarning(BossContext& ctx);
