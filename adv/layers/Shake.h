#pragma once
// The screen shake: a cosine of whole radians, 8 pixels at most, its bound falling linearly to 0
// at the end of the shake's length.
#include "adv/AdvState.h"

constexpr int32_t kShakeCycles = 20;
constexpr float kShakeAmplitude = 8;

// This frame's offsets from the elapsed time, then the frame's time added; at the end of the
// length the shake and effect busy are cleared. A length of 0 or less does nothing.
void UpdateShake(AdvState& state);
