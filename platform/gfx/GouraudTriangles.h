#pragma once
// The spans of an untextured triangle without perspective, specular or fog whose colour may vary
// from corner to corner: the boss's trails and other shaded strips. Each pixel's colour and depth
// come from the planes by the generic span's own double operations, so the pixels are its pixels;
// the colour's four channels are taken two a step in SSE2, and the stage and the blend are decided
// once.
#include "platform/gfx/AffineTriangles.h"

namespace platform::raster {

// The row for such a triangle under the pipeline, to be called with t.pipeline and t.factor set.
AffineTriangleRow GouraudRow(const PixelPipeline& p);

}  // namespace platform::raster
