#include "platform/gfx/Rasterizer.h"

#include <algorithm>
#include <atomic>

#include "platform/gfx/AffineTriangles.h"
#include "platform/gfx/Sampler.h"
#include "platform/gfx/Spans.h"
#include "platform/gfx/TriangleBatch.h"
#include "platform/gfx/TriangleSetup.h"

namespace platform {

using namespace raster;

namespace {

std::atomic<bool> g_rectangleFastPath{true};

void DrawSetUp(const PixelPipeline& p, const Setup& s) {
  DrawPlannedRows(p, s, PlanAffineTriangle(p, s, s.colMin, s.colMax));
}

}  // namespace

void SetRectangleFastPath(bool enabled) { g_rectangleFastPath = enabled; }

bool RectangleFastPath() { return g_rectangleFastPath; }

void DrawTriangle(const PixelPipeline& p, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  TriangleBatch(p).Draw(a, b, c);
}

void DrawStripQuad(const PixelPipeline& p, const RasterVertex v[4]) {
  const SnappedVertex snapped[4] = {SnapVertex(v[0]), SnapVertex(v[1]), SnapVertex(v[2]), SnapVertex(v[3])};
  int64_t X[4], Y[4];
  for (int i = 0; i < 4; ++i) {
    X[i] = snapped[i].x;
    Y[i] = snapped[i].y;
  }
  const bool rectangle = g_rectangleFastPath && IsRectangle(X, Y);
  int c0, c1, r0, r1;
  RectangleBounds(p, X, Y, c0, c1, r0, r1);
  Setup first, second;
  const Sampler sampler = MakeRowSampler(p);
  // A rectangle of one colour and depth needs only its texture planes before the spans can tell
  // whether its two triangles shade alike. The triangles of a rectangle wind alike, and share
  // its bounds, so either both are drawn or neither.
  const bool uniform = rectangle && IsUniformQuad(p, v);
  if (uniform) {
    if (!SetUpRectangleTriangle(p, snapped[0], snapped[1], snapped[2], first) ||
        !SetUpRectangleTexture(p, snapped[2], snapped[1], snapped[3], second) || c0 > c1 || r0 > r1)
      return;
    const AffineSpans affine = PlanConstantSpans(p, sampler, first, c0, c1, r0, r1);
    if (SameUniformSpans(p, first, affine, second, c0, c1, r0, r1)) {
      TriangleSpans spans(c0, c1);
      ShadeAffineRows(p, first, affine, sampler, spans, r0, r1, c0, c1);
      return;
    }
  }
  const bool haveFirst = SetUp(p, snapped[0], snapped[1], snapped[2], first);
  const bool haveSecond = SetUp(p, snapped[2], snapped[1], snapped[3], second);
  if (!rectangle || !haveFirst || !haveSecond) {
    if (haveFirst) DrawSetUp(p, first);
    if (haveSecond) DrawSetUp(p, second);
    return;
  }
  // Edge 1 of the first triangle is the diagonal whichever way its set-up turned it; the second
  // triangle owns exactly the rectangle's pixels the first does not.
  const int64_t edx = first.edx[1], edy = first.edy[1], ex = first.X[1], ey = first.Y[1], bias = first.bias[1];
  const AffineSpans affine[2] = {PlanAffineSpans(p, sampler, first, c0, c1, r0, r1),
                                 PlanAffineSpans(p, sampler, second, c0, c1, r0, r1)};
  TriangleSpans spans[2] = {TriangleSpans(c0, c1), TriangleSpans(c0, c1)};
  const auto shade = [&](int which, int py, int from, int to) {
    const Setup& s = which == 0 ? first : second;
    if (affine[which].usable)
      ShadeAffineSpan(p, s, affine[which], sampler, spans[which], py, from, to);
    else if (!affine[which].texelColumns ||
             !ShadeTexelColumnSpan(p, s, affine[which], sampler, spans[which], py, from, to))
      ShadeTriangleSpan(p, s, spans[which], py, from, to);
  };
  if (SameAffineSpans(first, affine[0], second, affine[1])) {
    ShadeAffineRows(p, first, affine[0], sampler, spans[0], r0, r1, c0, c1);
    return;
  }
  // The triangles of a uniform rectangle read their texel columns alike when their u planes are
  // one plane from one reference column, u + 0 * row being u: a row whose texture row is the same
  // for both is then one span of either.
  const Plane& u0 = first.attr[kU];
  const Plane& u1 = second.attr[kU];
  const bool sameColumns = uniform && affine[0].texelColumns && affine[1].texelColumns &&
                           affine[0].filter == affine[1].filter && first.rx == second.rx && u0.ay == 0 &&
                           u1.ay == 0 && u0.c == u1.c && u0.ax == u1.ax;
  const bool centre = affine[0].filter == Filter::Linear;
  const auto texelRow = [&](const Setup& s, int py) {
    return TexelFixed(s.attr[kV].c + s.attr[kV].ay * (py - s.ry), sampler.height, centre);
  };
  for (int py = r0; py <= r1; ++py) {
    if (sameColumns && texelRow(first, py) == texelRow(second, py) &&
        ShadeTexelColumnSpan(p, first, affine[0], sampler, spans[0], py, c0, c1))
      continue;
    const int64_t c = edx * (static_cast<int64_t>(py) * kSub - ey) + edy * ex - bias;
    if (edy < 0) {
      const int split = static_cast<int>(std::clamp<int64_t>(CeilDiv(-c, -edy * kSub), c0, c1 + 1));
      shade(1, py, c0, split - 1);
      shade(0, py, split, c1);
    } else {
      const int split = static_cast<int>(std::clamp<int64_t>(FloorDiv(c, edy * kSub), c0 - 1, c1));
      shade(0, py, c0, split);
      shade(1, py, split + 1, c1);
    }
  }
}

}  // namespace platform
