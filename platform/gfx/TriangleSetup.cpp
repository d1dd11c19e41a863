/*
 * Turns three snapped corners into a Setup: clockwise corners, edge steps, clipped bounds and
 * attribute planes. SetUp does all of this for a general triangle, while the two rectangle
 * functions leave edges and bounds out. RowSpan solves the edges for one row's columns, so it
 * needs a Setup for which SetUp returned true.
 */
#include "platform/gfx/TriangleSetup.h"

#include <cmath>
#include <cstddef>

namespace platform::raster {

namespace {

// Swaps the vertices whenever OrientCorners swapped the positions, so index i names the same
// corner in v, s.X and s.Y.
bool Orient(const PixelPipeline& p, const SnappedVertex& a, const SnappedVertex& b, const SnappedVertex& c, Setup& s,
            const RasterVertex* v[3], int64_t& area) {
  bool swapped;
  if (!OrientCorners(p, a.x, a.y, b.x, b.y, c.x, c.y, s, swapped, area)) return false;
  v[0] = a.vertex;
  v[1] = swapped ? c.vertex : b.vertex;
  v[2] = swapped ? b.vertex : c.vertex;
  return true;
}

// Whether a texel covers at most a pixel under the screen-space texture planes: magnification.
bool Magnifies(const PixelPipeline& p, const Plane& pu, const Plane& pv) {
  const double w = p.texture->width, h = p.texture->height;
  // Gradients times the texture size are texels a pixel: u running 0 to 1 over 128 pixels of a
  // 64-texel width gives 0.5. The tolerance keeps exactly one texel a pixel magnified despite
  // rounding.
  const double footprint =
      std::max({std::fabs(pu.ax) * w, std::fabs(pu.ay) * w, std::fabs(pv.ax) * h, std::fabs(pv.ay) * h});
  return footprint <= 1.0 + 1e-6;
}

// PlaneBuilder::BuildPair of two attributes adjacent in the vertex, into their planes.
[[gnu::always_inline]] inline void BuildPair(const PlaneBuilder& pb, __m128d a0, __m128d a1, __m128d a2, Plane& lo,
                                             Plane& hi) {
  __m128d c, ax, ay;
  pb.BuildPair(a0, a1, a2, c, ax, ay);
  lo = {_mm_cvtsd_f64(c), _mm_cvtsd_f64(ax), _mm_cvtsd_f64(ay)};
  hi = {_mm_cvtsd_f64(_mm_unpackhi_pd(c, c)), _mm_cvtsd_f64(_mm_unpackhi_pd(ax, ax)),
        _mm_cvtsd_f64(_mm_unpackhi_pd(ay, ay))};
}

}  // namespace

bool SetUp(const PixelPipeline& p, const SnappedVertex& a, const SnappedVertex& b, const SnappedVertex& c, Setup& s) {
  const RasterVertex* v[3];
  int64_t area;
  if (!Orient(p, a, b, c, s, v, area)) return false;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    s.edx[i] = s.X[j] - s.X[i];
    s.edy[i] = s.Y[j] - s.Y[i];
    // With y down and clockwise corners, an edge going up is on the left and a flat one going
    // right is on top. Other edges get bias 1, which turns the integer edge value 0 of a centre
    // exactly on the edge into -1, outside.
    const bool topLeft = s.edy[i] < 0 || (s.edy[i] == 0 && s.edx[i] > 0);
    s.bias[i] = topLeft ? 0 : 1;
  }
  const int64_t minX = std::min({s.X[0], s.X[1], s.X[2]}), maxX = std::max({s.X[0], s.X[1], s.X[2]});
  const int64_t minY = std::min({s.Y[0], s.Y[1], s.Y[2]}), maxY = std::max({s.Y[0], s.Y[1], s.Y[2]});
  // Corners from 0.5 to 2.5 pixels, 128 to 640 in steps, give columns 1 to 2. The clip's right and
  // bottom are exclusive.
  s.colMin = static_cast<int>(std::max<int64_t>(p.clipLeft, CeilPixel(minX)));
  s.colMax = static_cast<int>(std::min<int64_t>(p.clipRight - 1, FloorPixel(maxX)));
  s.rowMin = static_cast<int>(std::max<int64_t>(p.clipTop, CeilPixel(minY)));
  s.rowMax = static_cast<int>(std::min<int64_t>(p.clipBottom - 1, FloorPixel(maxY)));
  if (s.colMin > s.colMax || s.rowMin > s.rowMax) return false;

  const PlaneBuilder pb = MakePlaneBuilder(s, area);
  // The planes two at a time from neighbouring members: z and rhw, the colour's channels, u and v.
  static_assert(offsetof(RasterVertex, rhw) == offsetof(RasterVertex, z) + sizeof(double) &&
                offsetof(RasterVertex, v) == offsetof(RasterVertex, u) + sizeof(double));
  BuildPair(pb, _mm_loadu_pd(&v[0]->z), _mm_loadu_pd(&v[1]->z), _mm_loadu_pd(&v[2]->z), s.z, s.q);
  // A zero, negative or NaN rhw fails the comparisons with 0, so such a triangle falls back to
  // plain linear planes.
  s.perspective =
      !(v[0]->rhw == v[1]->rhw && v[1]->rhw == v[2]->rhw) && v[0]->rhw > 0 && v[1]->rhw > 0 && v[2]->rhw > 0;
  const __m128d w0 = _mm_set1_pd(v[0]->rhw), w1 = _mm_set1_pd(v[1]->rhw), w2 = _mm_set1_pd(v[2]->rhw);
  // Fills planes k and k + 1. Under perspective an attribute times rhw is linear on the screen,
  // while the attribute alone is not.
  const auto build = [&](int k, const double* a0, const double* a1, const double* a2) {
    __m128d l0 = _mm_loadu_pd(a0), l1 = _mm_loadu_pd(a1), l2 = _mm_loadu_pd(a2);
    if (s.perspective) {
      l0 = _mm_mul_pd(l0, w0);
      l1 = _mm_mul_pd(l1, w1);
      l2 = _mm_mul_pd(l2, w2);
    }
    BuildPair(pb, l0, l1, l2, s.attr[k], s.attr[k + 1]);
  };
  for (int k = kRed; k <= kAlpha; k += 2)
    build(k, v[0]->color + (k - kRed), v[1]->color + (k - kRed), v[2]->color + (k - kRed));
  // The spans read specular only when it is enabled and texture coordinates only with a texture
  // bound: without, those planes stay zero.
  if (p.specular) {
    build(kSpecRed, v[0]->specular, v[1]->specular, v[2]->specular);
    double b0 = v[0]->specular[2], b1 = v[1]->specular[2], b2 = v[2]->specular[2];
    if (s.perspective) {
      b0 *= v[0]->rhw;
      b1 *= v[1]->rhw;
      b2 *= v[2]->rhw;
    }
    s.attr[kSpecBlue] = pb.Build(b0, b1, b2);
  } else {
    s.attr[kSpecRed] = s.attr[kSpecGreen] = s.attr[kSpecBlue] = {0, 0, 0};
  }
  s.magnify = true;
  s.attr[kU] = s.attr[kV] = {0, 0, 0};
  if (p.texture) {
    build(kU, &v[0]->u, &v[1]->u, &v[2]->u);
    // Under perspective the stored planes hold u and v times rhw, whose gradients are not texel
    // steps, so the footprint is measured on separate planes of the plain coordinates.
    Plane pu = s.attr[kU], pv = s.attr[kV];
    if (s.perspective) BuildPair(pb, _mm_loadu_pd(&v[0]->u), _mm_loadu_pd(&v[1]->u), _mm_loadu_pd(&v[2]->u), pu, pv);
    s.magnify = Magnifies(p, pu, pv);
  }
  return true;
}

bool IsUniformQuad(const PixelPipeline& p, const RasterVertex v[4]) {
  if (p.specular || p.fog) return false;
  for (int i = 1; i < 4; ++i) {
    // Negated equalities, so that a NaN makes the quad not uniform.
    if (!(v[i].z == v[0].z && v[i].rhw == v[0].rhw)) return false;
    for (int k = 0; k < 4; ++k)
      if (!(v[i].color[k] == v[0].color[k])) return false;
  }
  return true;
}

bool SetUpRectangleTexture(const PixelPipeline& p, const SnappedVertex& a, const SnappedVertex& b,
                           const SnappedVertex& c, Setup& s) {
  const RasterVertex* v[3];
  int64_t area;
  if (!Orient(p, a, b, c, s, v, area)) return false;
  const PlaneBuilder pb = MakePlaneBuilder(s, area);
  s.perspective = false;
  s.magnify = true;
  s.attr[kU] = s.attr[kV] = {0, 0, 0};
  if (p.texture) {
    s.attr[kU] = pb.Build(v[0]->u, v[1]->u, v[2]->u);
    s.attr[kV] = pb.Build(v[0]->v, v[1]->v, v[2]->v);
    s.magnify = Magnifies(p, s.attr[kU], s.attr[kV]);
  }
  return true;
}

bool SetUpRectangleTriangle(const PixelPipeline& p, const SnappedVertex& a, const SnappedVertex& b,
                            const SnappedVertex& c, Setup& s) {
  if (!SetUpRectangleTexture(p, a, b, c, s)) return false;
  const RasterVertex& v = *a.vertex;  // the first corner stays first
  s.z = {v.z, 0, 0};
  s.q = {v.rhw, 0, 0};
  for (int k = kRed; k <= kAlpha; ++k) s.attr[k] = {v.color[k - kRed], 0, 0};
  for (int k = kSpecRed; k <= kSpecBlue; ++k) s.attr[k] = {0, 0, 0};
  return true;
}

void RowSpan(const Setup& s, int py, int& first, int& last) {
  int64_t lo = s.colMin, hi = s.colMax;
  const int64_t PY = static_cast<int64_t>(py) * kSub;
  for (int i = 0; i < 3; ++i) {
    // A centre is inside the edge when c - edy * kSub * px >= 0. A vertical left edge at X = 128
    // with edy = -512 has c = -65536, so px >= 65536 / 131072 and the first column is 1.
    const int64_t c = s.edx[i] * (PY - s.Y[i]) + s.edy[i] * s.X[i] - s.bias[i];
    if (s.edy[i] == 0) {
      // A flat edge rejects the whole row; later edges only raise lo or lower hi, so it stays
      // empty.
      if (c < 0) hi = lo - 1;
    } else if (s.edy[i] < 0) {
      lo = std::max(lo, CeilDiv(-c, -s.edy[i] * kSub));
    } else {
      hi = std::min(hi, FloorDiv(c, s.edy[i] * kSub));
    }
  }
  first = static_cast<int>(lo);
  last = static_cast<int>(hi);
}

}  // namespace platform::raster
