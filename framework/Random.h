#pragma once
// The program's one pseudo-random generator: a linear congruential generator whose state starts
// at 1 and is never reseeded, so every run repeats the same sequence.
#include <cstdint>

constexpr uint32_t kRandomMultiplier = 214013;
constexpr uint32_t kRandomIncrement = 2531011;

extern uint32_t g_RandomState;

// The next value, 0..32767: bits 16 to 30 of the advanced state.
int Random();
