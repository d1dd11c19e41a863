#pragma once
// The three character slots A, B and C, each with two layers so that a new picture is prepared
// in the buffer that does not show. A character picture is 512 x 600; pixels right of 512 are
// not shown. Layer index = slot * 2 + buffer.
#include <array>
#include <cstdint>
#include <string>

#include "adv/AdvState.h"
#include "adv/layers/TileLayer.h"
#include "framework/Image32.h"

constexpr int kCharacterSlots = 3;
constexpr int kCharacterBuffers = 2;
constexpr int kCharacterLayers = kCharacterSlots * kCharacterBuffers;
constexpr int kCharacterColumns = 32;
constexpr int kCharacterAtlases = 5;  // 1216 tiles: atlases 0 to 3 full, atlas 4 holds 192
constexpr int kCharacterHeight = 600;
// The x of a slot's left edge for each position index.
constexpr std::array<int, 5> kCharacterPositions = {-86, 0, 144, 288, 376};

class CCharacterLayers {
 public:
  // The transparent scratch image, the atlases and the tiles with their cells.
  void InitTileLayers(platform::Device* device);
  // From chr.pkd. The name the layer holds loads nothing (true); a picture that cannot be read
  // is logged and leaves the layer as it was (false).
  bool Load(int slot, int buffer, const std::string& entryName);
  // The layer shows nothing; its name is forgotten, so loading that picture again fills it.
  void Clear(int slot, int buffer);
  void SetAlpha(int slot, int buffer, int a);
  // Front buffer 0, not shown, shadow on, position index 0.
  void ResetLayer(int slot);

  CTileLayer& Layer(int slot, int buffer) { return layers_[slot * kCharacterBuffers + buffer]; }

  std::array<int32_t, kCharacterSlots> front{};
  std::array<uint8_t, kCharacterSlots> shown{};
  std::array<uint8_t, kCharacterSlots> shadow{};
  std::array<int32_t, kCharacterSlots> position{};

 private:
  static bool IsLayer(int slot, int buffer) {
    return slot >= 0 && slot < kCharacterSlots && buffer >= 0 && buffer < kCharacterBuffers;
  }

  CTileLayer layers_[kCharacterLayers];
  CImage32 transparent_;
};
