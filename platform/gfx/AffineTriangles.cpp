#include "platform/gfx/AffineTriangles.h"

#include <emmintrin.h>

#include <atomic>
#include <cstdint>

#include "platform/gfx/GouraudTriangles.h"
#include "platform/gfx/SpanKernels.h"

namespace platform {

namespace {

std::atomic<bool> g_triangleFastPath{true};

}  // namespace

void SetTriangleFastPath(bool enabled) { g_triangleFastPath = enabled; }

bool TriangleFastPath() { return g_triangleFastPath; }

namespace raster {

namespace {

// What the stage makes of the texel and the flat diffuse colour.
enum class Stage {
  kTexel,     // modulated by white: the texel itself
  kModulate,  // modulated by the diffuse colour
  kAny,       // any other stage, by CombineStage
};

// What the blend makes of the source over the target.
enum class Blending {
  kReplace,  // no blend
  kOver,     // SRCALPHA / INVSRCALPHA with ADD
  kAny,
};

// The four channels of SampleFixed's LINEAR blend, two at a time in 32-bit lanes of 64 bits: each
// lane's sums stay below 2^24, so no lane carries into the next and every product is exact.
[[gnu::always_inline]] inline uint64_t Spread(uint32_t texel, int shift) {
  return ((texel >> shift) & 255) | static_cast<uint64_t>((texel >> (shift + 16)) & 255) << 32;
}

[[gnu::always_inline]] inline uint32_t Bilinear(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t wu,
                                                uint32_t wv) {
  constexpr uint64_t kHalf = 32768 | uint64_t{32768} << 32;
  uint32_t out = 0;
  for (int shift = 0; shift < 16; shift += 8) {
    const uint64_t top = Spread(c00, shift) * (256 - wu) + Spread(c10, shift) * wu;
    const uint64_t bottom = Spread(c01, shift) * (256 - wu) + Spread(c11, shift) * wu;
    const uint64_t mixed = (top * (256 - wv) + bottom * wv + kHalf) >> 16;
    out |= static_cast<uint32_t>((mixed & 255) | ((mixed >> 32) & 255) << 16) << shift;
  }
  return out;
}

template <bool kLinear>
[[gnu::always_inline]] inline uint32_t SampleAt(const Sampler& sampler, double u, double v) {
  const int64_t fu = TexelFixed(u, sampler.width, kLinear), fv = TexelFixed(v, sampler.height, kLinear);
  if constexpr (!kLinear) {
    return Fetch(sampler, AddressU(sampler, fu >> 8), AddressV(sampler, fv >> 8));
  } else {
    const int64_t iu = fu >> 8, iv = fv >> 8;
    const uint32_t wu = static_cast<uint32_t>(fu & 255), wv = static_cast<uint32_t>(fv & 255);
    const int x0 = AddressU(sampler, iu), y0 = AddressV(sampler, iv);
    const int x1 = AddressU(sampler, iu + 1), y1 = AddressV(sampler, iv + 1);
    return Bilinear(Fetch(sampler, x0, y0), Fetch(sampler, x1, y0), Fetch(sampler, x0, y1), Fetch(sampler, x1, y1),
                    wu, wv);
  }
}

template <bool kLinear, Stage kStage, Blending kBlending>
void ShadeRow(const AffineTriangle& t, const Setup& s, int py, int first, int last) {
  const PixelPipeline& p = *t.pipeline;
  const Sampler& sampler = t.sampler;
  const double row = py - s.ry;
  const double zBase = s.z.c + s.z.ay * row, zx = s.z.ax;
  const double uBase = s.attr[kU].c + s.attr[kU].ay * row, ux = s.attr[kU].ax;
  const double vBase = s.attr[kV].c + s.attr[kV].ay * row, vx = s.attr[kV].ax;
  const bool targetHasAlpha = p.target->format == Format::A8R8G8B8;
  uint32_t* colorRow = p.target->Row32(py);
  uint16_t* depthRow = p.depth ? p.depth->Row16(py) : nullptr;
  const bool zTest = depthRow && p.zTest, zWrite = depthRow && p.zWrite;
  const Cmp zFunc = p.zFunc;
  const bool alphaTest = p.alphaTest;
  const Rgba specular{0, 0, 0, 255};
  for (int px = first; px <= last; ++px) {
    const double dx = px - s.rx;
    const uint32_t depth = depthRow ? QuantizeDepth(zBase + zx * dx) : 0;
    if (zTest && !Compare(zFunc, depth, depthRow[px])) continue;
    const uint32_t texel = SampleAt<kLinear>(sampler, uBase + ux * dx, vBase + vx * dx);
    uint32_t src;
    if constexpr (kStage == Stage::kTexel) {
      src = texel;
    } else if constexpr (kStage == Stage::kModulate) {
      src = ModulateTexel(texel, t.diffuse);
    } else {
      const Rgba c = CombineStage(p, t.diffuse, Unpack(texel), t.factor, specular);
      src = c.a << 24 | c.r << 16 | c.g << 8 | c.b;
    }
    if (alphaTest && !Compare(p.alphaFunc, src >> 24, p.alphaRef)) continue;
    if constexpr (kBlending == Blending::kOver) {
      const uint32_t dst = targetHasAlpha ? colorRow[px] : (colorRow[px] | 0xFF000000u);
      colorRow[px] = targetHasAlpha ? BlendSrcAlphaOver(src, dst) : (BlendSrcAlphaOver(src, dst) | 0xFF000000u);
    } else if constexpr (kBlending == Blending::kReplace) {
      colorRow[px] = targetHasAlpha ? src : (src | 0xFF000000u);
    } else {
      WritePixel(p, targetHasAlpha, colorRow[px], src);
    }
    if (zWrite) depthRow[px] = static_cast<uint16_t>(depth);
  }
}


// One pixel's LINEAR sample of 32-bit texels and the stage in 16-bit lanes, with the scalar
// code's roundings: the filter's second step in floats, whose sums stay below 2^24 and so are
// exact, and MODULATE as Mul255.
template <Stage kStage>
[[gnu::always_inline]] inline uint32_t ShadeLinear32(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11,
                                                     uint32_t wu, uint32_t wv, __m128i tint) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i left = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(c00)),
                                                            _mm_cvtsi32_si128(static_cast<int>(c01))),
                                         zero);
  const __m128i right = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(c10)),
                                                             _mm_cvtsi32_si128(static_cast<int>(c11))),
                                          zero);
  // Top row in the low four lanes, bottom row in the high four: each at most 255 * 256.
  const __m128i rows =
      _mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(static_cast<short>(256 - wu))),
                    _mm_mullo_epi16(right, _mm_set1_epi16(static_cast<short>(wu))));
  const __m128 top = _mm_cvtepi32_ps(_mm_unpacklo_epi16(rows, zero));
  const __m128 bottom = _mm_cvtepi32_ps(_mm_unpackhi_epi16(rows, zero));
  const __m128 mixed = _mm_add_ps(_mm_add_ps(_mm_mul_ps(top, _mm_set1_ps(static_cast<float>(256 - wv))),
                                             _mm_mul_ps(bottom, _mm_set1_ps(static_cast<float>(wv)))),
                                  _mm_set1_ps(32768.0f));
  const __m128i channels = _mm_cvttps_epi32(_mm_mul_ps(mixed, _mm_set1_ps(1.0f / 65536.0f)));
  __m128i src = _mm_packs_epi32(channels, zero);  // b, g, r, a
  if constexpr (kStage == Stage::kModulate) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(src, tint), _mm_set1_epi16(128));
    src = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  }
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(src, zero)));
}

// TexelFixed of two coordinates at once, for a wrapped power-of-two texture: the same operations
// lane by lane, then floor by the 1.5 * 2^52 rounding, exact within the clamp's +-1e15 (below
// 2^51); only the low 32 bits of each result are kept, all that the mask and the weight read.
[[gnu::always_inline]] inline __m128i TexelFixedPair(__m128d t, __m128d size) {
  constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
  __m128d f = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(_mm_mul_pd(t, size), _mm_set1_pd(256.0)), _mm_set1_pd(128.0)),
                         _mm_set1_pd(0.5));
  f = _mm_min_pd(_mm_max_pd(f, _mm_set1_pd(-1e15)), _mm_set1_pd(1e15));  // NaN to -1e15, as TexelFixed
  const __m128d rounded = _mm_sub_pd(_mm_add_pd(f, _mm_set1_pd(kMagic)), _mm_set1_pd(kMagic));
  const __m128d floored = _mm_sub_pd(rounded, _mm_and_pd(_mm_cmpgt_pd(rounded, f), _mm_set1_pd(1.0)));
  return _mm_castpd_si128(_mm_add_pd(floored, _mm_set1_pd(kMagic)));  // the integer in each lane's low bits
}

// QuantizeDepth of two depths.
[[gnu::always_inline]] inline __m128i QuantizeDepthPair(__m128d z) {
  const __m128d positive = _mm_cmpgt_pd(z, _mm_setzero_pd());
  const __m128d clamped = _mm_and_pd(positive, _mm_min_pd(z, _mm_set1_pd(1.0)));
  return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(clamped, _mm_set1_pd(65535.0)), _mm_set1_pd(0.5)));
}

// ShadeRow for LINEAR on a wrapped power-of-two 32-bit texture with the commonest stages, the
// depths and texel coordinates of two pixels at a time.
template <Stage kStage, Blending kBlending>
void ShadeLinearRow32(const AffineTriangle& t, const Setup& s, int py, int first, int last) {
  const PixelPipeline& p = *t.pipeline;
  const Sampler& sampler = t.sampler;
  const double row = py - s.ry;
  const __m128d zBase = _mm_set1_pd(s.z.c + s.z.ay * row), zx = _mm_set1_pd(s.z.ax);
  const __m128d uBase = _mm_set1_pd(s.attr[kU].c + s.attr[kU].ay * row), ux = _mm_set1_pd(s.attr[kU].ax);
  const __m128d vBase = _mm_set1_pd(s.attr[kV].c + s.attr[kV].ay * row), vx = _mm_set1_pd(s.attr[kV].ax);
  const __m128d width = _mm_set1_pd(sampler.width), height = _mm_set1_pd(sampler.height);
  const uint32_t alphaOr = p.target->format == Format::A8R8G8B8 ? 0 : 0xFF000000u;
  uint32_t* colorRow = p.target->Row32(py);
  uint16_t* depthRow = p.depth ? p.depth->Row16(py) : nullptr;
  const bool zTest = depthRow && p.zTest, zWrite = depthRow && p.zWrite;
  const Cmp zFunc = p.zFunc;
  const bool alphaTest = p.alphaTest;
  const uint32_t opaque = sampler.opaque32 ? 0xFF000000u : 0;
  const uint32_t maskU = static_cast<uint32_t>(sampler.maskU), maskV = static_cast<uint32_t>(sampler.maskV);
  const uint8_t* texels = sampler.texture->Row(0);
  const size_t pitch = static_cast<size_t>(sampler.texture->pitch);
  const Rgba& d = t.diffuse;
  const __m128i tint = _mm_setr_epi16(static_cast<short>(d.b), static_cast<short>(d.g), static_cast<short>(d.r),
                                      static_cast<short>(d.a), 0, 0, 0, 0);
  const auto shade = [&](int px, uint32_t depth, uint32_t fu, uint32_t fv) {
    if (zTest && !Compare(zFunc, depth, depthRow[px])) return;
    const uint32_t iu = fu >> 8, iv = fv >> 8;
    const uint32_t x0 = iu & maskU, x1 = (iu + 1) & maskU;
    const uint32_t* row0 = reinterpret_cast<const uint32_t*>(texels + (iv & maskV) * pitch);
    const uint32_t* row1 = reinterpret_cast<const uint32_t*>(texels + ((iv + 1) & maskV) * pitch);
    const uint32_t src = ShadeLinear32<kStage>(row0[x0] | opaque, row0[x1] | opaque, row1[x0] | opaque,
                                               row1[x1] | opaque, fu & 255, fv & 255, tint);
    if (alphaTest && !Compare(p.alphaFunc, src >> 24, p.alphaRef)) return;
    if constexpr (kBlending == Blending::kOver)
      colorRow[px] = BlendSrcAlphaOver(src, colorRow[px] | alphaOr) | alphaOr;
    else if constexpr (kBlending == Blending::kReplace)
      colorRow[px] = src | alphaOr;
    else
      WritePixel(p, alphaOr == 0, colorRow[px], src);
    if (zWrite) depthRow[px] = static_cast<uint16_t>(depth);
  };
  for (int px = first; px <= last; px += 2) {
    const __m128d dx = _mm_setr_pd(px - s.rx, px + 1 - s.rx);
    alignas(16) uint32_t depths[4], us[4], vs[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(depths), QuantizeDepthPair(_mm_add_pd(zBase, _mm_mul_pd(zx, dx))));
    _mm_store_si128(reinterpret_cast<__m128i*>(us), TexelFixedPair(_mm_add_pd(uBase, _mm_mul_pd(ux, dx)), width));
    _mm_store_si128(reinterpret_cast<__m128i*>(vs), TexelFixedPair(_mm_add_pd(vBase, _mm_mul_pd(vx, dx)), height));
    shade(px, depthRow ? depths[0] : 0, us[0], vs[0]);
    if (px < last) shade(px + 1, depthRow ? depths[1] : 0, us[2], vs[2]);
  }
}

template <bool kLinear, Stage kStage>
AffineTriangleRow RowFor(Blending blending) {
  switch (blending) {
    case Blending::kReplace:
      return &ShadeRow<kLinear, kStage, Blending::kReplace>;
    case Blending::kOver:
      return &ShadeRow<kLinear, kStage, Blending::kOver>;
    case Blending::kAny:
      break;
  }
  return &ShadeRow<kLinear, kStage, Blending::kAny>;
}

template <bool kLinear>
AffineTriangleRow RowFor(Stage stage, Blending blending) {
  switch (stage) {
    case Stage::kTexel:
      return RowFor<kLinear, Stage::kTexel>(blending);
    case Stage::kModulate:
      return RowFor<kLinear, Stage::kModulate>(blending);
    case Stage::kAny:
      break;
  }
  return RowFor<kLinear, Stage::kAny>(blending);
}

template <Stage kStage>
AffineTriangleRow LinearRowFor(Blending blending) {
  switch (blending) {
    case Blending::kReplace:
      return &ShadeLinearRow32<kStage, Blending::kReplace>;
    case Blending::kOver:
      return &ShadeLinearRow32<kStage, Blending::kOver>;
    case Blending::kAny:
      break;
  }
  return &ShadeLinearRow32<kStage, Blending::kAny>;
}

}  // namespace

AffineTriangle PlanUntexturedTriangles(const PixelPipeline& p) {
  AffineTriangle t;
  if (!g_triangleFastPath || p.specular || p.fog || NeedsTexture(p)) return t;
  t.pipeline = &p;
  t.factor = Unpack(p.textureFactor);
  t.row = GouraudRow(p);
  return t;
}

AffineTriangle PlanAffineTriangle(const PixelPipeline& p, const Setup& s, int from, int to) {
  AffineTriangle t;
  if (!g_triangleFastPath || s.perspective || p.specular || p.fog) return t;
  if (!NeedsTexture(p)) return PlanUntexturedTriangles(p);
  for (int k = kRed; k <= kAlpha; ++k)
    if (s.attr[k].ax != 0 || s.attr[k].ay != 0) return t;
  // c + 0 * row is c on every row (but for the sign of a zero, which ToByte does not see): the
  // generic span's flat colour.
  const auto channel = [&](int k) { return static_cast<uint32_t>(ToByte(s.attr[k].c)); };
  t.pipeline = &p;
  t.sampler = MakeSampler(p);
  t.diffuse = {channel(kRed), channel(kGreen), channel(kBlue), channel(kAlpha)};
  t.factor = Unpack(p.textureFactor);
  const bool modulate = ModulatesTextureByDiffuse(p);
  const Stage stage = modulate && IsWhite(t.diffuse) ? Stage::kTexel : modulate ? Stage::kModulate : Stage::kAny;
  const Blending blending = !p.blend ? Blending::kReplace : IsSrcAlphaOver(p) ? Blending::kOver : Blending::kAny;
  const bool linear = (s.magnify ? p.magFilter : p.minFilter) == Filter::Linear;
  t.row = linear ? RowFor<true>(stage, blending) : RowFor<false>(stage, blending);
  // The pair's coordinates keep 32 bits, which hold every texel index the masks of up to 2^23 take.
  const bool wrapsPowerOfTwo = t.sampler.maskU >= 0 && t.sampler.maskV >= 0 && t.sampler.width <= 1 << 23 &&
                               t.sampler.height <= 1 << 23;
  if (!linear || !t.sampler.direct32 || !wrapsPowerOfTwo || stage == Stage::kAny) return t;
  t.fast = true;
  const int64_t texelsInRows = int64_t{t.sampler.texture->pitch / 4} * t.sampler.height;
  SpanBlend kernelBlend;
  if (SpanKernelsUseAvx2() && KernelBlend(p, kernelBlend) && !p.alphaTest && t.sampler.texture != p.target &&
      t.sampler.texture->pitch % 4 == 0 && texelsInRows <= INT32_MAX) {
    const Plane &u = s.attr[kU], &v = s.attr[kV];
    // u + 0 * row is u and v + 0 * dx is v, but for the sign of a zero, which TexelFixed does not see.
    if (u.ay != 0 || v.ax != 0 || from > to) {
      t.row = LinearRow32Avx2(stage == Stage::kModulate, kernelBlend);
      return t;
    }
    t.columnsFrom = from;
    t.columns.assign(static_cast<size_t>(to - from + 1 + 8), 0);
    for (int px = from; px <= to; ++px)
      t.columns[static_cast<size_t>(px - from)] =
          static_cast<uint32_t>(TexelFixed(u.c + u.ax * (px - s.rx), t.sampler.width, true));
    t.row = LinearColumnsRow32Avx2(stage == Stage::kModulate, kernelBlend);
    return t;
  }
  t.row = stage == Stage::kTexel ? LinearRowFor<Stage::kTexel>(blending) : LinearRowFor<Stage::kModulate>(blending);
  return t;
}

}  // namespace raster
}  // namespace platform
