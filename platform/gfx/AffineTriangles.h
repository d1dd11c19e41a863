#pragma once
// The spans of a textured triangle without perspective, specular or fog whose colour is one
// constant: the action game's shards, rotated sprites and other unlit textured triangles. Each
// pixel's depth and texture coordinates come from the planes by the generic span's own operations,
// so the pixels are its pixels; what it decides per pixel (filter, stage, blend) is decided once.
#include <cstdint>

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
};

// Under SetTriangleFastPath.
AffineTriangle PlanAffineTriangle(const PixelPipeline& p, const Setup& s);

// The rows of LINEAR on a wrapped power-of-two 32-bit texture whose rows of 32-bit indices reach
// every texel, modulated by the diffuse colour or by white, under the span kernels' blends, without
// the alpha test, eight pixels a step. Not for a texture that is the target itself, whose texels
// the step would read before the pixels before them are written. Only for a processor with AVX2.
AffineTriangleRow LinearRow32Avx2(bool modulate, SpanBlend blend);

}  // namespace platform::raster
