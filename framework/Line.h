#pragma once
// A held D3DX line: the selection frames of the screens and the action game's lines.
#include <cstdint>

#include "platform/gfx/Gfx.h"
#include "platform/gfx/Line.h"
#include "platform/gfx/Matrix.h"

constexpr int kLineStyles = 4;
constexpr int kLinePhases = 8;
constexpr int kLineScrollMax = 700;
// Patterns by style and phase: phase k is the style's base pattern rotated left by 4k bits.
extern const uint32_t kLinePatterns[kLineStyles][kLinePhases];

class CLine {
 public:
  CLine() = default;
  ~CLine() { Release(); }
  CLine(const CLine&) = delete;
  CLine& operator=(const CLine&) = delete;

  // A line already held is released first.
  bool Create(float width, float patternScale, platform::Device* device);
  // A polyline in one ARGB colour; nothing without a line.
  void Draw(platform::Device* device, const platform::Vec2* points, int count, uint32_t color);
  void DrawAnimated(platform::Device* device, const platform::Vec2* points, int count, uint32_t color, int step);
  void Release();

  platform::Line* Get() const { return line_; }
  int GetScroll() const { return scroll_; }
  int GetPhase() const { return phase_; }
  int GetStyle() const { return style_; }

 private:
  platform::Line* line_ = nullptr;
  int scroll_ = 0;
  int phase_ = 0;
  int style_ = 0;
};
