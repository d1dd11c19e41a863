#pragma once
// The stars that rise from a collected item, turning about their upright axis as they fade.
#include "action/ActionAssets.h"
#include "action/ActionState.h"

constexpr int kStarLifeMs = 1280;
constexpr int kStarColours = 7;

// Takes the lowest free record; with none free no star appears.
void SpawnStar(ActionState& state, float x, float y, float riseSpeed, float scale, int colour);
void UpdateStars(ActionState& state, platform::Device* device, CSprite& star);
