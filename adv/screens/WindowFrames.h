#pragma once
// The window frames the engine's screens and dialogs share: a filled frame with rounded corners
// (with a given alpha, or with a border line), and a frame tiled from the dialog atlas's nine
// pieces. (x, y, w, h) is the inner area; the rounded frames reach 8 pixels beyond it.
#include <cstdint>

#include "framework/Sprite.h"

class CAdvInterface;

constexpr int kFrameAlpha = 192;

class CWindowFrames {
 public:
  // The corner pieces come from the second system texture.
  void Init(CAdvInterface& ui);

  void DrawFrame(platform::Device* device, float x, float y, float w, float h, uint32_t colour);
  void DrawFrameAlpha(platform::Device* device, float x, float y, float w, float h, uint32_t colour, int alpha);
  void DrawFrame2(platform::Device* device, float x, float y, float w, float h, uint32_t colour, uint32_t border);
  void DrawTiledFrame(platform::Device* device, float x, float y, float columns, float rows);

 private:
  void Corners(platform::Device* device, CSprite& corner, float x, float y, float w, float h);
  void Fill(platform::Device* device, float x, float y, float w, float h, uint32_t colour, int alpha);

  CAdvInterface* ui_ = nullptr;
  CSprite corner_;
  CSprite borderCorner_;
  CSprite fill_;
};
