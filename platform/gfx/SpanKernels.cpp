#include "platform/gfx/SpanKernels.h"

#include <immintrin.h>

#include <atomic>
#include <cstring>

namespace platform {
namespace {

std::atomic<bool> g_avx2Allowed{true};

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Four 16-bit lanes a pixel (b, g, r, a), as unpacking its bytes gives them.
inline short Lane(uint32_t argb, int channel) { return static_cast<short>((argb >> (8 * channel)) & 255); }

// The span's constants, broadcast. 16-bit depths are compared signed after flipping the top bit.
struct Sse2Constants {
  explicit Sse2Constants(const SpanState& s)
      : flat(_mm_set1_epi32(static_cast<int>(s.flat))),
        texelOr(_mm_set1_epi32(static_cast<int>(s.texelOr))),
        alphaOr(_mm_set1_epi32(static_cast<int>(s.alphaOr))),
        tint(_mm_setr_epi16(Lane(s.tint, 0), Lane(s.tint, 1), Lane(s.tint, 2), Lane(s.tint, 3), Lane(s.tint, 0),
                            Lane(s.tint, 1), Lane(s.tint, 2), Lane(s.tint, 3))),
        depth(_mm_set1_epi16(static_cast<short>(s.depth))),
        depthFlipped(_mm_set1_epi16(static_cast<short>(s.depth ^ 0x8000u))),
        passLess(_mm_set1_epi16(static_cast<short>(s.zPass & 1 ? -1 : 0))),
        passEqual(_mm_set1_epi16(static_cast<short>(s.zPass & 2 ? -1 : 0))),
        passGreater(_mm_set1_epi16(static_cast<short>(s.zPass & 4 ? -1 : 0))) {}
  __m128i flat, texelOr, alphaOr, tint, depth, depthFlipped, passLess, passEqual, passGreater;
};

// Mul255 on every 16-bit lane of values up to 255: a * b + 128 and its correction fit 16 bits.
inline __m128i Mul255Sse2(__m128i a, __m128i b) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// BlendPacked with fs = the source alpha and fd = 255 - fs, on two pixels in 16-bit lanes.
inline __m128i OverSse2(__m128i src, __m128i dst) {
  const __m128i fs = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
  const __m128i fd = _mm_sub_epi16(_mm_set1_epi16(255), fs);
  const __m128i x =
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(src, fs), _mm_mullo_epi16(dst, fd)), _mm_set1_epi16(127));
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Per 16-bit lane, all ones where the span's depth passes against the stored one.
inline __m128i DepthPassesSse2(const Sse2Constants& k, __m128i stored) {
  const __m128i flipped = _mm_xor_si128(stored, _mm_set1_epi16(static_cast<short>(0x8000)));
  const __m128i less = _mm_and_si128(_mm_cmpgt_epi16(flipped, k.depthFlipped), k.passLess);
  const __m128i equal = _mm_and_si128(_mm_cmpeq_epi16(stored, k.depth), k.passEqual);
  const __m128i greater = _mm_and_si128(_mm_cmpgt_epi16(k.depthFlipped, flipped), k.passGreater);
  return _mm_or_si128(_mm_or_si128(less, equal), greater);
}

inline __m128i SelectSse2(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

template <bool kTexels, bool kModulate, bool kOver, bool kDepth>
inline void Step4(const SpanState& s, const Sse2Constants& k, uint32_t* color, uint16_t* depth,
                  const uint32_t* texels) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(color));
  __m128i out =
      kTexels ? _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texels)), k.texelOr) : k.flat;
  if constexpr (kModulate || kOver) {
    __m128i low = _mm_unpacklo_epi8(out, zero), high = _mm_unpackhi_epi8(out, zero);
    if constexpr (kModulate) {
      low = Mul255Sse2(low, k.tint);
      high = Mul255Sse2(high, k.tint);
    }
    if constexpr (kOver) {
      const __m128i dst = _mm_or_si128(old, k.alphaOr);
      low = OverSse2(low, _mm_unpacklo_epi8(dst, zero));
      high = OverSse2(high, _mm_unpackhi_epi8(dst, zero));
    }
    out = _mm_packus_epi16(low, high);
  }
  out = _mm_or_si128(out, k.alphaOr);
  if constexpr (kDepth) {
    const __m128i stored = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(depth));
    __m128i passes = _mm_set1_epi16(-1);
    if (s.zTest) {
      passes = DepthPassesSse2(k, stored);
      out = SelectSse2(_mm_unpacklo_epi16(passes, passes), out, old);
    }
    if (s.zWrite) _mm_storel_epi64(reinterpret_cast<__m128i*>(depth), SelectSse2(passes, k.depth, stored));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(color), out);
}

// The last pixels of a span, fewer than a step takes, copied out for one whole step and back.
template <int kWidth>
struct TailCopy {
  TailCopy(uint32_t* color, uint16_t* depth, const uint32_t* texels, int count)
      : color(color), depth(depth), n(static_cast<size_t>(count)) {
    std::memcpy(colors, color, n * sizeof(uint32_t));
    if (texels) std::memcpy(texelCopy, texels, n * sizeof(uint32_t));
    if (depth) std::memcpy(depths, depth, n * sizeof(uint16_t));
  }
  void CopyBack() const {
    std::memcpy(color, colors, n * sizeof(uint32_t));
    if (depth) std::memcpy(depth, depths, n * sizeof(uint16_t));
  }
  uint32_t* color;
  uint16_t* depth;
  size_t n;
  uint32_t colors[kWidth] = {}, texelCopy[kWidth] = {};
  uint16_t depths[kWidth] = {};
};

template <bool kTexels, bool kModulate, bool kOver, bool kDepth>
void SpanSse2(const SpanState& s, uint32_t* color, uint16_t* depth, const uint32_t* texels, int count) {
  const Sse2Constants k(s);
  int i = 0;
  for (; i + 4 <= count; i += 4)
    Step4<kTexels, kModulate, kOver, kDepth>(s, k, color + i, kDepth ? depth + i : nullptr,
                                             kTexels ? texels + i : nullptr);
  if (i < count) {
    TailCopy<4> tail(color + i, kDepth ? depth + i : nullptr, kTexels ? texels + i : nullptr, count - i);
    Step4<kTexels, kModulate, kOver, kDepth>(s, k, tail.colors, tail.depths, tail.texelCopy);
    tail.CopyBack();
  }
}

struct Avx2Constants {
  [[gnu::target("avx2")]] explicit Avx2Constants(const SpanState& s)
      : flat(_mm256_set1_epi32(static_cast<int>(s.flat))),
        texelOr(_mm256_set1_epi32(static_cast<int>(s.texelOr))),
        alphaOr(_mm256_set1_epi32(static_cast<int>(s.alphaOr))),
        tint(_mm256_broadcastsi128_si256(_mm_setr_epi16(Lane(s.tint, 0), Lane(s.tint, 1), Lane(s.tint, 2),
                                                        Lane(s.tint, 3), Lane(s.tint, 0), Lane(s.tint, 1),
                                                        Lane(s.tint, 2), Lane(s.tint, 3)))),
        depths(s) {}
  __m256i flat, texelOr, alphaOr, tint;
  Sse2Constants depths;  // eight 16-bit depths fill one SSE register
};

[[gnu::target("avx2")]] inline __m256i Mul255Avx2(__m256i a, __m256i b) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

[[gnu::target("avx2")]] inline __m256i OverAvx2(__m256i src, __m256i dst) {
  const __m256i fs = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, 0xFF), 0xFF);
  const __m256i fd = _mm256_sub_epi16(_mm256_set1_epi16(255), fs);
  const __m256i x = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(src, fs), _mm256_mullo_epi16(dst, fd)),
                                     _mm256_set1_epi16(127));
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

template <bool kTexels, bool kModulate, bool kOver, bool kDepth>
[[gnu::target("avx2")]] inline void Step8(const SpanState& s, const Avx2Constants& k, uint32_t* color,
                                          uint16_t* depth, const uint32_t* texels) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(color));
  __m256i out =
      kTexels ? _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels)), k.texelOr) : k.flat;
  if constexpr (kModulate || kOver) {
    // Within each 128-bit half: pixels 0, 1 low and 2, 3 high; packing puts them back in order.
    __m256i low = _mm256_unpacklo_epi8(out, zero), high = _mm256_unpackhi_epi8(out, zero);
    if constexpr (kModulate) {
      low = Mul255Avx2(low, k.tint);
      high = Mul255Avx2(high, k.tint);
    }
    if constexpr (kOver) {
      const __m256i dst = _mm256_or_si256(old, k.alphaOr);
      low = OverAvx2(low, _mm256_unpacklo_epi8(dst, zero));
      high = OverAvx2(high, _mm256_unpackhi_epi8(dst, zero));
    }
    out = _mm256_packus_epi16(low, high);
  }
  out = _mm256_or_si256(out, k.alphaOr);
  if constexpr (kDepth) {
    const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth));
    __m128i passes = _mm_set1_epi16(-1);
    if (s.zTest) {
      passes = DepthPassesSse2(k.depths, stored);
      out = _mm256_blendv_epi8(old, out, _mm256_cvtepi16_epi32(passes));
    }
    if (s.zWrite)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(depth), _mm_blendv_epi8(stored, k.depths.depth, passes));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(color), out);
}

template <bool kTexels, bool kModulate, bool kOver, bool kDepth>
[[gnu::target("avx2")]] void SpanAvx2(const SpanState& s, uint32_t* color, uint16_t* depth, const uint32_t* texels,
                                      int count) {
  const Avx2Constants k(s);
  int i = 0;
  for (; i + 8 <= count; i += 8)
    Step8<kTexels, kModulate, kOver, kDepth>(s, k, color + i, kDepth ? depth + i : nullptr,
                                             kTexels ? texels + i : nullptr);
  if (i < count) {
    TailCopy<8> tail(color + i, kDepth ? depth + i : nullptr, kTexels ? texels + i : nullptr, count - i);
    Step8<kTexels, kModulate, kOver, kDepth>(s, k, tail.colors, tail.depths, tail.texelCopy);
    tail.CopyBack();
  }
}

using Kernel = void (*)(const SpanState&, uint32_t*, uint16_t*, const uint32_t*, int);

// Indexed by source (0 flat, 1 texels, 2 modulated texels), blend and depth.
template <bool kAvx2, int kSource, bool kOver, bool kDepth>
constexpr Kernel KernelFor() {
  constexpr bool texels = kSource > 0, modulate = kSource == 2;
  if constexpr (kAvx2)
    return &SpanAvx2<texels, modulate, kOver, kDepth>;
  else
    return &SpanSse2<texels, modulate, kOver, kDepth>;
}

template <bool kAvx2, int kSource>
constexpr Kernel KernelFor(bool over, bool depth) {
  return over ? (depth ? KernelFor<kAvx2, kSource, true, true>() : KernelFor<kAvx2, kSource, true, false>())
              : (depth ? KernelFor<kAvx2, kSource, false, true>() : KernelFor<kAvx2, kSource, false, false>());
}

template <bool kAvx2>
Kernel KernelFor(int source, bool over, bool depth) {
  switch (source) {
    case 0:
      return KernelFor<kAvx2, 0>(over, depth);
    case 1:
      return KernelFor<kAvx2, 1>(over, depth);
    default:
      return KernelFor<kAvx2, 2>(over, depth);
  }
}

}  // namespace

void ShadeSpanPixels(const SpanState& state, uint32_t* colorRow, uint16_t* depthRow, const uint32_t* texels,
                     int count) {
  if (count <= 0) return;
  const int source = !texels ? 0 : state.modulate ? 2 : 1;
  const bool depth = depthRow && (state.zTest || state.zWrite);
  const Kernel kernel = g_avx2Allowed.load(std::memory_order_relaxed) && HasAvx2()
                            ? KernelFor<true>(source, state.over, depth)
                            : KernelFor<false>(source, state.over, depth);
  kernel(state, colorRow, depth ? depthRow : nullptr, texels, count);
}

void SetSpanKernelsAvx2(bool enabled) { g_avx2Allowed = enabled; }

}  // namespace platform
