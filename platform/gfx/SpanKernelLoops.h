#pragma once
// What the SSE2 and AVX2 span kernels share: the depth test on 16-bit depths, the tails copied
// out and back, and the loops over a span's steps and a rectangle's rows, written once on the
// lane width. Each kernel file defines its Lanes and builds all of this under its own instruction
// set: it is in an unnamed namespace so that every file keeps its own copy, and the linker cannot
// pick the AVX2 file's copy of a function for the SSE2 path.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/gfx/SpanKernelShapes.h"
#include "platform/gfx/SpanKernels.h"

namespace platform::span_detail {
namespace {

// Two pixels of one colour in 16-bit lanes (b, g, r, a each), as unpacking bytes gives them.
inline short Lane(uint32_t argb, int channel) { return static_cast<short>((argb >> (8 * channel)) & 255); }

inline __m128i PixelLanes(uint32_t argb) {
  return _mm_setr_epi16(Lane(argb, 0), Lane(argb, 1), Lane(argb, 2), Lane(argb, 3), Lane(argb, 0), Lane(argb, 1),
                        Lane(argb, 2), Lane(argb, 3));
}

// The span's depth against eight (SSE2: four) stored 16-bit depths.
struct DepthConstants {
  explicit DepthConstants(const SpanState& s)
      : depth(_mm_set1_epi16(static_cast<short>(s.depth))),
        depthFlipped(_mm_set1_epi16(static_cast<short>(s.depth ^ 0x8000u))),
        passLess(_mm_set1_epi16(static_cast<short>(s.zPass & 1 ? -1 : 0))),
        passEqual(_mm_set1_epi16(static_cast<short>(s.zPass & 2 ? -1 : 0))),
        passGreater(_mm_set1_epi16(static_cast<short>(s.zPass & 4 ? -1 : 0))) {}
  __m128i depth, depthFlipped, passLess, passEqual, passGreater;
};

inline __m128i SelectSse2(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Per 16-bit lane, all ones where the span's depth passes against the stored one, and in
// written the stored depths after the pixels are drawn. Orders are compared signed after flipping
// the top bits; depth <= stored is depth - stored saturating at 0, and min(depth, stored) is the
// depth LESSEQUAL leaves.
template <DepthTest kTest>
inline __m128i DepthPasses(const DepthConstants& k, __m128i stored, __m128i& written) {
  if constexpr (kTest == DepthTest::kLessEqual) {
    const __m128i over = _mm_subs_epu16(k.depth, stored);
    written = _mm_sub_epi16(k.depth, over);
    return _mm_cmpeq_epi16(over, _mm_setzero_si128());
  } else {
    const __m128i flipped = _mm_xor_si128(stored, _mm_set1_epi16(static_cast<short>(0x8000)));
    const __m128i less = _mm_and_si128(_mm_cmpgt_epi16(flipped, k.depthFlipped), k.passLess);
    const __m128i equal = _mm_and_si128(_mm_cmpeq_epi16(stored, k.depth), k.passEqual);
    const __m128i greater = _mm_and_si128(_mm_cmpgt_epi16(k.depthFlipped, flipped), k.passGreater);
    const __m128i passes = _mm_or_si128(_mm_or_si128(less, equal), greater);
    written = SelectSse2(passes, k.depth, stored);
    return passes;
  }
}

// x / 255 for every 16-bit lane: (x * 0x8081) >> 23 is exact for all x below 2^16. The scalar
// code's (t + (t >> 8)) >> 8 for t = a * b + 128 and (x + 1 + (x >> 8)) >> 8 give the same

// A row pointer moved by a pitch in bytes.
template <typename T>
inline T* Advance(T* row, ptrdiff_t pitch) {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(row) + pitch);
}

// Long spans read the target, depth and texel rows faster than the hardware prefetcher runs ahead
// on all of them at once: ask for the lines kPrefetchAhead pixels on, within the span, once a
// 64-byte line of the target.
constexpr int kPrefetchAhead = 256;

template <Shape kShape>
inline void PrefetchAhead(const uint32_t* color, const uint16_t* depth, const uint32_t* texels, int i, int count) {
  if ((i & 15) != 0 || i + kPrefetchAhead >= count) return;
  __builtin_prefetch(color + i + kPrefetchAhead, 1);
  if constexpr (kShape.depth()) __builtin_prefetch(depth + i + kPrefetchAhead, 1);
  if constexpr (kShape.texels()) __builtin_prefetch(texels + i + kPrefetchAhead, 0);
}

// n < 8 elements in pieces of 4, 2 and 1: plain moves, not a library call.
template <typename T>
inline void CopyFew(T* to, const T* from, size_t n) {
  size_t i = 0;
  if (n & 4) {
    std::memcpy(to, from, 4 * sizeof(T));
    i = 4;
  }
  if (n & 2) {
    std::memcpy(to + i, from + i, 2 * sizeof(T));
    i += 2;
  }
  if (n & 1) std::memcpy(to + i, from + i, sizeof(T));
}

// The last pixels of a span, fewer than a step takes, copied out for one whole step and back.
template <int kWidth>
struct TailCopy {
  static_assert(kWidth <= 8);
  TailCopy(uint32_t* color, uint16_t* depth, const uint32_t* texels, int count)
      : color(color), depth(depth), n(static_cast<size_t>(count)) {
    CopyFew(colors, color, n);
    if (texels) CopyFew(texelCopy, texels, n);
    if (depth) CopyFew(depths, depth, n);
  }
  void CopyBack() const {
    CopyFew(color, colors, n);
    if (depth) CopyFew(depth, depths, n);
  }
  uint32_t* color;
  uint16_t* depth;
  size_t n;
  uint32_t colors[kWidth] = {}, texelCopy[kWidth] = {};
  uint16_t depths[kWidth] = {};
};

// A kernel file's steps of kWidth pixels: Constants holds the state in registers (made from a
// SpanState), Step<kShape>(k, color, depth, texels) shades one step, and Rect<kShape>(state, rect)
// is the file's rectangle kernel.
template <int kWidth>
struct Lanes;

template <int kWidth, Shape kShape>
[[gnu::always_inline]] inline void Row(const typename Lanes<kWidth>::Constants& k, uint32_t* color, uint16_t* depth,
                                       const uint32_t* texels, int count) {
  int i = 0;
  for (; i + kWidth <= count; i += kWidth) {
    PrefetchAhead<kShape>(color, depth, texels, i, count);
    Lanes<kWidth>::template Step<kShape>(k, color + i, kShape.depth() ? depth + i : nullptr,
                                         kShape.texels() ? texels + i : nullptr);
  }
  if (i < count) {
    TailCopy<kWidth> tail(color + i, kShape.depth() ? depth + i : nullptr, kShape.texels() ? texels + i : nullptr,
                          count - i);
    Lanes<kWidth>::template Step<kShape>(k, tail.colors, tail.depths, tail.texelCopy);
    tail.CopyBack();
  }
}

template <int kWidth, Shape kShape>
void Span(const SpanState& s, uint32_t* color, uint16_t* depth, const uint32_t* texels, int count) {
  Row<kWidth, kShape>(typename Lanes<kWidth>::Constants(s), color, depth, texels, count);
}

// The whole steps of every row first, then the tails: the loop over the rows of whole steps calls
// nothing, so the constants stay in registers.
template <int kWidth, Shape kShape>
void RectRows(const typename Lanes<kWidth>::Constants& k, const SpanRect& rect) {
  // A copy the stores cannot touch, so that the pitches stay in registers.
  const SpanRect r = rect;
  const int steps = r.count / kWidth * kWidth;
  uint32_t* color = r.color;
  uint16_t* depth = r.depth;
  const uint32_t* texels = r.texels;
  for (int y = 0; y < r.rows; ++y) {
    for (int i = 0; i < steps; i += kWidth) {
      PrefetchAhead<kShape>(color, depth, texels, i, steps);
      Lanes<kWidth>::template Step<kShape>(k, color + i, kShape.depth() ? depth + i : nullptr,
                                           kShape.texels() ? texels + i : nullptr);
    }
    color = Advance(color, r.colorPitch);
    if constexpr (kShape.depth()) depth = Advance(depth, r.depthPitch);
    if constexpr (kShape.texels()) texels = Advance(texels, r.texelPitch);
  }
  if (steps == r.count) return;
  color = r.color + steps;
  depth = kShape.depth() ? r.depth + steps : nullptr;
  texels = kShape.texels() ? r.texels + steps : nullptr;
  for (int y = 0; y < r.rows; ++y) {
    Row<kWidth, kShape>(k, color, depth, texels, r.count - steps);
    color = Advance(color, r.colorPitch);
    if constexpr (kShape.depth()) depth = Advance(depth, r.depthPitch);
    if constexpr (kShape.texels()) texels = Advance(texels, r.texelPitch);
  }
}

template <int kWidth, int... kN>
constexpr SpanKernelTable KernelTable(std::integer_sequence<int, kN...>) {
  return {{&Span<kWidth, ShapeOf(kN)>...}, {&Lanes<kWidth>::template Rect<ShapeOf(kN)>...}};
}

}  // namespace
}  // namespace platform::span_detail
