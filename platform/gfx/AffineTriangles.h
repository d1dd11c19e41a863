#pragma once
// The spans of a triangle without perspective, specular or fog: textured of one constant colour
// (the action game's shards, rotated sprites and other unlit textured triangles), or untextured of
// any colours (GouraudTriangles.h). Each pixel's depth and texture coordinates come from the
// planes by the generic span's own operations, so the pixels are its pixels; what it decides per
// pixel (filter, stage, blend) is decided once.
#include <cstdint>
#include <vector>

#include "platform/gfx/CombineBlend.h"
#include "platform/gfx/Rasterizer.h"
#include "platform/gfx/Sampler.h"
#include "platform/gfx/SpanKernels.h"
#include "platform/gfx/TriangleSetup.h"

namespace platform::raster {

struct AffineTriangle;
using AffineTriangleRow = void (*)(const AffineTriangle& t, const Setup& s, int py, int first, int last);

struct AffineTriangle {
  AffineTriangleRow row = nullptr;  // null: the triangle takes the generic span
  bool fast = false;                // row takes several pixels a step, in SIMD
  const PixelPipeline* pipeline = nullptr;
  Sampler sampler;
  Rgba diffuse{0, 0, 0, 0}, factor{0, 0, 0, 0};
  // For a texture mapped along the screen's axes, u by column alone and v by row alone: the low 32
  // bits of each column's TexelFixed of u from columnsFrom on, and a step's worth of zeros after.
  std::vector<uint32_t> columns;
  int columnsFrom = 0;
};

// Under SetTriangleFastPath, for rows within columns from..to.
AffineTriangle PlanAffineTriangle(const PixelPipeline& p, const Setup& s, int from, int to);
// PlanAffineTriangle for every untextured triangle without perspective under the pipeline, which
// needs nothing of the triangle; row is null where the pipeline's triangles need planning each.
AffineTriangle PlanUntexturedTriangles(const PixelPipeline& p);

// The rows of LINEAR on a wrapped power-of-two 32-bit texture whose rows of 32-bit indices reach
// every texel, modulated by the diffuse colour or by white, under the span kernels' blends, without
// the alpha test, eight pixels a step. Not for a texture that is the target itself, whose texels
// the step would read before the pixels before them are written. Only for a processor with AVX2.
AffineTriangleRow LinearRow32Avx2(bool modulate, SpanBlend blend);
// The same reading each pixel's u from the triangle's columns, and v once a row.
AffineTriangleRow LinearColumnsRow32Avx2(bool modulate, SpanBlend blend);

}  // namespace platform::raster
