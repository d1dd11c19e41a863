#pragma once
// The script's own variables: the locals and the affection values live in the scene record,
// which the owner hands over as views; the system variables are the settings block's.
#include <cstdint>
#include <span>

constexpr int kLocalVariableCount = 100;     // $[0] to $[99]
constexpr int kAffectionVariableCount = 6;   // $FAV[0] to $FAV[5]

struct ScriptVariables {
  std::span<int32_t, kLocalVariableCount> locals;
  std::span<int32_t, kAffectionVariableCount> affection;
};
