#pragma once
// What the engine runs each frame; the numbers are the ones the engine stores and compares.
// 7, 10 and 13 are not used; a value outside the list runs neither logic nor drawing.
#include <cstdint>

enum class FrameMode : int32_t {
  None = 0,  // before CADV::Init
  Opening = 1,
  ScriptPlay = 2,
  SaveLoad = 3,
  Options = 4,
  History = 5,
  Title = 6,
  CgGallery = 8,
  MemoriesGallery = 9,
  MovieGallery = 11,
  SoundGallery = 12,
};
