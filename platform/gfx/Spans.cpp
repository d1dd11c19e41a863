/*
 * Draws rows of pixels of a set-up triangle or rectangle, by routes that range from a general
 * per-pixel path in doubles to the span kernels. Planning comes first: an AffineSpans records what
 * is constant over the shape and holds the texture planes as fixed-point integers, and a
 * SpanKernel built from it says whether and how the kernels may draw. The shading functions then
 * take one row or a block of rows, and pass what a special route declines to a more general one; a
 * shading function here that returns false has drawn nothing. TriangleSpans goes along from row to
 * row and supplies the kernel, the triangle's row function and the texel columns.
 */
#include "platform/gfx/Spans.h"

#include <cmath>

namespace platform::raster {

namespace {

// The same for the triangle's set-up.
bool ExactTexturePlanes(const PixelPipeline& p, const Setup& s, int c0, int c1, int r0, int r1, FixedPlane& u,
                        FixedPlane& v) {
  // _mm_setr_pd puts its first argument in the low lane, so u is low and v high in each pair, the
  // order in which the two planes come back.
  const Plane &pu = s.attr[kU], &pv = s.attr[kV];
  return ExactTexturePlanes(p, s.rx, s.ry, _mm_setr_pd(pu.c, pv.c), _mm_setr_pd(pu.ax, pv.ax),
                            _mm_setr_pd(pu.ay, pv.ay), c0, c1, r0, r1, u, v);
}

// Compare as a table of three bits, for less, equal and greater.
struct CompareMask {
  // Three sample comparisons, 0 with 1, 1 with 1 and 1 with 0, stand for the three orders two
  // numbers can have. LessEqual gives 1 | 2 = 3. The bit layout must stay that of
  // SpanState::zPass, since PlanSpanKernel copies bits there.
  explicit CompareMask(Cmp func)
      : bits((Compare(func, 0, 1) ? 1u : 0u) | (Compare(func, 1, 1) ? 2u : 0u) | (Compare(func, 1, 0) ? 4u : 0u)) {}
  bool operator()(uint32_t value, uint32_t reference) const {
    // The order is the index of the bit to read: with bits 3 (LessEqual), 5 against 9 reads bit 0
    // and passes, 9 against 5 reads bit 2 and fails.
    const uint32_t order = value < reference ? 0 : value == reference ? 1 : 2;
    return (bits >> order) & 1;
  }
  uint32_t bits;
};

// Whether the two triangles of a rectangle shade every pixel alike: one depth, one colour and the
// same texture mapping. Then a row of the rectangle is one span of either.
bool SamePlane(const Setup& s, const FixedPlane& f, const Setup& t, const FixedPlane& g) {
  // Each plane's c is its value at its own set-up's rx, ry, so two equal mappings may hold
  // different c. The slopes compare directly, the constants only through OriginValue.
  return f.ax == g.ax && f.ay == g.ay && OriginValue(f, s) == OriginValue(g, t);
}

// Where the simple span's colour comes from.
enum class SpanColor {
  kFlat,         // one colour for the span, untextured
  kTexel,        // a texel of one texture row as it is (the texture modulated by white)
  kTintedTexel,  // that texel modulated by a flat diffuse colour
};

// The commonest affine spans, tiles, sprites, fades and translucent pictures, with every decision
// taken before the loop: one depth for the span and no alpha test. columnOf(px) is the texel's
// column in texelRow, -1 for the border colour.
template <SpanColor kColor, typename Column, typename DepthTest>
void ShadeSimpleSpan(const PixelPipeline& p, const Sampler& sampler, uint32_t* colorRow, uint16_t* depthRow, int first,
                     int last, uint32_t depth, uint32_t flatSrc, const Rgba& diffuse, const uint32_t* texelRow,
                     Column columnOf, DepthTest zPasses) {
  // A null depthRow turns off both the test and the write, whatever the pipeline asks for.
  const bool zTest = depthRow && p.zTest, zWrite = depthRow && p.zWrite, srcAlphaOver = IsSrcAlphaOver(p);
  // On targets without alpha the top byte is forced to 255 both in the destination read and in the
  // pixel written, so that stray bits there never reach the blend.
  const uint32_t alphaOr = p.target->format == Format::A8R8G8B8 ? 0 : 0xFF000000u;
  const uint32_t opaque = sampler.opaque32 ? 0xFF000000u : 0, border = sampler.border;
  for (int px = first; px <= last; ++px) {
    // Rejected pixels leave before the texel is read, and keep both their colour and their depth.
    if (zTest && !zPasses(depth, depthRow[px])) continue;
    uint32_t src = flatSrc;
    if constexpr (kColor != SpanColor::kFlat) {
      const int x = columnOf(px);
      // The opaque bits go on texels alone; the border colour is used as it stands.
      src = x < 0 ? border : texelRow[x] | opaque;
      if constexpr (kColor == SpanColor::kTintedTexel) src = ModulateTexel(src, diffuse);
    }
    uint32_t out = src;
    if (srcAlphaOver)
      out = BlendSrcAlphaOver(src, colorRow[px] | alphaOr);
    else if (p.blend)
      out = BlendColors(p, src, colorRow[px] | alphaOr);
    colorRow[px] = out | alphaOr;
    if (zWrite) depthRow[px] = static_cast<uint16_t>(depth);
  }
}

// ShadeSimpleSpan with the usual depth test spelt out.
template <SpanColor kColor, typename Column>
void ShadeSimpleSpan(const PixelPipeline& p, const Sampler& sampler, uint32_t* colorRow, uint16_t* depthRow, int first,
                     int last, uint32_t depth, uint32_t flatSrc, const Rgba& diffuse, const uint32_t* texelRow,
                     Column columnOf) {
  if (p.zFunc == Cmp::LessEqual)
    ShadeSimpleSpan<kColor>(p, sampler, colorRow, depthRow, first, last, depth, flatSrc, diffuse, texelRow, columnOf,
                            [](uint32_t value, uint32_t reference) { return value <= reference; });
  else
    ShadeSimpleSpan<kColor>(p, sampler, colorRow, depthRow, first, last, depth, flatSrc, diffuse, texelRow, columnOf,
                            CompareMask(p.zFunc));
}

// Shorter runs of texels cost the kernels more than the scalar loop.
constexpr int kMinKernelRun = 4;

// ShadeSimpleSpan with runs of contiguous texels (every pixel, for the flat colour) on the span
// kernels. runAt(px) is the number of pixels from px on that read the texels from columnOf(px)
// one after another, 0 for the border.
template <SpanColor kColor, typename Column, typename Run>
void ShadeSimpleSpanRuns(const PixelPipeline& p, const Sampler& sampler, const SpanKernel& kernel, uint32_t* colorRow,
                         uint16_t* depthRow, int first, int last, uint32_t depth, uint32_t flatSrc,
                         const Rgba& diffuse, const uint32_t* texelRow, Column columnOf, Run runAt) {
  // PlanSpanKernel leaves a kernel unusable for blends the kernels lack and for a texture that is
  // also the target; the scalar loop then draws the whole span.
  if (!kernel.usable) {
    ShadeSimpleSpan<kColor>(p, sampler, colorRow, depthRow, first, last, depth, flatSrc, diffuse, texelRow, columnOf);
    return;
  }
  // A copy, because the depth belongs to this span while the kernel's state serves other spans
  // too.
  SpanState k = kernel.state;
  k.depth = static_cast<uint16_t>(depth);
  // Pixels before scalarFrom are drawn; those from scalarFrom up to px are passed over and still
  // owed to the scalar loop. With a wrapping texture 16 wide, starting at column 14, and 20
  // pixels: the run of 2 is put off, then the run of 16 makes the scalar loop draw pixels 0 and 1
  // and the kernel 2 to 17, and the last 2 go to the scalar loop at the end.
  int scalarFrom = first;
  for (int px = first; px <= last;) {
    const int run = std::min(runAt(px), last - px + 1);
    if (run < kMinKernelRun) {
      // A run of 0, the border or a mapping without runs, must still move on by one pixel, or the
      // loop would not end.
      px += std::max(run, 1);
      continue;
    }
    if (scalarFrom < px)
      ShadeSimpleSpan<kColor>(p, sampler, colorRow, depthRow, scalarFrom, px - 1, depth, flatSrc, diffuse, texelRow,
                              columnOf);
    // The kernel was selected with or without depth by p.depth, and the callers' depthRow is null
    // in just the same case, as the kernel requires. columnOf(px) cannot be the border's -1 here,
    // because the border's run is 0.
    kernel.run(k, colorRow + px, depthRow ? depthRow + px : nullptr,
               kColor == SpanColor::kFlat ? nullptr : texelRow + columnOf(px), run);
    px += run;
    scalarFrom = px;
  }
  // What was put off after the last kernel run, or the whole span if no run was long enough.
  if (scalarFrom <= last)
    ShadeSimpleSpan<kColor>(p, sampler, colorRow, depthRow, scalarFrom, last, depth, flatSrc, diffuse, texelRow,
                            columnOf);
}

// ShadeSimpleSpanRuns for a texture row modulated by a flat diffuse colour.
template <typename Column, typename Run>
void ShadeTexelSpan(const PixelPipeline& p, const AffineSpans& a, const Sampler& sampler, const SpanKernel& kernel,
                    uint32_t* colorRow, uint16_t* depthRow, int first, int last, uint32_t depth,
                    const uint32_t* texelRow, Column columnOf, Run runAt) {
  // PlanSpanKernel sets modulate from the same flag, so the scalar pixels and the kernel's pixels
  // of one span agree on whether the tint applies.
  if (a.modulateTextureByWhite)
    ShadeSimpleSpanRuns<SpanColor::kTexel>(p, sampler, kernel, colorRow, depthRow, first, last, depth, a.flatSrc,
                                           a.diffuse, texelRow, columnOf, runAt);
  else
    ShadeSimpleSpanRuns<SpanColor::kTintedTexel>(p, sampler, kernel, colorRow, depthRow, first, last, depth,
                                                 a.flatSrc, a.diffuse, texelRow, columnOf, runAt);
}

// ShadeAffineSpan's simple spans: one flat colour, or nearest texels along one texture row
// modulated by the diffuse colour, under the span's one depth. False, with nothing drawn, for
// others.
[[gnu::always_inline]] inline bool ShadeSimpleAffineSpan(const PixelPipeline& p, const Setup& s, const AffineSpans& a,
                                                         const Sampler& sampler, const SpanKernel& kernel, int py,
                                                         int first, int last, uint32_t depth) {
  // A simple plan has no alpha test, and either no depth buffer or a depth constant along the row,
  // which is what lets one depth serve the whole span.
  if (!a.simple) return false;
  uint32_t* colorRow = p.target->Row32(py);
  uint16_t* depthRow = p.depth ? p.depth->Row16(py) : nullptr;
  // Without texture the run reaches to the end of the span, so one kernel call draws it unless it
  // is shorter than kMinKernelRun. The column is a placeholder that goes unread.
  if (!a.texturing) {
    ShadeSimpleSpanRuns<SpanColor::kFlat>(p, sampler, kernel, colorRow, depthRow, first, last, depth, a.flatSrc,
                                          a.diffuse, nullptr, [](int) { return 0; },
                                          [last](int px) { return last - px + 1; });
    return true;
  }
  // A v that changes along the row would leave the one texture row that texelRow points into, and
  // the texels must be readable in place as 32-bit pixels.
  if (!a.modulateTextureByDiffuse || a.v.ax != 0 || !sampler.direct32) return false;
  // TexelFixed as integer steps: t * size * 256 - 128 + 0.5 for LINEAR, t * size * 256 + 0.5 else.
  const int64_t offset = a.filter == Filter::Linear ? -(128 << 12) + (1 << 11) : (1 << 11);
  const int64_t row = py - s.ry, du = a.u.ax;
  const int64_t tu = a.u.c + a.u.ay * row + du * (first - s.rx) + offset, tv = a.v.c + a.v.ay * row + offset;
  // LINEAR on every texel's centre reads the texel alone, as POINT does.
  constexpr int64_t kTexelFraction = (1 << 20) - (1 << 12);
  // The start and the step must both be free of fraction, so that each pixel of the span lands on
  // a centre. LINEAR at u = 5.5 texels: 5767168 - 522240 = 5244928, which is 5 << 20 plus 2048;
  // the mask ignores those low 12 bits, so the test passes and column 5 is read.
  if (a.filter == Filter::Linear && ((tu & kTexelFraction) != 0 || (tv & kTexelFraction) != 0 ||
                                     (du & kTexelFraction) != 0))
    return false;
  const int y = AddressV(sampler, tv >> 20);
  // The row lies in the border; the caller's general loop draws it.
  if (y < 0) return false;
  const uint32_t* texelRow = reinterpret_cast<const uint32_t*>(sampler.texture->Row(y));
  // Computed from first instead of stepped, because ShadeSimpleSpanRuns asks for columns out of
  // step with its scalar loop.
  const auto columnOf = [&sampler, tu, du, first](int px) { return AddressU(sampler, (tu + du * (px - first)) >> 20); };
  // A texel a pixel: the texels inside the texture, and each of wrapping's repeats, are runs.
  const bool wrap = sampler.addressU == Address::Wrap, oneToOne = du == 1 << 20;
  const int64_t u0 = tu >> 20;
  ShadeTexelSpan(p, a, sampler, kernel, colorRow, depthRow, first, last, depth, texelRow, columnOf,
                 [&sampler, wrap, oneToOne, u0, first](int px) {
                   if (!oneToOne) return 0;
                   // For a wrapping texture 64 wide and u0 = -3, the first pixel wraps to column
                   // 61 and has a run of 3; the next run starts at column 0 with 64. Outside a
                   // texture that does not wrap, the pixels go one at a time until u comes inside.
                   const int64_t u = u0 + (px - first);
                   if (u >= 0 && u < sampler.width) return static_cast<int>(sampler.width - u);
                   return wrap ? sampler.width - AddressU(sampler, u) : 0;
                 });
  return true;
}

}  // namespace

// The general path, which needs no plan: attributes are evaluated in doubles at each pixel, then
// come the depth test, texture stage, specular, fog, alpha test and blend, in that order. A pixel
// failing either test writes neither colour nor depth.
void ShadeSpan(const PixelPipeline& p, const Setup& s, int py, int first, int last) {
  if (first > last) return;
  const bool texturing = NeedsTexture(p);
  const Sampler sampler = MakeSampler(p);
  // base, zBase and qBase are the planes' values on this row at column s.rx; the loop adds the x
  // slope times dx.
  const double row = py - s.ry;
  double base[kAttributeCount];
  for (int k = 0; k < kAttributeCount; ++k) base[k] = s.attr[k].c + s.attr[k].ay * row;
  const double zBase = s.z.c + s.z.ay * row, qBase = s.q.c + s.q.ay * row;
  const Rgba factor = Unpack(p.textureFactor);
  const Rgba fog = Unpack(p.fogColor);
  const bool targetHasAlpha = p.target->format == Format::A8R8G8B8;
  uint32_t* colorRow = p.target->Row32(py);
  uint16_t* depthRow = p.depth ? p.depth->Row16(py) : nullptr;
  // A colour without gradients evaluates to its constant everywhere: take it once.
  bool flatColor = !s.perspective;
  // Under perspective the planes hold values still to be multiplied by 1 / q, so even a plane
  // without slopes is not a constant colour.
  for (int k = kRed; k <= kAlpha; ++k) flatColor = flatColor && s.attr[k].ax == 0 && s.attr[k].ay == 0;
  const Rgba flat{static_cast<uint32_t>(ToByte(base[kRed])), static_cast<uint32_t>(ToByte(base[kGreen])),
                  static_cast<uint32_t>(ToByte(base[kBlue])), static_cast<uint32_t>(ToByte(base[kAlpha]))};

  // A channel times 255, divided by 255 again, is itself, so a white diffuse lets the loop take
  // the texel without the stage.
  const bool modulateTextureByWhite = flatColor && ModulatesTextureByDiffuse(p) && IsWhite(flat);

  for (int px = first; px <= last; ++px) {
    const double dx = px - s.rx;
    const uint32_t depth = depthRow ? QuantizeDepth(zBase + s.z.ax * dx) : 0;
    if (depthRow && p.zTest && !Compare(p.zFunc, depth, depthRow[px])) continue;

    double scale = 1;
    // Interpolated without perspective too, because fog on eye depth reads it.
    const double q = qBase + s.q.ax * dx;
    if (s.perspective) scale = 1 / q;
    auto at = [&](int k) { return (base[k] + s.attr[k].ax * dx) * scale; };

    const Rgba diffuse =
        flatColor ? flat
                  : Rgba{static_cast<uint32_t>(ToByte(at(kRed))), static_cast<uint32_t>(ToByte(at(kGreen))),
                         static_cast<uint32_t>(ToByte(at(kBlue))), static_cast<uint32_t>(ToByte(at(kAlpha)))};
    Rgba specular{0, 0, 0, 255};
    if (p.specular)
      specular = {static_cast<uint32_t>(ToByte(at(kSpecRed))), static_cast<uint32_t>(ToByte(at(kSpecGreen))),
              static_cast<uint32_t>(ToByte(at(kSpecBlue))), 255};
    Rgba texel{255, 255, 255, 255};
    if (texturing) texel = Unpack(Sample(sampler, s.magnify, at(kU), at(kV)));

    const Rgba combined = modulateTextureByWhite ? texel : CombineStage(p, diffuse, texel, factor, specular);
    uint32_t r = combined.r, g = combined.g, b = combined.b, a = combined.a;
    // Added after the texture stage and before fog, saturating at 255; alpha is left alone, so the
    // alpha test sees the stage's own.
    if (p.specular) {
      r = std::min<uint32_t>(255, r + specular.r);
      g = std::min<uint32_t>(255, g + specular.g);
      b = std::min<uint32_t>(255, b + specular.b);
    }
    if (p.fog) {
      const double d = p.fogOnEyeDepth ? 1 / q : zBase + s.z.ax * dx;
      double f = 1;
      switch (p.fogMode) {
        case FogMode::Linear:
          // Equal start and end would divide by zero; such fog leaves the pixel as it is.
          f = p.fogEnd == p.fogStart ? 1.0 : (p.fogEnd - d) / (p.fogEnd - p.fogStart);
          break;
        case FogMode::Exp:
          f = std::exp(-p.fogDensity * d);
          break;
        case FogMode::Exp2:
          f = std::exp(-(p.fogDensity * d) * (p.fogDensity * d));
          break;
        case FogMode::None:
          break;
      }
      // f is the share of the pixel's own colour that remains. Start 10, end 50 and distance 20
      // give 0.75, so f255 is 191; a red of 200 in fog of red 100 becomes (200 * 191 + 100 * 64 +
      // 127) / 255 = 175. f255 must not exceed 255, or the unsigned 255 - f255 would wrap.
      const uint32_t f255 = static_cast<uint32_t>(ToByte(f * 255));
      r = (r * f255 + fog.r * (255 - f255) + 127) / 255;
      g = (g * f255 + fog.g * (255 - f255) + 127) / 255;
      b = (b * f255 + fog.b * (255 - f255) + 127) / 255;
    }
    if (p.alphaTest && !Compare(p.alphaFunc, a, p.alphaRef)) continue;

    WritePixel(p, targetHasAlpha, colorRow[px], a << 24 | r << 16 | g << 8 | b);
    if (depthRow && p.zWrite) depthRow[px] = static_cast<uint16_t>(depth);
  }
}

// Plans what follows from a constant colour, without looking at the texture mapping; usable is
// left for the caller to set. flatDepth means that the depth does not change along a row, though
// it may from row to row.
AffineSpans PlanConstantColor(const PixelPipeline& p, const double color[4], bool flatDepth) {
  AffineSpans a;
  a.diffuse = {static_cast<uint32_t>(ToByte(color[0])), static_cast<uint32_t>(ToByte(color[1])),
               static_cast<uint32_t>(ToByte(color[2])), static_cast<uint32_t>(ToByte(color[3]))};
  a.texturing = NeedsTexture(p);
  a.modulateTextureByDiffuse = ModulatesTextureByDiffuse(p);
  a.modulateTextureByWhite = a.modulateTextureByDiffuse && IsWhite(a.diffuse);
  a.flatDepth = flatDepth;
  const Rgba white{255, 255, 255, 255}, specular{0, 0, 0, 255};
  // The stage's result for a white texel. It is the real source for untextured spans; textured
  // ones compute theirs at each pixel.
  const Rgba flat = a.modulateTextureByWhite ? white : CombineStage(p, a.diffuse, white, Unpack(p.textureFactor), specular);
  a.flatSrc = flat.a << 24 | flat.r << 16 | flat.g << 8 | flat.b;
  // Without texture each pixel has the same alpha, so the alpha test is settled here once and a
  // failing plan draws nothing.
  a.flatPasses = !p.alphaTest || Compare(p.alphaFunc, flat.a, p.alphaRef);
  a.simple = (!p.depth || a.flatDepth) && !p.alphaTest;
  return a;
}

// Expects a shape whose colour has no slopes: it reads the constants and does not check, as
// PlanAffineSpans does before calling.
AffineSpans PlanConstantSpans(const PixelPipeline& p, const Sampler& sampler, const Setup& s, int c0, int c1, int r0,
                              int r1) {
  // c + 0 * row is c: the generic path's flat colour.
  const double color[4] = {s.attr[kRed].c, s.attr[kGreen].c, s.attr[kBlue].c, s.attr[kAlpha].c};
  AffineSpans a = PlanConstantColor(p, color, s.z.ax == 0);
  if (a.texturing) {
    a.filter = s.magnify ? p.magFilter : p.minFilter;
    if (!ExactTexturePlanes(p, s, c0, c1, r0, r1, a.u, a.v)) {
      // Without exact fixed-point planes the plan stays unusable, but texelColumns marks the case
      // ShadeTexelColumnSpan can still draw: v constant along each row, so a row reads one texture
      // row.
      a.texelColumns = a.simple && a.modulateTextureByDiffuse && sampler.direct32 && s.attr[kV].ax == 0;
      return a;
    }
  }
  a.usable = true;
  return a;
}

AffineSpans PlanAffineSpans(const PixelPipeline& p, const Sampler& sampler, const Setup& s, int c0, int c1, int r0,
                            int r1) {
  // Perspective, specular and fog are left to other paths, as are colours with slopes; the empty
  // plan returned is not usable.
  if (s.perspective || p.specular || p.fog) return {};
  for (int k = kRed; k <= kAlpha; ++k)
    if (s.attr[k].ax != 0 || s.attr[k].ay != 0) return {};
  return PlanConstantSpans(p, sampler, s, c0, c1, r0, r1);
}

// Both plans must come from the same pipeline, which is not compared. The depths may be compared
// by c alone, whatever the reference points, because the slopes are required to be 0.
bool SameAffineSpans(const Setup& s, const AffineSpans& a, const Setup& t, const AffineSpans& b) {
  const auto sameRgba = [](const Rgba& x, const Rgba& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
  return a.usable && b.usable && s.z.ax == 0 && s.z.ay == 0 && t.z.ax == 0 && t.z.ay == 0 && s.z.c == t.z.c &&
         sameRgba(a.diffuse, b.diffuse) && a.filter == b.filter &&
         (!a.texturing || (SamePlane(s, a.u, t, b.u) && SamePlane(s, a.v, t, b.v)));
}

// Checks the texture mapping alone, for a triangle t that has no plan yet: the caller must already
// know that its colour and depth match those of s.
bool SameUniformSpans(const PixelPipeline& p, const Setup& s, const AffineSpans& a, const Setup& t, int c0, int c1,
                      int r0, int r1) {
  // An untextured usable plan has nothing left to compare, so it returns true; an unusable one
  // returns false.
  if (!a.usable || !a.texturing) return a.usable;
  FixedPlane u, v;
  return a.filter == (t.magnify ? p.magFilter : p.minFilter) && ExactTexturePlanes(p, t, c0, c1, r0, r1, u, v) &&
         SamePlane(s, a.u, t, u) && SamePlane(s, a.v, t, v);
}

SpanKernel PlanSpanKernel(const PixelPipeline& p, const Sampler& sampler, const AffineSpans& a) {
  SpanKernel kernel;
  SpanBlend blend;
  // A kernel step loads several texels before it stores its pixels. If the texture were the
  // target, the scalar loop could read a pixel it had just written where the kernel would read the
  // old one.
  if (!KernelBlend(p, blend) || (a.texturing && sampler.texture == p.target)) return kernel;
  SpanState& k = kernel.state;
  k.flat = a.flatSrc;
  k.texelOr = sampler.opaque32 ? 0xFF000000u : 0;
  k.modulate = !a.modulateTextureByWhite;
  k.tint = a.diffuse.a << 24 | a.diffuse.r << 16 | a.diffuse.g << 8 | a.diffuse.b;
  k.blend = blend;
  k.alphaOr = p.target->format == Format::A8R8G8B8 ? 0 : 0xFF000000u;
  k.zTest = p.zTest;
  k.zPass = CompareMask(p.zFunc).bits;
  k.zWrite = p.zWrite;
  // The kernels are chosen by the state as it is now. Its depth is still unset: the callers fill
  // that in on a copy for each span or row.
  const SpanKernels kernels = SelectSpanKernels(k, a.texturing, p.depth != nullptr);
  kernel.run = kernels.span;
  kernel.rect = kernels.rect;
  kernel.usable = true;
  return kernel;
}

// Needs a usable plan, as it steps through the fixed-point planes. Simple spans go first, then
// filtered texels on the triangle's fast row function, and the rest pixel by pixel below.
void ShadeAffineSpan(const PixelPipeline& p, const Setup& s, const AffineSpans& a, const Sampler& sampler,
                     TriangleSpans& spans, int py, int first, int last) {
  if (first > last) return;
  const double row = py - s.ry;
  const double zBase = s.z.c + s.z.ay * row;
  const uint32_t spanDepth = QuantizeDepth(zBase);  // z + 0 * dx is z
  // The loop does not repeat the alpha test for untextured spans, so this line has to stop those
  // that fail it.
  if (!a.texturing && !a.flatPasses) return;
  if (ShadeSimpleAffineSpan(p, s, a, sampler, spans.Kernel(p, sampler, a), py, first, last, spanDepth)) return;
  const bool targetHasAlpha = p.target->format == Format::A8R8G8B8;
  uint32_t* colorRow = p.target->Row32(py);
  uint16_t* depthRow = p.depth ? p.depth->Row16(py) : nullptr;
  const bool zTest = depthRow && p.zTest, zWrite = depthRow && p.zWrite, flatDepth = a.flatDepth;
  const bool texturing = a.texturing;
  const uint32_t flatSrc = a.flatSrc;

  // TexelFixed as integer steps: t * size * 256 - 128 + 0.5 for LINEAR, t * size * 256 + 0.5 else.
  const int64_t offset = a.filter == Filter::Linear ? -(128 << 12) + (1 << 11) : (1 << 11);
  const int64_t row64 = py - s.ry, dx0 = first - s.rx;
  int64_t tu = a.u.c + a.u.ay * row64 + a.u.ax * dx0 + offset;
  int64_t tv = a.v.c + a.v.ay * row64 + a.v.ax * dx0 + offset;
  // LINEAR on every texel's centre reads the texel alone, as POINT does.
  constexpr int64_t kTexelFraction = (1 << 20) - (1 << 12);
  // Here v may change along the row, so its step must be free of fraction as well.
  const bool nearest = a.filter != Filter::Linear || ((tu & kTexelFraction) == 0 && (tv & kTexelFraction) == 0 &&
                                                       (a.u.ax & kTexelFraction) == 0 && (a.v.ax & kTexelFraction) == 0);
  if (texturing && !nearest) {
    const AffineTriangle& triangle = spans.Triangle(p, s);
    if (triangle.fast) {
      triangle.row(triangle, s, py, first, last);
      return;
    }
  }
  // Nearest texels along one texture row: that row's texels directly.
  const uint32_t* texelRow = nullptr;
  const uint32_t opaque = sampler.opaque32 ? 0xFF000000u : 0;
  if (texturing && nearest && a.v.ax == 0 && sampler.direct32) {
    const int y = AddressV(sampler, tv >> 20);
    // For a row in the border texelRow stays null, and the loop addresses each pixel through
    // Fetch.
    if (y >= 0) texelRow = reinterpret_cast<const uint32_t*>(sampler.texture->Row(y));
  }
  const CompareMask zPasses(p.zFunc);
  const bool srcAlphaOver = IsSrcAlphaOver(p), alphaTest = p.alphaTest;
  const Rgba specular{0, 0, 0, 255}, factor = Unpack(p.textureFactor);
  // The coordinates step in the loop header, so that a pixel skipped by continue still moves them
  // on.
  for (int px = first; px <= last; ++px, tu += a.u.ax, tv += a.v.ax) {
    uint32_t depth = 0;
    if (depthRow) {
      depth = flatDepth ? spanDepth : QuantizeDepth(zBase + s.z.ax * static_cast<double>(px - s.rx));
      if (zTest && !zPasses(depth, depthRow[px])) continue;
    }
    uint32_t src = flatSrc;
    if (texturing) {
      uint32_t sample;
      if (texelRow) {
        const int x = AddressU(sampler, tu >> 20);
        sample = x < 0 ? sampler.border : texelRow[x] | opaque;
      } else if (nearest) {
        sample = Fetch(sampler, AddressU(sampler, tu >> 20), AddressV(sampler, tv >> 20));
      } else {
        // Shifting by 12 leaves 8 fraction bits, the filter's weights in 256ths of a texel.
        sample = SampleFixed(sampler, a.filter, tu >> 12, tv >> 12);
      }
      if (a.modulateTextureByWhite) {
        src = sample;
        if (alphaTest && !Compare(p.alphaFunc, sample >> 24, p.alphaRef)) continue;
      } else {
        const Rgba c = CombineStage(p, a.diffuse, Unpack(sample), factor, specular);
        if (alphaTest && !Compare(p.alphaFunc, c.a, p.alphaRef)) continue;
        src = c.a << 24 | c.r << 16 | c.g << 8 | c.b;
      }
    }
    if (srcAlphaOver) {
      const uint32_t dst = targetHasAlpha ? colorRow[px] : (colorRow[px] | 0xFF000000u);
      colorRow[px] = targetHasAlpha ? BlendSrcAlphaOver(src, dst) : (BlendSrcAlphaOver(src, dst) | 0xFF000000u);
    } else {
      WritePixel(p, targetHasAlpha, colorRow[px], src);
    }
    if (zWrite) depthRow[px] = static_cast<uint16_t>(depth);
  }
}

// Draws the same columns first to last on rows r0 to r1. It tries the whole block as one kernel
// rectangle, then each row as one kernel call, and falls back to the single-span functions.
void ShadeAffineRows(const PixelPipeline& p, const Setup& s, const AffineSpans& a, const Sampler& sampler,
                     TriangleSpans& spans, int r0, int r1, int first, int last) {
  if (first > last || (!a.texturing && !a.flatPasses)) return;
  const SpanKernel& kernel = spans.Kernel(p, sampler, a);
  const DirectRows direct = DirectRowsOf(a, sampler, kernel);
  const bool flat = direct.flat, texelRun = direct.texelRun;
  // TexelFixed as integer steps, as ShadeSimpleAffineSpan takes them.
  const bool linear = a.filter == Filter::Linear;
  const int64_t offset = linear ? -(128 << 12) + (1 << 11) : (1 << 11);
  constexpr int64_t kTexelFraction = (1 << 20) - (1 << 12);
  const int count = last - first + 1;
  // A copy whose depth is set again on each row, as the depth may slope down the rows.
  SpanState state = kernel.state;
  // z + 0 * row is z.
  if (s.z.ay == 0 && ShadeKernelRectangle(p, s.z.c, s.rx, s.ry, a, sampler, kernel, direct, r0, r1, first, last))
    return;
  for (int py = r0; py <= r1; ++py) {
    const uint32_t depth = QuantizeDepth(s.z.c + s.z.ay * (py - s.ry));  // z + 0 * dx is z
    uint32_t* colorRow = p.target->Row32(py) + first;
    uint16_t* depthRow = p.depth ? p.depth->Row16(py) + first : nullptr;
    state.depth = static_cast<uint16_t>(depth);
    if (flat) {
      kernel.run(state, colorRow, depthRow, nullptr, count);
      continue;
    }
    if (texelRun) {
      const int64_t row = py - s.ry;
      const int64_t tu = a.u.c + a.u.ay * row + a.u.ax * (first - s.rx) + offset, tv = a.v.c + a.v.ay * row + offset;
      const int64_t u0 = tu >> 20;
      const int y = AddressV(sampler, tv >> 20);
      // The OR tests both fractions at once. The texels must also lie in one piece inside the
      // texture: with 16 pixels and a width of 64, u0 may be 0 to 48. From 49 on the row would
      // cross the edge, and ShadeSimpleAffineSpan splits it into runs.
      if ((!linear || ((tu | tv) & kTexelFraction) == 0) && y >= 0 && u0 >= 0 && u0 + count <= sampler.width) {
        kernel.run(state, colorRow, depthRow, reinterpret_cast<const uint32_t*>(sampler.texture->Row(y)) + u0, count);
        continue;
      }
    }
    if (!ShadeSimpleAffineSpan(p, s, a, sampler, kernel, py, first, last, depth))
      ShadeAffineSpan(p, s, a, sampler, spans, py, first, last);
  }
}

// A triangle without a row function of its own takes the general path. ShadeSpan handles an empty
// span itself; the row function is not called for one.
void ShadeTriangleSpan(const PixelPipeline& p, const Setup& s, TriangleSpans& spans, int py, int first, int last) {
  const AffineTriangle& triangle = spans.Triangle(p, s);
  if (!triangle.row)
    ShadeSpan(p, s, py, first, last);
  else if (first <= last)
    triangle.row(triangle, s, py, first, last);
}

// For plans with texelColumns set: the column of each pixel comes from a list, not from integer
// steps. An empty span counts as drawn.
bool ShadeTexelColumnSpan(const PixelPipeline& p, const Setup& s, const AffineSpans& a, const Sampler& sampler,
                          TriangleSpans& spans, int py, int first, int last) {
  if (first > last) return true;
  const bool centre = a.filter == Filter::Linear;
  const double row = py - s.ry;
  const double uBase = s.attr[kU].c + s.attr[kU].ay * row, vBase = s.attr[kV].c + s.attr[kV].ay * row;
  // Texels with 8 fraction bits: the row is fv >> 8, and for LINEAR the low 8 bits must be 0.
  const int64_t fv = TexelFixed(vBase, sampler.height, centre);  // v + 0 * dx is v
  const int y = AddressV(sampler, fv >> 8);
  // LINEAR on a texel's centre reads the texel alone, as POINT does.
  if (y < 0 || (centre && (fv & 255) != 0)) return false;
  TexelColumns& columns = spans.columns;
  if (!columns.planned) {
    // Set before trying, so that a failed attempt over the triangle's full width is not repeated
    // on each row.
    columns.planned = true;
    // u + 0 * row is u on every row.
    columns.everyRow = s.attr[kU].ay == 0 && columns.Take(s, sampler, centre, uBase, s.colMin, s.colMax);
  }
  // Tests what the list holds now, since Take may have refilled it for a narrower span: from 10
  // with 20 columns covers pixels 10 to 29.
  const bool taken = columns.everyRow && first >= columns.from &&
                     last - columns.from < static_cast<int>(columns.columns.size());
  if (!taken && !columns.Take(s, sampler, centre, uBase, first, last)) return false;
  const uint32_t* texelRow = reinterpret_cast<const uint32_t*>(sampler.texture->Row(y));
  const uint32_t depth = QuantizeDepth(s.z.c + s.z.ay * row);  // z + 0 * dx is z
  uint16_t* depthRow = p.depth ? p.depth->Row16(py) : nullptr;
  // Read after Take, which may have replaced the lists and from.
  const int* column = columns.columns.data();
  const int* run = columns.runs.data();
  const int from = columns.from;
  ShadeTexelSpan(p, a, sampler, spans.Kernel(p, sampler, a), p.target->Row32(py), depthRow, first, last, depth,
                 texelRow, [column, from](int px) { return column[px - from]; },
                 [run, from](int px) { return run[px - from]; });
  return true;
}

}  // namespace platform::raster
