#pragma once
// The explosions every part of the game sets off (SpawnSpark, beside the state): four pictures of
// 100 ms each, drawn twice, additively.
#include "action/ActionAssets.h"
#include "action/ActionState.h"

void UpdateSparks(ActionState& state, platform::Device* device, CSprite (&explosions)[kExplosions]);
