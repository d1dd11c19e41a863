#pragma once
// The block particles that fly from claimed ground to the boss: the only source of score and of
// damage to the boss.
#include "action/ActionAssets.h"
#include "action/ActionState.h"

class CActionAudio;

constexpr int kPowerLevels = 6;
constexpr int32_t DamageTable[kPowerLevels] = {10, 11, 12, 14, 16, 20};
constexpr int32_t kFeverDamage = 20;
constexpr int kHitSoundGapMs = 50;
constexpr int kParticleTileRow = 8;  // the second row of the system tiles, one per power level

// The score one landing particle of this power brings.
constexpr int32_t ParticleScore(int power) { return 5 * power + 5; }

// Moves, lands and draws every particle, counting those in flight.
void UpdateBlockParticles(ActionState& state, ActionAssets& assets, CActionAudio& audio, platform::Device* device);
