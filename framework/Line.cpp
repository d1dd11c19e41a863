/*
 * Draws polylines through one held D3DX line object, with a dash pattern chosen by style and
 * phase. Create has to succeed before Draw does anything; DrawAnimated moves the phase on and then
 * uses Draw.
 */
#include "framework/Line.h"

#include "framework/Sprite.h"

const uint32_t kLinePatterns[kLineStyles][kLinePhases] = {
    {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {0xF0F0F0F0, 0x0F0F0F0F, 0xF0F0F0F0, 0x0F0F0F0F, 0xF0F0F0F0, 0x0F0F0F0F, 0xF0F0F0F0, 0x0F0F0F0F},
    {0xFFFF0000, 0xFFF0000F, 0xFF0000FF, 0xF0000FFF, 0x0000FFFF, 0x000FFFF0, 0x00FFFF00, 0x0FFFF000},
    {0xFFFF0FF0, 0xFFF0FF0F, 0xFF0FF0FF, 0xF0FF0FFF, 0x0FF0FFFF, 0xFF0FFFF0, 0xF0FFFF0F, 0x0FFFF0FF},
};

bool CLine::Create(float width, float patternScale, platform::Device* device) {
  Release();
  if (!device || platform::Failed(platform::CreateLine(device, &line_)) || !line_) {
    line_ = nullptr;
    return false;
  }
  line_->SetWidth(width);
  line_->SetAntialias(true);
  line_->SetGLLines(false);
  line_->SetPatternScale(patternScale);
  scroll_ = 0;
  phase_ = 0;
  return true;
}

void CLine::Draw(platform::Device* device, const platform::Vec2* points, int count, uint32_t color) {
  if (!line_ || !device || count < 0) return;
  device->SetTexture(0, nullptr);
  // Stage 0 was just emptied on the device, so the remembered texture must be cleared with it.
  g_LastTexture = nullptr;
  line_->SetPattern(kLinePatterns[style_][phase_]);
  line_->Begin();
  line_->Draw(points, static_cast<uint32_t>(count), color);
  line_->End();
}

void CLine::DrawAnimated(platform::Device* device, const platform::Vec2* points, int count, uint32_t color,
                         int step) {
  scroll_ += step;
  // With steps of zero or more, scroll_ stays within 0 to 700 and phase_ within 0 to 7: 680 plus
  // 50 gives 730, wraps to 30 and picks phase 0.
  if (scroll_ > kLineScrollMax) scroll_ %= kLineScrollMax;
  phase_ = scroll_ / 100;
  Draw(device, points, count, color);
}

void CLine::Release() {
  if (line_) line_->Release();
  line_ = nullptr;
}
