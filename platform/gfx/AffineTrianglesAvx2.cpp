// The commonest rows of the affine triangles eight pixels a step with AVX2, taken only when the
// processor has it. This file alone is built with -mavx2 and without contracting products and sums
// (platform/CMakeLists.txt), so every double operation rounds as the scalar span's does.
#include <immintrin.h>

#include <cstring>

#include "platform/gfx/AffineTriangles.h"
#include "platform/gfx/BlendAvx2.h"

namespace platform::raster {

namespace {

using namespace avx2_detail;

// TexelFixedPair on four coordinates: the low 32 bits of each result, in order.
[[gnu::always_inline]] inline __m128i TexelFixedFour(__m256d t, __m256d size) {
  constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
  __m256d f = _mm256_add_pd(
      _mm256_sub_pd(_mm256_mul_pd(_mm256_mul_pd(t, size), _mm256_set1_pd(256.0)), _mm256_set1_pd(128.0)),
      _mm256_set1_pd(0.5));
  f = _mm256_min_pd(_mm256_max_pd(f, _mm256_set1_pd(-1e15)), _mm256_set1_pd(1e15));  // NaN to -1e15
  const __m256d rounded = _mm256_sub_pd(_mm256_add_pd(f, _mm256_set1_pd(kMagic)), _mm256_set1_pd(kMagic));
  const __m256d floored =
      _mm256_sub_pd(rounded, _mm256_and_pd(_mm256_cmp_pd(rounded, f, _CMP_GT_OQ), _mm256_set1_pd(1.0)));
  const __m256i bits = _mm256_castpd_si256(_mm256_add_pd(floored, _mm256_set1_pd(kMagic)));
  return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bits, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7)));
}

// QuantizeDepthPair on four depths.
[[gnu::always_inline]] inline __m128i QuantizeDepthFour(__m256d z) {
  const __m256d positive = _mm256_cmp_pd(z, _mm256_setzero_pd(), _CMP_GT_OQ);
  const __m256d clamped = _mm256_and_pd(positive, _mm256_min_pd(z, _mm256_set1_pd(1.0)));
  return _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(clamped, _mm256_set1_pd(65535.0)), _mm256_set1_pd(0.5)));
}

// Eight values of one plane at pixels dx .. dx + 7 from its reference, as base + slope * dx.
struct PlaneSteps {
  __m256d base, slope;
  [[gnu::always_inline]] __m256d At(__m256d dx) const { return _mm256_add_pd(base, _mm256_mul_pd(slope, dx)); }
};

struct RowConstants {
  PlaneSteps z, u, v;
  __m256d width, height;
  int texelsInRow;
  __m256i maskU, maskV, stride, opaque, alphaOr, tint;
  __m256i passLess, passEqual, passGreater;
  const int* texels;
  bool zTest, zWrite;
};

// Each 32-bit lane's low byte in the 16-bit lanes of its channels, as unpacking the pixels' bytes
// lays them: pixels 0, 1 of each half (low) or 2, 3 (high).
[[gnu::always_inline]] inline __m256i Spread16(__m256i bytes, bool high) {
  const __m256i low = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1, 0, -1, 0, -1, 0, -1, 0,
                                       -1, 4, -1, 4, -1, 4, -1, 4, -1);
  const __m256i highBytes = _mm256_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1, 8, -1, 8, -1,
                                             8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
  return _mm256_shuffle_epi8(bytes, high ? highBytes : low);
}

// ShadeLinear32's first step on the pixels of one unpacked half: the texels of a row weighted
// across, each channel at most 255 * 256.
[[gnu::always_inline]] inline __m256i Across(__m256i left, __m256i right, __m256i wu) {
  return _mm256_add_epi16(_mm256_mullo_epi16(left, _mm256_sub_epi16(_mm256_set1_epi16(256), wu)),
                          _mm256_mullo_epi16(right, wu));
}

// The second step on the channels of one pixel of each half, in 32-bit lanes: below 2^24, so the
// scalar code's float sums are these exact integers.
template <int kPixel>
[[gnu::always_inline]] inline __m256i Down(__m256i top, __m256i bottom, __m256i wv) {
  const __m256i w = _mm256_shuffle_epi32(wv, kPixel * 0x55);
  const __m256i mixed = _mm256_add_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(top, _mm256_sub_epi32(_mm256_set1_epi32(256), w)),
                       _mm256_mullo_epi32(bottom, w)),
      _mm256_set1_epi32(32768));
  return _mm256_srli_epi32(mixed, 16);
}

// Four pixels (0, 1 and 4, 5, or 2, 3 and 6, 7) filtered and put through the stage, in 16-bit
// lanes.
template <bool kModulate>
[[gnu::always_inline]] inline __m256i Filter(__m256i c00, __m256i c10, __m256i c01, __m256i c11, __m256i wu,
                                             __m256i wv, __m256i tint, bool high) {
  const __m256i zero = _mm256_setzero_si256();
  const auto unpack = [high, zero](__m256i x) {
    return high ? _mm256_unpackhi_epi8(x, zero) : _mm256_unpacklo_epi8(x, zero);
  };
  const __m256i wu16 = Spread16(wu, high);
  const __m256i top = Across(unpack(c00), unpack(c10), wu16), bottom = Across(unpack(c01), unpack(c11), wu16);
  // The pixels' vertical weights where their channels lie after unpacking to 32 bits.
  const __m256i wvPixels = high ? _mm256_srli_si256(wv, 8) : wv;
  const __m256i first = Down<0>(_mm256_unpacklo_epi16(top, zero), _mm256_unpacklo_epi16(bottom, zero), wvPixels);
  const __m256i second = Down<1>(_mm256_unpackhi_epi16(top, zero), _mm256_unpackhi_epi16(bottom, zero), wvPixels);
  __m256i src = _mm256_packus_epi32(first, second);
  if constexpr (kModulate) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(src, tint), _mm256_set1_epi16(128));
    src = _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
  }
  return src;
}

// TexelFixedFour of a plane at eight pixels from dx on.
[[gnu::always_inline]] inline __m256i TexelFixedEight(const PlaneSteps& plane, __m256d dx, __m256d size) {
  return _mm256_set_m128i(TexelFixedFour(plane.At(_mm256_add_pd(dx, _mm256_set1_pd(4.0))), size),
                          TexelFixedFour(plane.At(dx), size));
}

// The sixteen texels of a row from column m on, when every pixel's two texels x0 and x0 + 1 of
// the row lie among them (as they do for eight pixels of sprites drawn down to half their size):
// the pixels' texels by permuting each half of those and taking the half each lies in, as
// gathering them would give. False for others.
[[gnu::always_inline]] inline bool PermuteTexels(const RowConstants& k, __m256i x0, __m256i row0, __m256i row1,
                                                 __m256i& c00, __m256i& c10, __m256i& c01, __m256i& c11) {
  const int m = _mm256_cvtsi256_si32(x0);
  const __m256i offsets = _mm256_sub_epi32(x0, _mm256_set1_epi32(m));
  const __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi32(offsets, _mm256_set1_epi32(14)),
                                          _mm256_cmpgt_epi32(_mm256_setzero_si256(), offsets));
  if (m + 16 > k.texelsInRow || !_mm256_testz_si256(outside, outside)) return false;
  const __m256i next = _mm256_add_epi32(offsets, _mm256_set1_epi32(1));
  const __m256i seven = _mm256_set1_epi32(7);
  const __m256i offsetsHigh = _mm256_cmpgt_epi32(offsets, seven), nextHigh = _mm256_cmpgt_epi32(next, seven);
  // permutevar8x32 reads the low three bits of each index.
  const auto texels = [&](__m256i row, __m256i& left, __m256i& right) {
    const int* at = k.texels + _mm256_cvtsi256_si32(row) + m;
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 8));
    left = _mm256_or_si256(_mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, offsets),
                                              _mm256_permutevar8x32_epi32(high, offsets), offsetsHigh),
                           k.opaque);
    right = _mm256_or_si256(_mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, next),
                                               _mm256_permutevar8x32_epi32(high, next), nextHigh),
                            k.opaque);
  };
  texels(row0, c00, c10);
  texels(row1, c01, c11);
  return true;
}

// Eight pixels from dx on, at texel coordinates fu and fv (TexelFixed's low 32 bits), over the
// target's pixels old: their colours, and their depths at depth (null without a depth row).
// kOneRow: fv is the same for every pixel.
template <bool kModulate, SpanBlend kBlend, bool kOneRow>
[[gnu::always_inline]] inline __m256i Step(const RowConstants& k, __m256i fu, __m256i fv, __m256d dx, __m256i old,
                                           uint16_t* depth) {
  const __m256i iu = _mm256_srli_epi32(fu, 8), iv = _mm256_srli_epi32(fv, 8), one = _mm256_set1_epi32(1);
  const __m256i x0 = _mm256_and_si256(iu, k.maskU), x1 = _mm256_and_si256(_mm256_add_epi32(iu, one), k.maskU);
  const __m256i row0 = _mm256_mullo_epi32(_mm256_and_si256(iv, k.maskV), k.stride);
  const __m256i row1 = _mm256_mullo_epi32(_mm256_and_si256(_mm256_add_epi32(iv, one), k.maskV), k.stride);
  const auto fetch = [&k](__m256i row, __m256i x) {
    return _mm256_or_si256(_mm256_i32gather_epi32(k.texels, _mm256_add_epi32(row, x), 4), k.opaque);
  };
  __m256i c00, c10, c01, c11;
  if (kOneRow && PermuteTexels(k, x0, row0, row1, c00, c10, c01, c11)) {
  } else if (_mm256_testz_si256(_mm256_cmpeq_epi32(x0, k.maskU), _mm256_set1_epi32(-1))) {
    // No column wraps to the texture's first: each pixel's two texels of a row lie side by side,
    // one 64-bit element.
    const auto pairs = [&k](__m256i row, __m256i x, __m256i& left, __m256i& right) {
      const __m256i at = _mm256_add_epi32(row, x);
      const __m256i evenOdd = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
      const __m256i low = _mm256_permutevar8x32_epi32(
          _mm256_i32gather_epi64(reinterpret_cast<const long long*>(k.texels), _mm256_castsi256_si128(at), 4),
          evenOdd);
      const __m256i high = _mm256_permutevar8x32_epi32(
          _mm256_i32gather_epi64(reinterpret_cast<const long long*>(k.texels), _mm256_extracti128_si256(at, 1), 4),
          evenOdd);
      left = _mm256_or_si256(_mm256_permute2x128_si256(low, high, 0x20), k.opaque);
      right = _mm256_or_si256(_mm256_permute2x128_si256(low, high, 0x31), k.opaque);
    };
    pairs(row0, x0, c00, c10);
    pairs(row1, x0, c01, c11);
  } else {
    c00 = fetch(row0, x0);
    c10 = fetch(row0, x1);
    c01 = fetch(row1, x0);
    c11 = fetch(row1, x1);
  }
  const __m256i dst = _mm256_or_si256(old, k.alphaOr);
  // Texels all clear filter to a clear source, whatever the weights and the tint; over, erasing or
  // adding, a clear source leaves the destination.
  constexpr bool kClearKeeps = kBlend == SpanBlend::kOver || kBlend == SpanBlend::kErase || kBlend == SpanBlend::kAdditive;
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  __m256i out = dst;
  if (!kClearKeeps ||
      !_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(c00, c10), _mm256_or_si256(c01, c11)), alpha)) {
    const __m256i byte = _mm256_set1_epi32(255);
    const __m256i wu = _mm256_and_si256(fu, byte), wv = _mm256_and_si256(fv, byte);
    out = _mm256_packus_epi16(Filter<kModulate>(c00, c10, c01, c11, wu, wv, k.tint, false),
                              Filter<kModulate>(c00, c10, c01, c11, wu, wv, k.tint, true));
    if constexpr (kBlend == SpanBlend::kOver) out = OverAvx2(out, dst);
    if constexpr (kBlend == SpanBlend::kErase) out = EraseAvx2(out, dst);
    if constexpr (kBlend == SpanBlend::kAdditive) out = AdditiveAvx2(out, dst);
    if constexpr (kBlend == SpanBlend::kSum) out = SumAvx2(out, dst);
    out = _mm256_or_si256(out, k.alphaOr);
  }
  if (depth) {
    const __m256i depths = _mm256_set_m128i(QuantizeDepthFour(k.z.At(_mm256_add_pd(dx, _mm256_set1_pd(4.0)))),
                                            QuantizeDepthFour(k.z.At(dx)));
    const __m256i stored = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(depth)));
    __m256i passes = _mm256_set1_epi32(-1);
    if (k.zTest) {
      passes = _mm256_or_si256(
          _mm256_or_si256(_mm256_and_si256(_mm256_cmpgt_epi32(stored, depths), k.passLess),
                          _mm256_and_si256(_mm256_cmpeq_epi32(stored, depths), k.passEqual)),
          _mm256_and_si256(_mm256_cmpgt_epi32(depths, stored), k.passGreater));
      out = _mm256_blendv_epi8(old, out, passes);
    }
    if (k.zWrite) {
      const __m256i written = _mm256_blendv_epi8(stored, depths, passes);
      const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(written, written), 0x08);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(depth), _mm256_castsi256_si128(packed));
    }
  }
  return out;
}

// kColumns: u from the triangle's columns and v once for the row.
template <bool kModulate, SpanBlend kBlend, bool kColumns>
void ShadeLinearRow32Avx2(const AffineTriangle& t, const Setup& s, int py, int first, int last) {
  const PixelPipeline& p = *t.pipeline;
  const Sampler& sampler = t.sampler;
  const double row = py - s.ry;
  RowConstants k;
  k.z = {_mm256_set1_pd(s.z.c + s.z.ay * row), _mm256_set1_pd(s.z.ax)};
  k.u = {_mm256_set1_pd(s.attr[kU].c + s.attr[kU].ay * row), _mm256_set1_pd(s.attr[kU].ax)};
  k.v = {_mm256_set1_pd(s.attr[kV].c + s.attr[kV].ay * row), _mm256_set1_pd(s.attr[kV].ax)};
  k.width = _mm256_set1_pd(sampler.width);
  k.height = _mm256_set1_pd(sampler.height);
  k.texelsInRow = sampler.width;
  k.maskU = _mm256_set1_epi32(sampler.maskU);
  k.maskV = _mm256_set1_epi32(sampler.maskV);
  k.stride = _mm256_set1_epi32(sampler.texture->pitch / 4);
  k.opaque = _mm256_set1_epi32(sampler.opaque32 ? static_cast<int>(0xFF000000u) : 0);
  k.alphaOr = _mm256_set1_epi32(p.target->format == Format::A8R8G8B8 ? 0 : static_cast<int>(0xFF000000u));
  // The diffuse colour's b, g, r and a in the 16-bit lanes of each pixel, as unpacking lays them.
  const Rgba& d = t.diffuse;
  const int tint = static_cast<int>(d.a << 24 | d.r << 16 | d.g << 8 | d.b);
  k.tint = _mm256_broadcastq_epi64(_mm_cvtepu8_epi16(_mm_cvtsi32_si128(tint)));
  const auto passing = [&p](uint32_t value, uint32_t reference) {
    return _mm256_set1_epi32(Compare(p.zFunc, value, reference) ? -1 : 0);
  };
  k.passLess = passing(0, 1);
  k.passEqual = passing(1, 1);
  k.passGreater = passing(1, 0);
  k.texels = reinterpret_cast<const int*>(sampler.texture->Row(0));
  uint32_t* colorRow = p.target->Row32(py);
  uint16_t* depthRow = p.depth ? p.depth->Row16(py) : nullptr;
  k.zTest = depthRow && p.zTest;
  k.zWrite = depthRow && p.zWrite;
  const bool depth = k.zTest || k.zWrite;
  const __m256d steps = _mm256_setr_pd(0, 1, 2, 3);
  // v + 0 * dx is v.
  const __m256i rowV = _mm256_broadcastd_epi32(TexelFixedFour(k.v.base, k.height));
  const auto step = [&](int px, __m256i old, uint16_t* depths) {
    const __m256d dx = _mm256_add_pd(_mm256_set1_pd(px - s.rx), steps);
    if constexpr (kColumns) {
      const __m256i fu =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.columns.data() + (px - t.columnsFrom)));
      return Step<kModulate, kBlend, true>(k, fu, rowV, dx, old, depths);
    } else {
      return Step<kModulate, kBlend, false>(k, TexelFixedEight(k.u, dx, k.width), TexelFixedEight(k.v, dx, k.height),
                                            dx, old, depths);
    }
  };
  int px = first;
  for (; px + 8 <= last + 1; px += 8) {
    __m256i* color = reinterpret_cast<__m256i*>(colorRow + px);
    _mm256_storeu_si256(color, step(px, _mm256_loadu_si256(color), depth ? depthRow + px : nullptr));
  }
  if (px > last) return;
  // The last pixels under a mask, their depths copied out for one whole step and back.
  const int n = last - px + 1;
  const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  int* color = reinterpret_cast<int*>(colorRow + px);
  uint16_t depths[8] = {};
  if (depth) std::memcpy(depths, depthRow + px, static_cast<size_t>(n) * sizeof depths[0]);
  _mm256_maskstore_epi32(color, mask, step(px, _mm256_maskload_epi32(color, mask), depth ? depths : nullptr));
  if (depth) std::memcpy(depthRow + px, depths, static_cast<size_t>(n) * sizeof depths[0]);
}

template <bool kModulate, bool kColumns>
AffineTriangleRow LinearRowFor(SpanBlend blend) {
  switch (blend) {
    case SpanBlend::kOver:
      return &ShadeLinearRow32Avx2<kModulate, SpanBlend::kOver, kColumns>;
    case SpanBlend::kErase:
      return &ShadeLinearRow32Avx2<kModulate, SpanBlend::kErase, kColumns>;
    case SpanBlend::kAdditive:
      return &ShadeLinearRow32Avx2<kModulate, SpanBlend::kAdditive, kColumns>;
    case SpanBlend::kSum:
      return &ShadeLinearRow32Avx2<kModulate, SpanBlend::kSum, kColumns>;
    case SpanBlend::kReplace:
      break;
  }
  return &ShadeLinearRow32Avx2<kModulate, SpanBlend::kReplace, kColumns>;
}

}  // namespace

AffineTriangleRow LinearRow32Avx2(bool modulate, SpanBlend blend) {
  return modulate ? LinearRowFor<true, false>(blend) : LinearRowFor<false, false>(blend);
}

AffineTriangleRow LinearColumnsRow32Avx2(bool modulate, SpanBlend blend) {
  return modulate ? LinearRowFor<true, true>(blend) : LinearRowFor<false, true>(blend);
}

}  // namespace platform::raster
