/*
 * Turns steps into percent and percent into attenuation through one logarithm: volume 50 gives
 * trunc(2000 * ln 0.5) = -1386.
 */
#include "framework/SoundVolume.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t LevelOf(double factor) {
  // The negated test also catches NaN, and keeps 0 away from the logarithm, where it would give
  // minus infinity.
  if (!(factor > 0.0)) return kSilentLevel;
  return static_cast<int32_t>(std::trunc(2000.0 * std::log(factor)));
}

}  // namespace

float WaveVolumeFromStep(int n) { return static_cast<float>(std::min(std::max(n, 0), 99) + 1); }

float StreamVolumeFromStep(int n) { return n < 100 ? static_cast<float>(std::max(n, 0) + 1) : 100.0f; }

int32_t PlainLevel(float volume) { return LevelOf(static_cast<double>(volume) / 100.0); }

int32_t FadingLevel(float volume, float fadePosition) {
  return LevelOf(static_cast<double>(volume) / 100.0 * (100.0 - static_cast<double>(fadePosition)) / 100.0);
}
