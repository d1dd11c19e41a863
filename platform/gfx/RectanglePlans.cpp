#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/gfx/Rasterizer.h"
#include "platform/gfx/Sampler.h"
#include "platform/gfx/Spans.h"
#include "platform/gfx/TriangleSetup.h"

namespace platform {

using namespace raster;

// The colour's rectangle spans under the pipeline the plan was made for, and what they read.
struct RectanglePlan {
  bool valid = false;
  uint32_t diffuse = 0;
  Sampler sampler;
  // Usable, the texture steps and the filter being the last rectangle's: each sets its own.
  AffineSpans spans;
  SpanKernel kernel;
  double sizeReciprocals[2] = {};  // PowerOfTwoReciprocal of the texture's width and height
};

RectanglePlans::RectanglePlans() : plan_(std::make_unique<RectanglePlan>()) {}

RectanglePlans::~RectanglePlans() = default;

void RectanglePlans::Reset() { plan_->valid = false; }

namespace {

// An ARGB colour as the rasteriser's r, g, b and a in 0..255.
void ColorOf(uint32_t argb, double color[4]) {
  color[0] = (argb >> 16) & 255;
  color[1] = (argb >> 8) & 255;
  color[2] = argb & 255;
  color[3] = argb >> 24;
}

// Snap for a corner's x and y in two lanes: the same clamps, NaN to the lower bound as there, and
// the same floor.
void SnapCorner(const UniformQuad::Corner& corner, int64_t& x, int64_t& y) {
  __m128d v = _mm_loadu_pd(&corner.x);
  v = _mm_min_pd(_mm_max_pd(v, _mm_set1_pd(-kMaxCoordinate)), _mm_set1_pd(kMaxCoordinate));
  const __m128d f = _mm_add_pd(_mm_mul_pd(v, _mm_set1_pd(kSub)), _mm_set1_pd(0.5));
  const __m128i i = _mm_cvttpd_epi32(f);
  const __m128i above = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(i), f));
  const __m128i floor = _mm_add_epi32(i, _mm_shuffle_epi32(above, _MM_SHUFFLE(3, 3, 2, 0)));
  x = _mm_cvtsi128_si32(floor);
  y = _mm_cvtsi128_si32(_mm_srli_si128(floor, 4));
}

// One triangle of a uniform rectangle, the quad's corners a, b and c: its reference pixel and its
// texture planes as SetUpRectangleTexture builds them, u in the low lanes and v in the high.
struct TexturePair {
  int rx, ry;
  __m128d c, ax, ay;
};

[[gnu::always_inline]] inline bool SetUpTexturePair(const PixelPipeline& p, const UniformQuad& q, const int64_t X[4],
                                                    const int64_t Y[4], int a, int b, int c, TexturePair& t) {
  Setup s;
  bool swapped;
  int64_t area;
  if (!OrientCorners(p, X[a], Y[a], X[b], Y[b], X[c], Y[c], s, swapped, area)) return false;
  if (swapped) std::swap(b, c);
  const PlaneBuilder pb = MakePlaneBuilder(s, area);
  t.rx = s.rx;
  t.ry = s.ry;
  const auto uv = [&q](int i) { return _mm_loadu_pd(&q.corners[i].u); };
  pb.BuildPair(uv(a), uv(b), uv(c), t.c, t.ax, t.ay);
  return true;
}

// Whether the texture follows the rectangle's edges: u alike at the corners of a column and v at
// those of a row. Then in either triangle each gradient is one product of the same corner
// difference and side, up to sign, over the same det, the other product being an exact zero:
// both triangles get the same gradients, bit for bit but for the sign of a zero.
bool TextureFollowsEdges(const UniformQuad& q, const int64_t X[4]) {
  const auto uv = [&q](int i) { return _mm_loadu_pd(&q.corners[i].u); };
  // Lanes u and v alike along the edges v0-v2 and v1-v3, and along v0-v1 and v2-v3. In a
  // rectangle the first pair are columns when v0 and v2 share x, the second pair else.
  const int across = _mm_movemask_pd(_mm_and_pd(_mm_cmpeq_pd(uv(0), uv(2)), _mm_cmpeq_pd(uv(1), uv(3))));
  const int along = _mm_movemask_pd(_mm_and_pd(_mm_cmpeq_pd(uv(0), uv(1)), _mm_cmpeq_pd(uv(2), uv(3))));
  return X[0] == X[2] ? (across & 1) && (along & 2) : (along & 1) && (across & 2);
}

// SetUpTexturePair for the second triangle (v2, v1, v3) when its gradients are the first's: its
// first corner stays first, so only the reference pixel and the constants differ.
TexturePair SecondWithGradients(const UniformQuad& q, const int64_t X[4], const int64_t Y[4],
                                const TexturePair& first) {
  TexturePair t;
  t.rx = static_cast<int>(FloorPixel(X[2]));
  t.ry = static_cast<int>(FloorPixel(Y[2]));
  t.ax = first.ax;
  t.ay = first.ay;
  const double x0 = static_cast<double>(X[2]) / kSub, y0 = static_cast<double>(Y[2]) / kSub;
  t.c = _mm_add_pd(_mm_add_pd(_mm_loadu_pd(&q.corners[2].u), _mm_mul_pd(t.ax, _mm_set1_pd(t.rx - x0))),
                   _mm_mul_pd(t.ay, _mm_set1_pd(t.ry - y0)));
  return t;
}

// ExactTexturePlanes and SameFixedPlane for triangle t with the gradients of fixed planes u and v
// found exact from reference pixel (rx, ry): only t's constants are new, and each must be its
// plane's value at t's reference pixel. The value, in steps of 2^-20, is an integer, and exact in
// a double wherever it is small enough to pass.
bool SameConstants(const PixelPipeline& p, const RectanglePlan& plan, const TexturePair& t, const FixedPlane& u,
                   const FixedPlane& v, int rx, int ry, int c0, int c1, int r0, int r1) {
  const int64_t dx = t.rx - rx, dy = t.ry - ry;
  const __m128d expected = Divide(_mm_setr_pd(static_cast<double>(u.c + u.ax * dx + u.ay * dy),
                                              static_cast<double>(v.c + v.ax * dx + v.ay * dy)),
                                  _mm_setr_pd(p.texture->width, p.texture->height),
                                  _mm_loadu_pd(plan.sizeReciprocals));
  const int64_t maxDx = std::max(std::abs(c0 - t.rx), std::abs(c1 - t.rx));
  const int64_t maxRow = std::max(std::abs(r0 - t.ry), std::abs(r1 - t.ry));
  // ExactFixedPlanes' reach, which also keeps the constant within the limit.
  const __m128d scale = _mm_set1_pd(1 << 20), sign = _mm_set1_pd(-0.0);
  const __m128d c = _mm_mul_pd(t.c, scale);
  const __m128d absAx = _mm_andnot_pd(sign, _mm_mul_pd(t.ax, scale)),
                absAy = _mm_andnot_pd(sign, _mm_mul_pd(t.ay, scale));
  const __m128d reach =
      _mm_add_pd(_mm_add_pd(_mm_andnot_pd(sign, c), _mm_mul_pd(absAy, _mm_set1_pd(static_cast<double>(maxRow)))),
                 _mm_mul_pd(absAx, _mm_set1_pd(static_cast<double>(maxDx))));
  return _mm_movemask_pd(_mm_and_pd(_mm_cmpeq_pd(c, expected), _mm_cmple_pd(reach, _mm_set1_pd(1 << 29)))) == 3;
}

// Magnifies for the planes in lanes, by the same products.
bool MagnifiesPair(const PixelPipeline& p, __m128d ax, __m128d ay) {
  const __m128d size = _mm_setr_pd(p.texture->width, p.texture->height), sign = _mm_set1_pd(-0.0);
  const __m128d m = _mm_max_pd(_mm_mul_pd(_mm_andnot_pd(sign, ax), size), _mm_mul_pd(_mm_andnot_pd(sign, ay), size));
  return std::max(_mm_cvtsd_f64(m), _mm_cvtsd_f64(_mm_unpackhi_pd(m, m))) <= 1.0 + 1e-6;
}

// SamePlane for fixed planes of two triangles referenced at their own pixels.
bool SameFixedPlane(const FixedPlane& f, const TexturePair& s, const FixedPlane& g, const TexturePair& t) {
  return f.ax == g.ax && f.ay == g.ay && OriginValue(f, s.rx, s.ry) == OriginValue(g, t.rx, t.ry);
}

// The plan for rectangles of the colour, or null where there is none: a texture of a narrow
// format while it is locked, which has no decoded copy to read then.
RectanglePlan* PlanFor(const PixelPipeline& p, RectanglePlan& plan, uint32_t diffuse) {
  if (plan.valid && plan.diffuse == diffuse) {
    // A decoded copy stays where it is, and asking for it brings the rows locks rewrote up to date.
    if (plan.sampler.texture == p.texture || p.texture->Decoded() == plan.sampler.texture) return &plan;
    return nullptr;
  }
  plan.valid = false;
  const Sampler sampler = MakeRowSampler(p);
  if (sampler.texture && !sampler.direct32) return nullptr;
  plan.diffuse = diffuse;
  double color[4];
  ColorOf(diffuse, color);
  plan.sampler = sampler;
  plan.spans = PlanConstantColor(p, color, true);
  plan.spans.usable = true;
  plan.kernel = PlanSpanKernel(p, sampler, plan.spans);
  plan.sizeReciprocals[0] = p.texture ? PowerOfTwoReciprocal(p.texture->width) : 0;
  plan.sizeReciprocals[1] = p.texture ? PowerOfTwoReciprocal(p.texture->height) : 0;
  plan.valid = true;
  return &plan;
}

}  // namespace

bool DrawUniformRectangle(const PixelPipeline& p, RectanglePlans& plans, const UniformQuad& q) {
  if (!RectangleFastPath() || p.specular || p.fog) return false;
  int64_t X[4], Y[4];
  for (int i = 0; i < 4; ++i) SnapCorner(q.corners[i], X[i], Y[i]);
  if (!IsRectangle(X, Y)) return false;
  RectanglePlan* plan = PlanFor(p, plans.plan(), q.diffuse);
  if (!plan) return false;
  int c0, c1, r0, r1;
  RectangleBounds(p, X, Y, c0, c1, r0, r1);
  // The triangles (v0, v1, v2) and (v2, v1, v3) of a rectangle wind alike and share its bounds:
  // either both are drawn or neither.
  TexturePair first;
  if (!SetUpTexturePair(p, q, X, Y, 0, 1, 2, first) || c0 > c1 || r0 > r1) return true;
  AffineSpans& a = plan->spans;
  bool magnify = true;
  if (a.texturing) {
    if (!ExactTexturePlanes(p, first.rx, first.ry, first.c, first.ax, first.ay, c0, c1, r0, r1, a.u, a.v))
      return false;
    // Exact planes hold no NaN, where Magnifies' maximum would depend on the order.
    magnify = MagnifiesPair(p, first.ax, first.ay);
    a.filter = magnify ? p.magFilter : p.minFilter;
    // SameUniformSpans but for the filter: fixed planes with the same steps have the same
    // gradients, and so the same filter.
    if (TextureFollowsEdges(q, X)) {
      if (!SameConstants(p, *plan, SecondWithGradients(q, X, Y, first), a.u, a.v, first.rx, first.ry, c0, c1, r0,
                         r1))
        return false;
    } else {
      TexturePair second;
      FixedPlane u, v;
      if (!SetUpTexturePair(p, q, X, Y, 2, 1, 3, second) ||
          !ExactTexturePlanes(p, second.rx, second.ry, second.c, second.ax, second.ay, c0, c1, r0, r1, u, v) ||
          !SameFixedPlane(a.u, first, u, second) || !SameFixedPlane(a.v, first, v, second))
        return false;
    }
  }
  // ShadeAffineRows' steps, with what the plan holds.
  if (!a.texturing && !a.flatPasses) return true;
  const DirectRows direct = DirectRowsOf(a, plan->sampler, plan->kernel);
  if (ShadeKernelRectangle(p, q.z, first.rx, first.ry, a, plan->sampler, plan->kernel, direct, r0, r1, c0, c1))
    return true;
  // What SetUp builds for constant planes: the corners' values.
  Setup s;
  s.rx = first.rx;
  s.ry = first.ry;
  s.z = {q.z, 0, 0};
  s.q = {q.rhw, 0, 0};
  s.perspective = false;
  s.magnify = magnify;
  double color[4];
  ColorOf(q.diffuse, color);
  for (int k = kRed; k <= kAlpha; ++k) s.attr[k] = {color[k - kRed], 0, 0};
  for (int k = kSpecRed; k <= kSpecBlue; ++k) s.attr[k] = {0, 0, 0};
  const auto lane = [](__m128d x, int i) { return _mm_cvtsd_f64(i ? _mm_unpackhi_pd(x, x) : x); };
  for (int i = 0; i < 2; ++i) s.attr[kU + i] = {lane(first.c, i), lane(first.ax, i), lane(first.ay, i)};
  TriangleSpans spans(c0, c1);
  spans.kernel = plan->kernel;
  spans.kernelPlanned = true;
  ShadeAffineRows(p, s, a, plan->sampler, spans, r0, r1, c0, c1);
  return true;
}

}  // namespace platform
