#pragma once
// The volume law shared by both kinds of channel: a volume v in percent (1..100) becomes a
// level in hundredths of a decibel, trunc(2000 * ln(v / 100)), and a fade at position f scales
// v by (100 - f) / 100 first.
#include <cstdint>

constexpr int32_t kSilentLevel = -10000;

// v from a step value n: min(max(n, 0), 99) + 1.
float WaveVolumeFromStep(int n);
// v from a step value n: n < 100 ? max(n, 0) + 1 : 100.
float StreamVolumeFromStep(int n);

// trunc(2000 * ln(v / 100)); kSilentLevel when v is not positive.
int32_t PlainLevel(float volume);
// trunc(2000 * ln(v / 100 * (100 - f) / 100)); kSilentLevel when that product is not positive.
int32_t FadingLevel(float volume, float fadePosition);
