#include "adv/layers/ColorRect.h"

#include <algorithm>

#include "framework/Sprite.h"

void DrawColorRect(platform::Device* device, float x, float y, float width, float height, uint32_t rgb, int alpha) {
  if (device == nullptr) return;
  const uint32_t diffuse = static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24 | (rgb & 0xFFFFFF);
  const float l = x - 0.5f, t = y - 0.5f;
  SpriteVertex quad[4] = {
      {l, t, g_SpriteDepth, 1.0f, diffuse, 0, 0, 0},
      {l + width, t, g_SpriteDepth, 1.0f, diffuse, 0, 0, 0},
      {l, t + height, g_SpriteDepth, 1.0f, diffuse, 0, 0, 0},
      {l + width, t + height, g_SpriteDepth, 1.0f, diffuse, 0, 0, 0},
  };
  // The quad lies at the sprite depth, behind the tiles of depth 0 it is drawn over: the timed
  // choice's cursor and the options' separators would never show through the depth test.
  uint32_t depthTest = 0;
  device->GetRenderState(platform::RenderState::ZEnable, &depthTest);
  device->SetRenderState(platform::RenderState::ZEnable, 0);
  device->SetTexture(0, nullptr);
  device->DrawPrimitiveUP(platform::PrimitiveType::TriangleStrip, 2, quad, sizeof(SpriteVertex));
  device->SetRenderState(platform::RenderState::ZEnable, depthTest);
  g_LastTexture = nullptr;
}
