#pragma once
// What a span kernel does, fixed at compile time, as a number into the kernels' tables, and the
// tables the SSE2 and AVX2 files give.
#include <array>

#include "platform/gfx/SpanKernels.h"

namespace platform::span_detail {

enum class Source {
  kFlat,
  kTexels,
  kFadedTexels,   // modulated by white of some alpha: only the alpha changes
  kTintedTexels,  // modulated by any colour
};
enum class DepthTest {
  kNone,
  kLessEqual,  // the usual one, in fewer steps
  kTable,      // any function, by the passing orders of SpanState::zPass
};

// What a kernel does, fixed at compile time so that its loop has no branches.
struct Shape {
  Source source;
  SpanBlend blend;
  DepthTest zTest;
  bool zWrite;
  constexpr bool texels() const { return source != Source::kFlat; }
  constexpr bool depth() const { return zTest != DepthTest::kNone || zWrite; }
};

// Shape number: bit 0 the z write, then 5 blends, then 3 z tests, then 4 sources.
constexpr int kBlends = 5;
constexpr int kShapes = 4 * 3 * kBlends * 2;

constexpr Shape ShapeOf(int n) {
  return {static_cast<Source>(n / (6 * kBlends)), static_cast<SpanBlend>(n / 2 % kBlends),
          static_cast<DepthTest>(n / (2 * kBlends) % 3), (n & 1) != 0};
}

constexpr int ShapeNumber(Source source, SpanBlend blend, DepthTest zTest, bool zWrite) {
  return static_cast<int>(source) * 6 * kBlends + static_cast<int>(zTest) * 2 * kBlends +
         static_cast<int>(blend) * 2 + (zWrite ? 1 : 0);
}

struct SpanKernelTable {
  std::array<SpanKernelFunction, kShapes> span;
  std::array<SpanRectFunction, kShapes> rect;
};

const SpanKernelTable& Sse2SpanKernels();
// Only for a processor with AVX2.
const SpanKernelTable& Avx2SpanKernels();

}  // namespace platform::span_detail
