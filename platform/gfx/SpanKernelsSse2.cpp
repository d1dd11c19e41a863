// The span kernels four pixels a step with SSE2, which every x86-64 processor has.
#include <emmintrin.h>

#include "platform/gfx/SpanKernelLoops.h"

namespace platform::span_detail {
namespace {

// quotients as this for x = a * b + 127 and x (up to 255 * 255 + 127).
inline __m128i Div255Sse2(__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(-32639)), 7); }

// Mul255 on every 16-bit lane.
inline __m128i Mul255Sse2(__m128i a, __m128i b) {
  return Div255Sse2(_mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(127)));
}

// Only the alpha, in the top byte of each 32-bit pixel, times alpha (in the low half of each
// 32-bit lane).
inline __m128i FadeSse2(__m128i pixels, __m128i alpha) {
  const __m128i faded = Mul255Sse2(_mm_srli_epi32(pixels, 24), alpha);
  return _mm_or_si128(_mm_and_si128(pixels, _mm_set1_epi32(0x00FFFFFF)), _mm_slli_epi32(faded, 24));
}

// BlendPacked with fs = the source alpha and fd = 255 - fs, on two pixels in 16-bit lanes.
inline __m128i OverSse2(__m128i src, __m128i dst) {
  const __m128i fs = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
  const __m128i fd = _mm_sub_epi16(_mm_set1_epi16(255), fs);
  return Div255Sse2(
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(src, fs), _mm_mullo_epi16(dst, fd)), _mm_set1_epi16(127)));
}

// BlendPacked with fs = 0 and fd = 255 - the source alpha, on two pixels in 16-bit lanes.
inline __m128i EraseSse2(__m128i src, __m128i dst) {
  const __m128i fs = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
  return Mul255Sse2(dst, _mm_sub_epi16(_mm_set1_epi16(255), fs));
}

// SRCALPHA / ONE's source part, (s sa + 127) / 255, on two pixels in 16-bit lanes; the
// destination is added to it saturating.
inline __m128i AdditiveSourceSse2(__m128i src) {
  return Mul255Sse2(src, _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF));
}

struct Sse2Constants {
  explicit Sse2Constants(const SpanState& s)
      : flat(_mm_set1_epi32(static_cast<int>(s.flat))),
        texelOr(_mm_set1_epi32(static_cast<int>(s.texelOr))),
        alphaOr(_mm_set1_epi32(static_cast<int>(s.alphaOr))),
        tint(PixelLanes(s.tint)),
        tintAlpha(_mm_set1_epi32(static_cast<int>(s.tint >> 24))),
        depths(s) {}
  __m128i flat, texelOr, alphaOr, tint, tintAlpha;
  DepthConstants depths;
};

// Whether all pixels' alphas are 255: then SRCALPHA / INVSRCALPHA leaves the source itself,
// (s 255 + d 0 + 127) / 255 being s, and the blend can be skipped.
inline bool OpaqueSse2(__m128i pixels) {
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pixels, alpha), alpha)) == 0xFFFF;
}

// Whether all pixels' alphas are 0: then the blend leaves the destination, (s 0 + d 255 + 127) /
// 255 being d.
inline bool ClearSse2(__m128i pixels) {
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pixels, alpha), _mm_setzero_si128())) == 0xFFFF;
}

template <Shape kShape>
[[gnu::always_inline]] inline void Step4(const Sse2Constants& k, uint32_t* color, uint16_t* depth, const uint32_t* texels) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(color));
  __m128i out = k.flat;
  if constexpr (kShape.texels())
    out = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texels)), k.texelOr);
  if constexpr (kShape.source == Source::kFadedTexels) out = FadeSse2(out, k.tintAlpha);
  if constexpr (kShape.source == Source::kTintedTexels)
    out = _mm_packus_epi16(Mul255Sse2(_mm_unpacklo_epi8(out, zero), k.tint),
                           Mul255Sse2(_mm_unpackhi_epi8(out, zero), k.tint));
  if constexpr (kShape.blend == SpanBlend::kErase) {
    const __m128i dst = _mm_or_si128(old, k.alphaOr);
    out = _mm_packus_epi16(EraseSse2(_mm_unpacklo_epi8(out, zero), _mm_unpacklo_epi8(dst, zero)),
                           EraseSse2(_mm_unpackhi_epi8(out, zero), _mm_unpackhi_epi8(dst, zero)));
  }
  if constexpr (kShape.blend == SpanBlend::kSum) out = _mm_adds_epu8(out, _mm_or_si128(old, k.alphaOr));
  if constexpr (kShape.blend == SpanBlend::kAdditive) {
    if (ClearSse2(out))
      out = old;
    else
      out = _mm_adds_epu8(_mm_packus_epi16(AdditiveSourceSse2(_mm_unpacklo_epi8(out, zero)),
                                           AdditiveSourceSse2(_mm_unpackhi_epi8(out, zero))),
                          _mm_or_si128(old, k.alphaOr));
  }
  if constexpr (kShape.blend == SpanBlend::kOver) {
    if (OpaqueSse2(out)) {
    } else if (ClearSse2(out)) {
      out = old;
    } else {
      const __m128i dst = _mm_or_si128(old, k.alphaOr);
      out = _mm_packus_epi16(OverSse2(_mm_unpacklo_epi8(out, zero), _mm_unpacklo_epi8(dst, zero)),
                             OverSse2(_mm_unpackhi_epi8(out, zero), _mm_unpackhi_epi8(dst, zero)));
    }
  }
  out = _mm_or_si128(out, k.alphaOr);
  if constexpr (kShape.depth()) {
    const __m128i stored = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(depth));
    __m128i written = k.depths.depth;
    if constexpr (kShape.zTest != DepthTest::kNone) {
      const __m128i passes = DepthPasses<kShape.zTest>(k.depths, stored, written);
      out = SelectSse2(_mm_unpacklo_epi16(passes, passes), out, old);
    }
    if constexpr (kShape.zWrite) _mm_storel_epi64(reinterpret_cast<__m128i*>(depth), written);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(color), out);
}

template <>
struct Lanes<4> {
  using Constants = Sse2Constants;
  template <Shape kShape>
  [[gnu::always_inline]] static void Step(const Constants& k, uint32_t* color, uint16_t* depth,
                                          const uint32_t* texels) {
    Step4<kShape>(k, color, depth, texels);
  }
  template <Shape kShape>
  static void Rect(const SpanState& s, const SpanRect& rect) {
    RectRows<4, kShape>(Constants(s), rect);
  }
};

constexpr SpanKernelTable kKernels = KernelTable<4>(std::make_integer_sequence<int, kShapes>());

}  // namespace

const SpanKernelTable& Sse2SpanKernels() { return kKernels; }

}  // namespace platform::span_detail
