#pragma once
// What the choice screens ask of the engine that shows them: its input test, its frame and
// rectangle drawing, the timed choice's window, and the movie under a timed choice.
#include <cstdint>

#include "platform/Geometry.h"
#include "platform/gfx/Gfx.h"

class CLine;

class CChoiceHost {
 public:
  virtual ~CChoiceHost() = default;

  // A decide this frame: a left click (when clicks count) or the decide button.
  virtual bool IsChoiceDecide(bool clickCounts) const = 0;
  virtual void DrawFrame2(float x, float y, float width, float height, uint32_t color, uint32_t border) = 0;
  virtual void DrawColorRect(float x, float y, float width, float height, uint32_t rgb, int alpha) = 0;
  // Tile (column, row) of the timed choice's 44 x 12 window, 16 x 16 at (x, y).
  virtual void DrawTimedChoiceTile(int column, int row, float x, float y) = 0;
  // The movie under a timed choice is no longer drawn or waited for once it is decided.
  virtual void StopShowingMovie() = 0;
  virtual platform::Device* Device() const = 0;
  virtual CLine& Line() = 0;
};
