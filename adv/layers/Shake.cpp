/*
 * Turns the elapsed part of a shake into this frame's offset, on the axis the type selects.
 */
#include "adv/layers/Shake.h"

#include <cmath>

void UpdateShake(AdvState& state) {
  if (state.ShakeLength <= 0) return;
  state.ShakeX = 0;
  state.ShakeY = 0;
  if (state.ShakeElapsed >= state.ShakeLength) {
    state.ShakeActive = false;
    state.EffectBusy = false;
    return;
  }
  // In 64 bits: cycles x elapsed x 360 passes 32 bits for lengths of a few minutes.
  const int64_t q = static_cast<int64_t>(state.ShakeCycles) * state.ShakeElapsed * 360 / state.ShakeLength / 180;
  // With 20 cycles, halfway through the length q is 20: cos(20) is about 0.41 and decay 0.5, so 8
  // x 0.41 x 0.5 = 1.6 is cut to 1.
  const double decay = 1.0 - static_cast<double>(state.ShakeElapsed) / state.ShakeLength;
  const auto offset = static_cast<int32_t>(kShakeAmplitude * std::cos(static_cast<double>(q)) * decay);
  if (state.ShakeType == 0) {
    state.ShakeY = offset;
  } else if (state.ShakeType == 1) {
    state.ShakeX = offset;
  }
  state.ShakeElapsed += state.FrameTime;
}
