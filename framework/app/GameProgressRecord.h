#pragma once
// The action game's four values that a saved scene carries, so that loading it resumes a stage
// sequence where it was.
#include <cstdint>

struct GameProgressRecord {
  int32_t score = 0;
  int32_t round = 0;         // 0 no round in progress, 1..3 within a stage sequence
  int32_t bossStrength = 0;  // 0..36720
  int32_t lives = 0;
  bool operator==(const GameProgressRecord&) const = default;
};
