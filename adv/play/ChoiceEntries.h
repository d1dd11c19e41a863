#pragma once
// The entries of a choice, shared by @select and @battle_select: what the commands fill and the
// choice screens show and take.
#include <array>
#include <cstdint>
#include <string>

#include "framework/GlyphText.h"

// Entries of one choice; a block's further entries are logged and not stored.
constexpr int kChoiceEntryCount = 4;
// The timed choice's fifth target and cursor: the one taken when the time runs out.
constexpr int kTimeoutEntry = kChoiceEntryCount;
constexpr int kChoiceTargetCount = kChoiceEntryCount + 1;

struct ChoiceEntries {
  // Placeholder captions with the message window's special glyphs; once, at the engine's start.
  void Init(const uint8_t* specialGlyphs);

  std::array<CGlyphText, kChoiceEntryCount> captions;
  std::array<std::string, kChoiceTargetCount> targets;
  std::array<int32_t, kChoiceEntryCount> values{};  // timed choice: offered while at least $[99]
  int32_t count = kChoiceEntryCount;
  int32_t cursor = 0;

  // Timed choice.
  int32_t timeLimit = 0;  // ms
  int32_t elapsed = 0;    // ms
  float pulsePhase = 0;   // degrees
  int32_t lastBeep = 0;   // segment
};
