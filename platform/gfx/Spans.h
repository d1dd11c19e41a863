#pragma once
// A triangle's pixels row by row: the generic span, and the affine spans of rectangles and
// sprites with their decisions taken once, on the span kernels where they can.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gfx/AffineTriangles.h"
#include "platform/gfx/CombineBlend.h"
#include "platform/gfx/Rasterizer.h"
#include "platform/gfx/Sampler.h"
#include "platform/gfx/SpanKernels.h"
#include "platform/gfx/TriangleSetup.h"

namespace platform::raster {

void ShadeSpan(const PixelPipeline& p, const Setup& s, int py, int first, int last);

// An attribute plane times 2^20 with integer coefficients: c + ax dx + ay row.
struct FixedPlane {
  int64_t c = 0, ax = 0, ay = 0;
};

// True when both planes times 2^20 have integer coefficients and stay within 2^29 over the area
// (|dx| <= maxDx, |row| <= maxRow). Then every double operation the generic path does on them,
// times a texture size up to 4096 and 256, is exact, so integer steps give the same bits. The
// planes' coefficients come in the two lanes of each register, u's low.
[[gnu::always_inline]] inline bool ExactFixedPlanes(__m128d planeC, __m128d planeAx, __m128d planeAy, int64_t maxDx,
                                                    int64_t maxRow, FixedPlane& u, FixedPlane& v) {
  const __m128d scale = _mm_set1_pd(1 << 20), limit = _mm_set1_pd(1 << 29), sign = _mm_set1_pd(-0.0);
  const __m128d c = _mm_mul_pd(planeC, scale), ax = _mm_mul_pd(planeAx, scale), ay = _mm_mul_pd(planeAy, scale);
  const __m128d absC = _mm_andnot_pd(sign, c), absAx = _mm_andnot_pd(sign, ax), absAy = _mm_andnot_pd(sign, ay);
  // Within the limit (NaN is not) each value converts to a 32-bit integer without overflow, and
  // back to itself when it is one.
  const __m128d within =
      _mm_and_pd(_mm_and_pd(_mm_cmple_pd(absC, limit), _mm_cmple_pd(absAx, limit)), _mm_cmple_pd(absAy, limit));
  if (_mm_movemask_pd(within) != 3) return false;
  const __m128i ic = _mm_cvttpd_epi32(c), iax = _mm_cvttpd_epi32(ax), iay = _mm_cvttpd_epi32(ay);
  const __m128d reach = _mm_add_pd(_mm_add_pd(absC, _mm_mul_pd(absAy, _mm_set1_pd(static_cast<double>(maxRow)))),
                                   _mm_mul_pd(absAx, _mm_set1_pd(static_cast<double>(maxDx))));
  const __m128d exact = _mm_and_pd(
      _mm_and_pd(_mm_cmpeq_pd(_mm_cvtepi32_pd(ic), c), _mm_cmpeq_pd(_mm_cvtepi32_pd(iax), ax)),
      _mm_and_pd(_mm_cmpeq_pd(_mm_cvtepi32_pd(iay), ay), _mm_cmple_pd(reach, limit)));
  if (_mm_movemask_pd(exact) != 3) return false;
  const auto lane = [](__m128i x, int i) {
    return static_cast<int64_t>(_mm_cvtsi128_si32(i ? _mm_srli_si128(x, 4) : x));
  };
  u = {lane(ic, 0), lane(iax, 0), lane(iay, 0)};
  v = {lane(ic, 1), lane(iax, 1), lane(iay, 1)};
  return true;
}

// A triangle's texture planes over columns c0..c1 and rows r0..r1 as fixed planes times the
// texture's width and height: 2^12 steps of 1/256 texel. False where no fixed plane holds them.
// The planes are referenced at pixel (rx, ry), in lanes as ExactFixedPlanes takes them.
[[gnu::always_inline]] inline bool ExactTexturePlanes(const PixelPipeline& p, int rx, int ry, __m128d c, __m128d ax,
                                                      __m128d ay, int c0, int c1, int r0, int r1, FixedPlane& u,
                                                      FixedPlane& v) {
  const int64_t maxDx = std::max(std::abs(c0 - rx), std::abs(c1 - rx));
  const int64_t maxRow = std::max(std::abs(r0 - ry), std::abs(r1 - ry));
  const int w = p.texture->width, h = p.texture->height;
  if (w > 4096 || h > 4096 || !ExactFixedPlanes(c, ax, ay, maxDx, maxRow, u, v)) return false;
  u = {u.c * w, u.ax * w, u.ay * w};
  v = {v.c * h, v.ax * h, v.ay * h};
  return true;
}

// What one triangle of a rectangle needs to shade its spans without per-pixel floating point:
// no perspective, one diffuse colour, no specular or fog, texture coordinates in exact steps.
struct AffineSpans {
  bool usable = false;
  Rgba diffuse{0, 0, 0, 0};
  bool texturing = false, modulateTextureByWhite = false, modulateTextureByDiffuse = false;
  Filter filter = Filter::Point;
  FixedPlane u, v;  // times the texture's width and height: 2^12 steps of 1/256 texel
  bool flatDepth = false;
  uint32_t flatSrc = 0;     // the colour of every pixel without a texture
  bool flatPasses = true;   // and whether it passes the alpha test
  bool simple = false;      // flat depth and no alpha test: ShadeSimpleSpan
  // Not usable for texture steps no fixed plane holds, but simple, modulating the texture by the
  // diffuse colour, and reading one row of a 32-bit texture: ShadeTexelColumnSpan.
  bool texelColumns = false;
};

// PlanConstantSpans' part that only the colour and the pipeline decide: all but the texture steps,
// the filter and whether the spans are usable.
AffineSpans PlanConstantColor(const PixelPipeline& p, const double color[4], bool flatDepth);

// PlanAffineSpans for a triangle without perspective, specular or fog whose colour planes are
// constants.
AffineSpans PlanConstantSpans(const PixelPipeline& p, const Sampler& sampler, const Setup& s, int c0, int c1, int r0,
                              int r1);

AffineSpans PlanAffineSpans(const PixelPipeline& p, const Sampler& sampler, const Setup& s, int c0, int c1, int r0,
                            int r1);

// The fixed plane's value at pixel (0, 0), for setups with different reference pixels.
inline int64_t OriginValue(const FixedPlane& f, int rx, int ry) { return f.c - f.ax * rx - f.ay * ry; }

inline int64_t OriginValue(const FixedPlane& f, const Setup& s) { return OriginValue(f, s.rx, s.ry); }

bool SameAffineSpans(const Setup& s, const AffineSpans& a, const Setup& t, const AffineSpans& b);

// SameAffineSpans for the two triangles of an IsUniformQuad rectangle, s's spans planned as a: their
// depth and colour planes are its corners' constants, so only the texture mapping can differ.
bool SameUniformSpans(const PixelPipeline& p, const Setup& s, const AffineSpans& a, const Setup& t, int c0, int c1,
                      int r0, int r1);

// The span kernels' state for the simple spans of a triangle PlanAffineSpans planned, but for the
// depth, which each span sets. Not usable for blends they do not take or a texture that is the
// target itself (its texels change as the span is written).
struct SpanKernel {
  bool usable = false;
  SpanState state;
  SpanKernelFunction run = nullptr;
  SpanRectFunction rect = nullptr;
};

SpanKernel PlanSpanKernel(const PixelPipeline& p, const Sampler& sampler, const AffineSpans& a);

// The texel columns of a triangle's pixels for ShadeTexelColumnSpan, and their runs of
// contiguous texels. When the columns do not change from row to row they are taken once for all
// the triangle's columns.
struct TexelColumns {
  bool planned = false, everyRow = false;
  int from = 0;              // the pixel column of columns[0]
  std::vector<int> columns;  // AddressU's column, -1 for the border
  std::vector<int> runs;     // how many columns from here on step by one texel

  // False when a pixel's texel coordinate is off the texel centres under LINEAR.
  bool Take(const Setup& s, const Sampler& sampler, bool centre, double uBase, int first, int last) {
    from = first;
    const size_t n = static_cast<size_t>(last - first + 1);
    columns.resize(n);
    runs.resize(n);
    for (int px = first; px <= last; ++px) {
      const int64_t fu = TexelFixed(uBase + s.attr[kU].ax * static_cast<double>(px - s.rx), sampler.width, centre);
      if (centre && (fu & 255) != 0) return false;
      columns[static_cast<size_t>(px - first)] = AddressU(sampler, fu >> 8);
    }
    for (size_t i = n; i-- > 0;)
      runs[i] = columns[i] < 0 ? 0 : i + 1 < n && columns[i + 1] == columns[i] + 1 ? runs[i + 1] + 1 : 1;
    return true;
  }
};

// What the spans of one triangle of a rectangle within columns from..to share from row to row,
// taken on first use.
struct TriangleSpans {
  TriangleSpans(int from, int to) : columnFrom(from), columnTo(to) {}
  const SpanKernel& Kernel(const PixelPipeline& p, const Sampler& sampler, const AffineSpans& a) {
    if (!kernelPlanned) {
      kernel = PlanSpanKernel(p, sampler, a);
      kernelPlanned = true;
    }
    return kernel;
  }
  // The rows of the triangle s as an affine triangle: for the spans the rectangles' own do not take.
  const AffineTriangle& Triangle(const PixelPipeline& p, const Setup& s) {
    if (!trianglePlanned) {
      triangle = PlanAffineTriangle(p, s, columnFrom, columnTo);
      trianglePlanned = true;
    }
    return triangle;
  }
  int columnFrom, columnTo;
  bool kernelPlanned = false, trianglePlanned = false;
  SpanKernel kernel;
  AffineTriangle triangle;
  TexelColumns columns;
};

// ShadeSpan for a triangle of a rectangle whose spans are not usable, by its affine triangle's row
// where it has one.
void ShadeTriangleSpan(const PixelPipeline& p, const Setup& s, TriangleSpans& spans, int py, int first, int last);

// ShadeSpan for a triangle PlanAffineSpans found usable: the same pixels, with the texture
// coordinates stepped in integers and the colour and depth taken once where they are constant, or
// by the affine triangle's SIMD row where the texels are filtered.
void ShadeAffineSpan(const PixelPipeline& p, const Setup& s, const AffineSpans& a, const Sampler& sampler,
                     TriangleSpans& spans, int py, int first, int last);

// Which rows of a rectangle go to the span kernels directly: flat ones, and runs of a texel a
// pixel along one texture row.
struct DirectRows {
  bool flat, texelRun;
};

[[gnu::always_inline]] inline DirectRows DirectRowsOf(const AffineSpans& a, const Sampler& sampler,
                                                      const SpanKernel& kernel) {
  const bool direct = kernel.usable && a.simple;
  return {direct && !a.texturing, direct && a.texturing && a.modulateTextureByDiffuse && a.v.ax == 0 &&
                                      sampler.direct32 && a.u.ax == 1 << 20};
}

// ShadeAffineRows' direct rows in one kernel call when they share one depth z and their texels lie
// at one column of successive texture rows (or of one row) inside the texture: what each row's
// own call would draw. The planes are referenced at pixel (rx, ry). False, with nothing drawn,
// for others.
[[gnu::always_inline]] inline bool ShadeKernelRectangle(const PixelPipeline& p, double z, int rx, int ry,
                                                        const AffineSpans& a, const Sampler& sampler,
                                                        const SpanKernel& kernel, DirectRows direct, int r0, int r1,
                                                        int first, int last) {
  const bool texelRun = direct.texelRun;
  if (!(direct.flat || texelRun)) return false;
  SpanState state = kernel.state;
  state.depth = static_cast<uint16_t>(QuantizeDepth(z));
  SpanRect rect;
  rect.color = p.target->Row32(r0) + first;
  rect.colorPitch = p.target->pitch;
  if (p.depth) {
    rect.depth = p.depth->Row16(r0) + first;
    rect.depthPitch = p.depth->pitch;
  }
  rect.count = last - first + 1;
  rect.rows = r1 - r0 + 1;
  if (texelRun) {
    constexpr int64_t kTexel = 1 << 20, kTexelFraction = (1 << 20) - (1 << 12);
    if (a.u.ay != 0 || (a.v.ay != 0 && a.v.ay != kTexel)) return false;
    const int64_t offset = a.filter == Filter::Linear ? -(128 << 12) + (1 << 11) : (1 << 11);
    const int64_t row = r0 - ry;
    const int64_t tu = a.u.c + a.u.ax * (first - rx) + offset, tv = a.v.c + a.v.ay * row + offset;
    const int64_t u0 = tu >> 20, v0 = tv >> 20, v1 = v0 + (a.v.ay != 0 ? rect.rows - 1 : 0);
    // Inside the texture every address mode reads the texel itself.
    if ((a.filter == Filter::Linear && ((tu | tv) & kTexelFraction) != 0) || u0 < 0 ||
        u0 + rect.count > sampler.width || v0 < 0 || v1 >= sampler.height)
      return false;
    rect.texels = reinterpret_cast<const uint32_t*>(sampler.texture->Row(static_cast<int>(v0))) + u0;
    rect.texelPitch = a.v.ay != 0 ? sampler.texture->pitch : 0;
  }
  kernel.rect(state, rect);
  return true;
}

// ShadeAffineSpan on the rows r0..r1 of a rectangle, columns first..last on each, with what the
// rows share taken once. Tiles and sprites drawn a texel a pixel from inside the texture, and
// flat rectangles, go to the span kernels row by row directly.
void ShadeAffineRows(const PixelPipeline& p, const Setup& s, const AffineSpans& a, const Sampler& sampler,
                     TriangleSpans& spans, int r0, int r1, int first, int last);

// ShadeSpan for a triangle PlanAffineSpans found texelColumns, with the generic path's texture
// coordinates pixel by pixel. False, with nothing drawn, when the row's texels are not the nearest
// ones or fall on the border.
bool ShadeTexelColumnSpan(const PixelPipeline& p, const Setup& s, const AffineSpans& a, const Sampler& sampler,
                          TriangleSpans& spans, int py, int first, int last);

}  // namespace platform::raster
