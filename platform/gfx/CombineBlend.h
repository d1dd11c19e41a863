#pragma once
// A pixel's colour from its arguments by the texture stage, alpha and depth comparisons, and the
// blend of a shaded colour over the target.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

#include "platform/gfx/Rasterizer.h"
#include "platform/gfx/SpanKernels.h"

namespace platform::raster {

[[gnu::always_inline]] inline int ToByte(double v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<int>(v + 0.5);
}

inline uint32_t Mul255(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// Whether the stage reads the bound texture for its colour or its alpha.
bool NeedsTexture(const PixelPipeline& p);

struct Rgba {
  uint32_t r, g, b, a;
};

[[gnu::always_inline]] inline Rgba Unpack(uint32_t argb) {
  return {(argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24};
}

[[gnu::always_inline]] inline Rgba ArgOf(Arg arg, const Rgba& diffuse, const Rgba& texel, const Rgba& factor,
                                         const Rgba& specular) {
  switch (arg) {
    case Arg::Texture:
      return texel;
    case Arg::TFactor:
      return factor;
    case Arg::Specular:
      return specular;
    case Arg::Diffuse:
    case Arg::Current:
      break;
  }
  return diffuse;
}

[[gnu::always_inline]] inline uint32_t Combine(TextureOp op, uint32_t a, uint32_t b, uint32_t fallback) {
  switch (op) {
    case TextureOp::Disable:
      return fallback;
    case TextureOp::SelectArg1:
      return a;
    case TextureOp::SelectArg2:
      return b;
    case TextureOp::Modulate:
      return Mul255(a, b);
    case TextureOp::Modulate2x:
      return std::min<uint32_t>(255, 2 * Mul255(a, b));
    case TextureOp::Modulate4x:
      return std::min<uint32_t>(255, 4 * Mul255(a, b));
    case TextureOp::Add:
      return std::min<uint32_t>(255, a + b);
  }
  return fallback;
}

[[gnu::always_inline]] inline uint32_t Factor(Blend blend, uint32_t src, uint32_t dst, uint32_t srcAlpha,
                                              uint32_t dstAlpha, bool alphaChannel) {
  switch (blend) {
    case Blend::Zero:
      return 0;
    case Blend::One:
      return 255;
    case Blend::SrcColor:
      return src;
    case Blend::InvSrcColor:
      return 255 - src;
    case Blend::SrcAlpha:
      return srcAlpha;
    case Blend::InvSrcAlpha:
      return 255 - srcAlpha;
    case Blend::DestAlpha:
      return dstAlpha;
    case Blend::InvDestAlpha:
      return 255 - dstAlpha;
    case Blend::DestColor:
      return dst;
    case Blend::InvDestColor:
      return 255 - dst;
    case Blend::SrcAlphaSat:
      return alphaChannel ? 255 : std::min(srcAlpha, 255 - dstAlpha);
  }
  return 0;
}

[[gnu::always_inline]] inline bool ScalarFactor(Blend blend, uint32_t srcAlpha, uint32_t dstAlpha, uint32_t& factor) {
  switch (blend) {
    case Blend::Zero:
      factor = 0;
      return true;
    case Blend::One:
      factor = 255;
      return true;
    case Blend::SrcAlpha:
      factor = srcAlpha;
      return true;
    case Blend::InvSrcAlpha:
      factor = 255 - srcAlpha;
      return true;
    case Blend::DestAlpha:
      factor = dstAlpha;
      return true;
    case Blend::InvDestAlpha:
      factor = 255 - dstAlpha;
      return true;
    default:
      return false;
  }
}

[[gnu::always_inline]] inline bool Compare(Cmp func, uint32_t value, uint32_t reference) {
  switch (func) {
    case Cmp::Never:
      return false;
    case Cmp::Less:
      return value < reference;
    case Cmp::Equal:
      return value == reference;
    case Cmp::LessEqual:
      return value <= reference;
    case Cmp::Greater:
      return value > reference;
    case Cmp::NotEqual:
      return value != reference;
    case Cmp::GreaterEqual:
      return value >= reference;
    case Cmp::Always:
      break;
  }
  return true;
}

// src * fs + dst * fd for factors with fs + fd <= 255, two channels at once in 16-bit lanes: no
// sum can carry out of its lane, and (x + 1 + (x >> 8)) >> 8 is x / 255 for every x up to
// 255 * 255 + 127.
[[gnu::always_inline]] inline uint32_t BlendPacked(uint32_t src, uint32_t dst, uint32_t fs, uint32_t fd) {
  constexpr uint32_t kLow = 0x00FF00FFu;
  const auto lanes = [fs, fd](uint32_t s, uint32_t d) {
    const uint32_t x = s * fs + d * fd + 0x007F007Fu;
    return ((x + 0x00010001u + ((x >> 8) & kLow)) >> 8) & kLow;
  };
  return lanes(src & kLow, dst & kLow) | lanes((src >> 8) & kLow, (dst >> 8) & kLow) << 8;
}

inline bool IsSrcAlphaOver(const PixelPipeline& p) {
  return p.blend && p.blendOp == BlendOp::Add && p.srcBlend == Blend::SrcAlpha && p.destBlend == Blend::InvSrcAlpha;
}

// The blend of the pipeline as the span kernels and the affine triangles' rows take it; false for
// the blends they do not take.
inline bool KernelBlend(const PixelPipeline& p, SpanBlend& blend) {
  if (!p.blend) {
    blend = SpanBlend::kReplace;
    return true;
  }
  if (p.blendOp != BlendOp::Add) return false;
  const auto is = [&p](Blend src, Blend dest) { return p.srcBlend == src && p.destBlend == dest; };
  if (is(Blend::SrcAlpha, Blend::InvSrcAlpha))
    blend = SpanBlend::kOver;
  else if (is(Blend::Zero, Blend::InvSrcAlpha))
    blend = SpanBlend::kErase;
  else if (is(Blend::SrcAlpha, Blend::One))
    blend = SpanBlend::kAdditive;
  else if (is(Blend::One, Blend::One))
    blend = SpanBlend::kSum;
  else
    return false;
  return true;
}

// BlendColors for SRCALPHA / INVSRCALPHA with ADD.
[[gnu::always_inline]] inline uint32_t BlendSrcAlphaOver(uint32_t src, uint32_t dst) {
  const uint32_t sa = src >> 24;
  if (sa == 255) return src;
  if (sa == 0) return dst;
  return BlendPacked(src, dst, sa, 255 - sa);
}

// BlendColors for SRCALPHA / ONE with ADD: each channel's (s sa + 255 d + 127) / 255 is
// d + (s sa + 127) / 255, the source's part being Mul255(s, sa), saturating; a clear source's part
// is 0, which leaves the destination as the packed blend does.
[[gnu::always_inline]] inline uint32_t BlendAdditive(uint32_t src, uint32_t dst) {
  const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(src)), _mm_setzero_si128());
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(words, _mm_shufflelo_epi16(words, 0xFF)), _mm_set1_epi16(128));
  const __m128i part = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  return static_cast<uint32_t>(
      _mm_cvtsi128_si32(_mm_adds_epu8(_mm_packus_epi16(part, part), _mm_cvtsi32_si128(static_cast<int>(dst)))));
}

[[gnu::always_inline]] inline uint32_t BlendColors(const PixelPipeline& p, uint32_t src, uint32_t dst) {
  const uint32_t sa = src >> 24, da = dst >> 24;
  // The usual alpha blend of an opaque or a clear source gives one of the two unchanged.
  if (p.blendOp == BlendOp::Add && p.srcBlend == Blend::SrcAlpha && p.destBlend == Blend::InvSrcAlpha) {
    if (sa == 255) return src;
    if (sa == 0) return dst;
  }
  uint32_t fs, fd;
  // Factors that are the same for every channel: one product a channel.
  if (p.blendOp == BlendOp::Add && ScalarFactor(p.srcBlend, sa, da, fs) && ScalarFactor(p.destBlend, sa, da, fd)) {
    if (fs + fd <= 255) return BlendPacked(src, dst, fs, fd);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t v = (((src >> shift) & 255) * fs + ((dst >> shift) & 255) * fd + 127) / 255;
      out |= std::min<uint32_t>(v, 255) << shift;
    }
    return out;
  }
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const bool alphaChannel = shift == 24;
    const uint32_t s = (src >> shift) & 255, d = (dst >> shift) & 255;
    const uint32_t fs = Factor(p.srcBlend, s, d, sa, da, alphaChannel);
    const uint32_t fd = Factor(p.destBlend, s, d, sa, da, alphaChannel);
    const int32_t ts = static_cast<int32_t>(s * fs), td = static_cast<int32_t>(d * fd);
    int32_t v = 0;
    switch (p.blendOp) {
      case BlendOp::Subtract:
        v = (ts - td + 127) / 255;
        break;
      case BlendOp::RevSubtract:
        v = (td - ts + 127) / 255;
        break;
      case BlendOp::Min:
        v = static_cast<int32_t>(std::min(s, d));
        break;
      case BlendOp::Max:
        v = static_cast<int32_t>(std::max(s, d));
        break;
      case BlendOp::Add:
        v = (ts + td + 127) / 255;
        break;
    }
    out |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << shift;
  }
  return out;
}

// The stage's colour and alpha operations on their arguments.
[[gnu::always_inline]] inline Rgba CombineStage(const PixelPipeline& p, const Rgba& diffuse, const Rgba& texel,
                                                const Rgba& factor, const Rgba& specular) {
  const Rgba c1 = ArgOf(p.colorArg1, diffuse, texel, factor, specular), c2 = ArgOf(p.colorArg2, diffuse, texel, factor, specular);
  const Rgba a1 = ArgOf(p.alphaArg1, diffuse, texel, factor, specular), a2 = ArgOf(p.alphaArg2, diffuse, texel, factor, specular);
  return {Combine(p.colorOp, c1.r, c2.r, diffuse.r), Combine(p.colorOp, c1.g, c2.g, diffuse.g),
          Combine(p.colorOp, c1.b, c2.b, diffuse.b),
          Combine(p.colorOp == TextureOp::Disable ? TextureOp::Disable : p.alphaOp, a1.a, a2.a, diffuse.a)};
}

// Whether the stage multiplies the texture by the diffuse colour, colour and alpha alike.
bool ModulatesTextureByDiffuse(const PixelPipeline& p);

// Multiplying by 255 keeps a value as it is, so a texture modulated by white is the texel.
inline bool IsWhite(const Rgba& c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

// CombineStage's MODULATE of a texel by a flat diffuse colour.
[[gnu::always_inline]] inline uint32_t ModulateTexel(uint32_t texel, const Rgba& diffuse) {
  return Mul255(texel >> 24, diffuse.a) << 24 | Mul255((texel >> 16) & 255, diffuse.r) << 16 |
         Mul255((texel >> 8) & 255, diffuse.g) << 8 | Mul255(texel & 255, diffuse.b);
}

// Blends (when enabled) a shaded colour over a target pixel and stores it.
[[gnu::always_inline]] inline void WritePixel(const PixelPipeline& p, bool targetHasAlpha, uint32_t& pixel,
                                              uint32_t src) {
  const uint32_t dst = targetHasAlpha ? pixel : (pixel | 0xFF000000u);
  uint32_t out = p.blend ? BlendColors(p, src, dst) : src;
  if (!targetHasAlpha) out |= 0xFF000000u;
  pixel = out;
}

}  // namespace platform::raster
