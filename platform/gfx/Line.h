#pragma once
// The D3DX line helper: screen-space polylines of a width, with an optional 32-bit stipple
// pattern and antialiased edges.
//
// Drawing: each segment is a band of the width centred on it, its ends cut square at the points
// (a pixel centre at distance t along the segment of length L shows when 0 <= t < L). Along the
// polyline (continuing across its points, restarting at each Draw) position s in pixels shows
// while bit (floor(s / pattern scale) mod 32) of the pattern is set, bit 0 first. Across the
// band, a pixel centre at distance d from the centre line shows when -width / 2 <= d < width / 2;
// antialiased, it is covered clamp(width / 2 + 0.5 - |d|, 0, 1). The colour's alpha times the
// cover is blended SRCALPHA / INVSRCALPHA over the render target inside the viewport, at depth 0
// under the device's depth states (uncovered pixels are skipped). The device's states are left as
// they were.
#include <cstdint>

#include "platform/gfx/Gfx.h"

namespace platform {

class Line : public RefCounted {
 public:
  virtual HResult SetWidth(float width);  // 1.0 after creation; must be above 0
  virtual float GetWidth() const;
  virtual HResult SetAntialias(bool antialias);  // off after creation
  virtual bool GetAntialias() const;
  virtual HResult SetGLLines(bool glLines);  // kept only
  virtual bool GetGLLines() const;
  virtual HResult SetPattern(uint32_t pattern);  // 0xFFFFFFFF after creation
  virtual uint32_t GetPattern() const;
  virtual HResult SetPatternScale(float scale);  // 1.0 after creation; must be above 0
  virtual float GetPatternScale() const;

  virtual HResult Begin();                                                  // inside a scene; not nested
  virtual HResult Draw(const Vec2* points, uint32_t count, uint32_t argb);  // Begin is implied when missing
  virtual HResult End();

  virtual HResult OnLostDevice();
  virtual HResult OnResetDevice();

 protected:
  Line() = default;
};

HResult CreateLine(Device* device, Line** line);

}  // namespace platform
