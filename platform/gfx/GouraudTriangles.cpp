#include "platform/gfx/GouraudTriangles.h"

#include <emmintrin.h>

#include <cstdint>

namespace platform::raster {

namespace {

// What the stage makes of the diffuse colour and the white an unbound texture reads.
enum class Stage {
  kDiffuse,  // modulated by white: the diffuse colour itself
  kAny,      // any other stage, by CombineStage
};

enum class Blending {
  kReplace,   // no blend
  kOver,      // SRCALPHA / INVSRCALPHA with ADD
  kAdditive,  // SRCALPHA / ONE with ADD
  kAny,
};

// ToByte of both lanes, as 32-bit integers in the low two lanes. Inside 0..255 a value is kept by
// the clamp and then rounded by ToByte's own v + 0.5 truncated; at or below 0, and NaN (which the
// maximum turns into its second operand), it clamps to 0, which rounds to 0; from 255 on to 255,
// which rounds to 255.
[[gnu::always_inline]] inline __m128i ToBytePair(__m128d v) {
  const __m128d clamped = _mm_min_pd(_mm_max_pd(v, _mm_setzero_pd()), _mm_set1_pd(255.0));
  return _mm_cvttpd_epi32(_mm_add_pd(clamped, _mm_set1_pd(0.5)));
}

template <Stage kStage, Blending kBlending>
void ShadeGouraudRow(const AffineTriangle& t, const Setup& s, int py, int first, int last) {
  const PixelPipeline& p = *t.pipeline;
  const double row = py - s.ry;
  // The generic span's base + slope * dx for blue and green in one register, red and alpha in
  // the other, so that the bytes pack in ARGB order; its * 1 without perspective keeps each value.
  const auto base = [&s, row](int lo, int hi) {
    return _mm_add_pd(_mm_setr_pd(s.attr[lo].c, s.attr[hi].c),
                      _mm_mul_pd(_mm_setr_pd(s.attr[lo].ay, s.attr[hi].ay), _mm_set1_pd(row)));
  };
  const __m128d baseBG = base(kBlue, kGreen), baseRA = base(kRed, kAlpha);
  const __m128d slopeBG = _mm_setr_pd(s.attr[kBlue].ax, s.attr[kGreen].ax);
  const __m128d slopeRA = _mm_setr_pd(s.attr[kRed].ax, s.attr[kAlpha].ax);
  const double zBase = s.z.c + s.z.ay * row, zx = s.z.ax;
  const bool targetHasAlpha = p.target->format == Format::A8R8G8B8;
  const uint32_t alphaOr = targetHasAlpha ? 0 : 0xFF000000u;
  uint32_t* colorRow = p.target->Row32(py);
  uint16_t* depthRow = p.depth ? p.depth->Row16(py) : nullptr;
  const bool zTest = depthRow && p.zTest, zWrite = depthRow && p.zWrite;
  const Cmp zFunc = p.zFunc;
  const bool alphaTest = p.alphaTest;
  const Rgba white{255, 255, 255, 255}, specular{0, 0, 0, 255};
  for (int px = first; px <= last; ++px) {
    const double dx = px - s.rx;
    const uint32_t depth = depthRow ? QuantizeDepth(zBase + zx * dx) : 0;
    if (zTest && !Compare(zFunc, depth, depthRow[px])) continue;
    const __m128d at = _mm_set1_pd(dx);
    const __m128i bgra = _mm_unpacklo_epi64(ToBytePair(_mm_add_pd(baseBG, _mm_mul_pd(slopeBG, at))),
                                            ToBytePair(_mm_add_pd(baseRA, _mm_mul_pd(slopeRA, at))));
    const __m128i words = _mm_packs_epi32(bgra, bgra);
    uint32_t src = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    if constexpr (kStage == Stage::kAny) {
      const Rgba c = CombineStage(p, Unpack(src), white, t.factor, specular);
      src = c.a << 24 | c.r << 16 | c.g << 8 | c.b;
    }
    if (alphaTest && !Compare(p.alphaFunc, src >> 24, p.alphaRef)) continue;
    if constexpr (kBlending == Blending::kReplace)
      colorRow[px] = src | alphaOr;
    else if constexpr (kBlending == Blending::kOver)
      colorRow[px] = BlendSrcAlphaOver(src, colorRow[px] | alphaOr) | alphaOr;
    else if constexpr (kBlending == Blending::kAdditive)
      colorRow[px] = BlendAdditive(src, colorRow[px] | alphaOr) | alphaOr;
    else
      WritePixel(p, targetHasAlpha, colorRow[px], src);
    if (zWrite) depthRow[px] = static_cast<uint16_t>(depth);
  }
}

template <Stage kStage>
AffineTriangleRow RowFor(Blending blending) {
  switch (blending) {
    case Blending::kReplace:
      return &ShadeGouraudRow<kStage, Blending::kReplace>;
    case Blending::kOver:
      return &ShadeGouraudRow<kStage, Blending::kOver>;
    case Blending::kAdditive:
      return &ShadeGouraudRow<kStage, Blending::kAdditive>;
    case Blending::kAny:
      break;
  }
  return &ShadeGouraudRow<kStage, Blending::kAny>;
}

}  // namespace

AffineTriangleRow GouraudRow(const PixelPipeline& p) {
  SpanBlend blend;
  Blending blending = Blending::kAny;
  if (KernelBlend(p, blend)) {
    if (blend == SpanBlend::kReplace) blending = Blending::kReplace;
    if (blend == SpanBlend::kOver) blending = Blending::kOver;
    if (blend == SpanBlend::kAdditive) blending = Blending::kAdditive;
  }
  return ModulatesTextureByDiffuse(p) ? RowFor<Stage::kDiffuse>(blending) : RowFor<Stage::kAny>(blending);
}

}  // namespace platform::raster
