#include "platform/gfx/SpanKernels.h"

#include <immintrin.h>

#include <array>
#include <atomic>
#include <cstring>
#include <type_traits>
#include <utility>

namespace platform {
namespace {

std::atomic<bool> g_avx2Allowed{true};

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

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
  bool over;
  DepthTest zTest;
  bool zWrite;
  constexpr bool texels() const { return source != Source::kFlat; }
  constexpr bool depth() const { return zTest != DepthTest::kNone || zWrite; }
};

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
  if constexpr (kShape.over) {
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

template <Shape kShape>
inline void RowSse2(const Sse2Constants& k, uint32_t* color, uint16_t* depth, const uint32_t* texels, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    PrefetchAhead<kShape>(color, depth, texels, i, count);
    Step4<kShape>(k, color + i, kShape.depth() ? depth + i : nullptr, kShape.texels() ? texels + i : nullptr);
  }
  if (i < count) {
    TailCopy<4> tail(color + i, kShape.depth() ? depth + i : nullptr, kShape.texels() ? texels + i : nullptr,
                     count - i);
    Step4<kShape>(k, tail.colors, tail.depths, tail.texelCopy);
    tail.CopyBack();
  }
}

template <Shape kShape>
void SpanSse2(const SpanState& s, uint32_t* color, uint16_t* depth, const uint32_t* texels, int count) {
  RowSse2<kShape>(Sse2Constants(s), color, depth, texels, count);
}

// As RectAvx2.
template <Shape kShape>
void RectSse2(const SpanState& s, const SpanRect& rect) {
  const Sse2Constants k(s);
  const SpanRect r = rect;  // as FixedRowsAvx2
  const int steps = r.count / 4 * 4;
  uint32_t* color = r.color;
  uint16_t* depth = r.depth;
  const uint32_t* texels = r.texels;
  for (int y = 0; y < r.rows; ++y) {
    for (int i = 0; i < steps; i += 4) {
      PrefetchAhead<kShape>(color, depth, texels, i, steps);
      Step4<kShape>(k, color + i, kShape.depth() ? depth + i : nullptr, kShape.texels() ? texels + i : nullptr);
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
    RowSse2<kShape>(k, color, depth, texels, r.count - steps);
    color = Advance(color, r.colorPitch);
    if constexpr (kShape.depth()) depth = Advance(depth, r.depthPitch);
    if constexpr (kShape.texels()) texels = Advance(texels, r.texelPitch);
  }
}

struct Avx2Constants {
  [[gnu::target("avx2")]] explicit Avx2Constants(const SpanState& s)
      : flat(_mm256_set1_epi32(static_cast<int>(s.flat))),
        texelOr(_mm256_set1_epi32(static_cast<int>(s.texelOr))),
        alphaOr(_mm256_set1_epi32(static_cast<int>(s.alphaOr))),
        tint(_mm256_broadcastsi128_si256(PixelLanes(s.tint))),
        tintAlpha(_mm256_set1_epi32(static_cast<int>(s.tint >> 24))),
        depths(s) {}
  __m256i flat, texelOr, alphaOr, tint, tintAlpha;
  DepthConstants depths;  // eight 16-bit depths fill one SSE register
};

[[gnu::target("avx2")]] inline __m256i Div255Avx2(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(-32639)), 7);
}

[[gnu::target("avx2")]] inline __m256i Mul255Avx2(__m256i a, __m256i b) {
  return Div255Avx2(_mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(127)));
}

[[gnu::target("avx2")]] inline __m256i FadeAvx2(__m256i pixels, __m256i alpha) {
  const __m256i faded = Mul255Avx2(_mm256_srli_epi32(pixels, 24), alpha);
  return _mm256_or_si256(_mm256_and_si256(pixels, _mm256_set1_epi32(0x00FFFFFF)), _mm256_slli_epi32(faded, 24));
}

// BlendPacked with fs = the source alpha and fd = 255 - fs on eight pixels. Each 16-bit lane
// pairs a channel of source and destination as signed bytes (c - 128) with the factors, so one
// multiply-add gives s fs + d fd - 128 * 255 for the channel, which no sum saturates.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i OverAvx2(__m256i src, __m256i dst) {
  const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i alphaBytes =
      _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11,
                       15, 15, 15, 15);
  const __m256i fs = _mm256_shuffle_epi8(src, alphaBytes);
  const __m256i fd = _mm256_xor_si256(fs, _mm256_set1_epi8(-1));  // 255 - fs
  const __m256i s = _mm256_xor_si256(src, bias), d = _mm256_xor_si256(dst, bias);
  const __m256i rounding = _mm256_set1_epi16(128 * 255 + 127);
  const __m256i low = _mm256_add_epi16(
      _mm256_maddubs_epi16(_mm256_unpacklo_epi8(fs, fd), _mm256_unpacklo_epi8(s, d)), rounding);
  const __m256i high = _mm256_add_epi16(
      _mm256_maddubs_epi16(_mm256_unpackhi_epi8(fs, fd), _mm256_unpackhi_epi8(s, d)), rounding);
  return _mm256_packus_epi16(Div255Avx2(low), Div255Avx2(high));
}

template <Shape kShape>
[[gnu::target("avx2"), gnu::always_inline]] inline void Step8(const Avx2Constants& k, uint32_t* color, uint16_t* depth,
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
  if constexpr (kShape.over) {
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

template <Shape kShape>
[[gnu::target("avx2"), gnu::always_inline]] inline void RowAvx2(const Avx2Constants& k, uint32_t* color, uint16_t* depth,
                                            const uint32_t* texels, int count) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    PrefetchAhead<kShape>(color, depth, texels, i, count);
    Step8<kShape>(k, color + i, kShape.depth() ? depth + i : nullptr, kShape.texels() ? texels + i : nullptr);
  }
  if (i < count) {
    TailCopy<8> tail(color + i, kShape.depth() ? depth + i : nullptr, kShape.texels() ? texels + i : nullptr,
                     count - i);
    Step8<kShape>(k, tail.colors, tail.depths, tail.texelCopy);
    tail.CopyBack();
  }
}

template <Shape kShape>
[[gnu::target("avx2")]] void SpanAvx2(const SpanState& s, uint32_t* color, uint16_t* depth, const uint32_t* texels,
                                      int count) {
  RowAvx2<kShape>(Avx2Constants(s), color, depth, texels, count);
}

// Rows of kSteps whole steps, unrolled: the cells of tiles and glyphs, 16 and 32 pixels wide.
// Cells go across the screen in rows, and a picture's cells across its texture, so the target,
// depth and texels just right of each row are most likely the next cell's: asked for while this
// one is drawn.
template <Shape kShape, int kSteps>
[[gnu::target("avx2")]] inline void FixedRowsAvx2(const Avx2Constants& k, const SpanRect& rect) {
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

// The whole steps of every row first, then the tails: the loop over the rows of whole steps calls
// nothing, so the constants stay in registers.
template <Shape kShape>
[[gnu::target("avx2")]] void RectAvx2(const SpanState& s, const SpanRect& rect) {
  const Avx2Constants k(s);
  static_assert(32 < kPrefetchAhead);
  if (rect.count == 16) return FixedRowsAvx2<kShape, 2>(k, rect);
  if (rect.count == 32) return FixedRowsAvx2<kShape, 4>(k, rect);
  const SpanRect r = rect;  // as FixedRowsAvx2
  const int steps = r.count / 8 * 8;
  uint32_t* color = r.color;
  uint16_t* depth = r.depth;
  const uint32_t* texels = r.texels;
  for (int y = 0; y < r.rows; ++y) {
    for (int i = 0; i < steps; i += 8) {
      PrefetchAhead<kShape>(color, depth, texels, i, steps);
      Step8<kShape>(k, color + i, kShape.depth() ? depth + i : nullptr, kShape.texels() ? texels + i : nullptr);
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
    RowAvx2<kShape>(k, color, depth, texels, r.count - steps);
    color = Advance(color, r.colorPitch);
    if constexpr (kShape.depth()) depth = Advance(depth, r.depthPitch);
    if constexpr (kShape.texels()) texels = Advance(texels, r.texelPitch);
  }
}

// Shape number: bit 0 the z write, bit 1 the blend, then 3 z tests, then 4 sources.
constexpr int kShapes = 48;

constexpr Shape ShapeOf(int n) {
  return {static_cast<Source>(n / 12), (n & 2) != 0, static_cast<DepthTest>(n / 4 % 3), (n & 1) != 0};
}

constexpr int ShapeNumber(Source source, bool over, DepthTest zTest, bool zWrite) {
  return static_cast<int>(source) * 12 + static_cast<int>(zTest) * 4 + (over ? 2 : 0) + (zWrite ? 1 : 0);
}

template <bool kAvx2, int... kN>
constexpr std::array<SpanKernelFunction, kShapes> KernelTable(std::integer_sequence<int, kN...>) {
  if constexpr (kAvx2)
    return {&SpanAvx2<ShapeOf(kN)>...};
  else
    return {&SpanSse2<ShapeOf(kN)>...};
}

template <bool kAvx2, int... kN>
constexpr std::array<SpanRectFunction, kShapes> RectKernelTable(std::integer_sequence<int, kN...>) {
  if constexpr (kAvx2)
    return {&RectAvx2<ShapeOf(kN)>...};
  else
    return {&RectSse2<ShapeOf(kN)>...};
}

constexpr std::array<SpanKernelFunction, kShapes> kSse2Kernels = KernelTable<false>(std::make_integer_sequence<int, kShapes>());
constexpr std::array<SpanKernelFunction, kShapes> kAvx2Kernels = KernelTable<true>(std::make_integer_sequence<int, kShapes>());
constexpr std::array<SpanRectFunction, kShapes> kSse2RectKernels =
    RectKernelTable<false>(std::make_integer_sequence<int, kShapes>());
constexpr std::array<SpanRectFunction, kShapes> kAvx2RectKernels =
    RectKernelTable<true>(std::make_integer_sequence<int, kShapes>());

// The table index of the state's kernel, and whether to take AVX2.
size_t KernelIndex(const SpanState& state, bool texels, bool depth) {
  Source source = Source::kFlat;
  if (texels)
    source = !state.modulate                             ? Source::kTexels
             : (state.tint & 0x00FFFFFFu) == 0x00FFFFFFu ? Source::kFadedTexels
                                                         : Source::kTintedTexels;
  const DepthTest zTest = !depth || !state.zTest ? DepthTest::kNone
                          : state.zPass == 3     ? DepthTest::kLessEqual
                                                 : DepthTest::kTable;
  return static_cast<size_t>(ShapeNumber(source, state.over, zTest, depth && state.zWrite));
}

bool UseAvx2() { return g_avx2Allowed.load(std::memory_order_relaxed) && HasAvx2(); }

}  // namespace

SpanKernels SelectSpanKernels(const SpanState& state, bool texels, bool depth) {
  const size_t index = KernelIndex(state, texels, depth);
  if (UseAvx2()) return {kAvx2Kernels[index], kAvx2RectKernels[index]};
  return {kSse2Kernels[index], kSse2RectKernels[index]};
}

void SetSpanKernelsAvx2(bool enabled) { g_avx2Allowed = enabled; }

}  // namespace platform
