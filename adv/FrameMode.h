#pragma once
// The engine's frame modes; the numbers are the ones the engine has always stored and compared.
#include <cstdint>

enum class FrameMode : int32_t {
  None = 0,
  Opening = 1,
  ScriptPlay = 2,
  SaveLoad = 3,
  Config = 4,
  Backlog = 5,
  Title = 6,
  CGMode = 8,
  OmoideMode = 9,
  MovieMode = 11,
  SoundMode = 12,
};
