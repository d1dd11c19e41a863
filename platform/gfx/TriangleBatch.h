#pragma once
// The triangles of one draw call. No state changes within a call, so what their rows share under
// the pipeline is planned once for all of them rather than for each.
#include "platform/gfx/AffineTriangles.h"
#include "platform/gfx/Rasterizer.h"
#include "platform/gfx/TriangleSetup.h"

namespace platform {

namespace raster {
// A set-up triangle's rows under its plan: the plan's row, or the generic span without one.
void DrawPlannedRows(const PixelPipeline& p, const Setup& s, const AffineTriangle& plan);
}  // namespace raster

class TriangleBatch {
 public:
  explicit TriangleBatch(const PixelPipeline& pipeline);
  // DrawTriangle under the batch's pipeline.
  void Draw(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) const;

 private:
  const PixelPipeline& pipeline_;
  raster::AffineTriangle untextured_;
};

}  // namespace platform
