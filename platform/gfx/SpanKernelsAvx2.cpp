// The span kernels eight pixels a step with AVX2, taken only when the processor has it. This file
// alone is built with -mavx2 (platform/CMakeLists.txt): all it defines is in an unnamed namespace
// but for Avx2SpanKernels, so none of its code is shared with the other files.
#include <immintrin.h>

#include "platform/gfx/BlendAvx2.h"
#include "platform/gfx/SpanKernelLoops.h"

namespace platform::span_detail {
namespace {

using namespace avx2_detail;

struct Avx2Constants {
  explicit Avx2Constants(const SpanState& s)
      : flat(_mm256_set1_epi32(static_cast<int>(s.flat))),
        texelOr(_mm256_set1_epi32(static_cast<int>(s.texelOr))),
        alphaOr(_mm256_set1_epi32(static_cast<int>(s.alphaOr))),
        tint(_mm256_broadcastsi128_si256(PixelLanes(s.tint))),
        tintAlpha(_mm256_set1_epi32(static_cast<int>(s.tint >> 24))),
        depths(s) {}
  __m256i flat, texelOr, alphaOr, tint, tintAlpha;
  DepthConstants depths;  // eight 16-bit depths fill one SSE register
};

inline __m256i FadeAvx2(__m256i pixels, __m256i alpha) {
  const __m256i faded = Mul255Avx2(_mm256_srli_epi32(pixels, 24), alpha);
  return _mm256_or_si256(_mm256_and_si256(pixels, _mm256_set1_epi32(0x00FFFFFF)), _mm256_slli_epi32(faded, 24));
}

template <Shape kShape>
[[gnu::always_inline]] inline void Step8(const Avx2Constants& k, uint32_t* color, uint16_t* depth,
                                          const uint32_t* texels) {
  const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(color));
  __m256i out = k.flat;
  if constexpr (kShape.texels())
    out = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels)), k.texelOr);
  if constexpr (kShape.source == Source::kFadedTexels) out = FadeAvx2(out, k.tintAlpha);
  if constexpr (kShape.source == Source::kTintedTexels) {
    // Within each 128-bit half: pixels 0, 1 low and 2, 3 high; packing puts them back in order.
    const __m256i zero = _mm256_setzero_si256();
    out = _mm256_packus_epi16(Mul255Avx2(_mm256_unpacklo_epi8(out, zero), k.tint),
                              Mul255Avx2(_mm256_unpackhi_epi8(out, zero), k.tint));
  }
  if constexpr (kShape.blend == SpanBlend::kErase) out = EraseAvx2(out, _mm256_or_si256(old, k.alphaOr));
  if constexpr (kShape.blend == SpanBlend::kSum) out = SumAvx2(out, _mm256_or_si256(old, k.alphaOr));
  if constexpr (kShape.blend == SpanBlend::kAdditive) {
    // Clear sources add nothing: the destination, as ClearSse2.
    if (_mm256_testz_si256(out, _mm256_set1_epi32(static_cast<int>(0xFF000000u))))
      out = old;
    else
      out = AdditiveAvx2(out, _mm256_or_si256(old, k.alphaOr));
  }
  if constexpr (kShape.blend == SpanBlend::kOver) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    if (_mm256_testc_si256(out, alpha)) {  // as OpaqueSse2
    } else if (_mm256_testz_si256(out, alpha)) {  // as ClearSse2
      out = old;
    } else {
      out = OverAvx2(out, _mm256_or_si256(old, k.alphaOr));
    }
  }
  out = _mm256_or_si256(out, k.alphaOr);
  if constexpr (kShape.depth()) {
    const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth));
    __m128i written = k.depths.depth;
    if constexpr (kShape.zTest != DepthTest::kNone) {
      const __m128i passes = DepthPasses<kShape.zTest>(k.depths, stored, written);
      out = _mm256_blendv_epi8(old, out, _mm256_cvtepi16_epi32(passes));
    }
    if constexpr (kShape.zWrite) _mm_storeu_si128(reinterpret_cast<__m128i*>(depth), written);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(color), out);
}

// Rows of kSteps whole steps, unrolled: the cells of tiles and glyphs, 16 and 32 pixels wide.
// Cells go across the screen in rows, and a picture's cells across its texture, so the target,
// depth and texels just right of each row are most likely the next cell's: asked for while this
// one is drawn.
template <Shape kShape, int kSteps>
inline void FixedRowsAvx2(const Avx2Constants& k, const SpanRect& rect) {
  // A copy the stores cannot touch, so that the pitches stay in registers.
  const SpanRect r = rect;
  uint32_t* color = r.color;
  uint16_t* depth = r.depth;
  const uint32_t* texels = r.texels;
  for (int y = 0; y < r.rows; ++y) {
    __builtin_prefetch(color + 8 * kSteps, 1);
    if constexpr (kShape.depth()) __builtin_prefetch(depth + 8 * kSteps, 1);
    if constexpr (kShape.texels()) __builtin_prefetch(texels + 8 * kSteps, 0);
#pragma GCC unroll 4
    for (int i = 0; i < 8 * kSteps; i += 8)
      Step8<kShape>(k, color + i, kShape.depth() ? depth + i : nullptr, kShape.texels() ? texels + i : nullptr);
    color = Advance(color, r.colorPitch);
    if constexpr (kShape.depth()) depth = Advance(depth, r.depthPitch);
    if constexpr (kShape.texels()) texels = Advance(texels, r.texelPitch);
  }
}

template <>
struct Lanes<8> {
  using Constants = Avx2Constants;
  template <Shape kShape>
  [[gnu::always_inline]] static void Step(const Constants& k, uint32_t* color, uint16_t* depth,
                                          const uint32_t* texels) {
    Step8<kShape>(k, color, depth, texels);
  }
  // Cells unrolled, other rectangles by the shared loop.
  template <Shape kShape>
  static void Rect(const SpanState& s, const SpanRect& rect) {
    const Avx2Constants k(s);
    static_assert(32 < kPrefetchAhead);
    if (rect.count == 16) return FixedRowsAvx2<kShape, 2>(k, rect);
    if (rect.count == 32) return FixedRowsAvx2<kShape, 4>(k, rect);
    RectRows<8, kShape>(k, rect);
  }
};

constexpr SpanKernelTable kKernels = KernelTable<8>(std::make_integer_sequence<int, kShapes>());

}  // namespace

const SpanKernelTable& Avx2SpanKernels() { return kKernels; }

}  // namespace platform::span_detail
