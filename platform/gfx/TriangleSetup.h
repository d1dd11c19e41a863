#pragma once
// A triangle's set-up: corners snapped to 1/256 of a pixel and put clockwise, its edges, covered
// rows and columns, and the planes its attributes are evaluated from at each pixel centre.
#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "platform/gfx/Rasterizer.h"

namespace platform::raster {

constexpr int64_t kSub = 256;             // sub-pixel steps per pixel

constexpr double kMaxCoordinate = 32767;  // keeps every edge product inside 48 bits

inline int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

inline int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// FloorDiv and CeilDiv by kSub: shifts, arithmetic on negative values.
inline int64_t FloorPixel(int64_t a) { return a >> 8; }

inline int64_t CeilPixel(int64_t a) { return -(-a >> 8); }

static_assert(kSub == 256);

// floor() for values well inside the 64-bit range, without a library call.
inline int64_t FloorToInt(double f) {
  const int64_t i = static_cast<int64_t>(f);
  return i - (static_cast<double>(i) > f ? 1 : 0);
}

[[gnu::always_inline]] inline int64_t Snap(double v) {
  if (!(v > -kMaxCoordinate)) v = -kMaxCoordinate;  // NaN too
  if (v > kMaxCoordinate) v = kMaxCoordinate;
  return FloorToInt(v * kSub + 0.5);
}

enum Attribute { kRed, kGreen, kBlue, kAlpha, kSpecRed, kSpecGreen, kSpecBlue, kU, kV, kAttributeCount };

// value(px, py) = c + ax (px - rx) + ay (py - ry); left unset, as SetUp sets every plane.
struct Plane {
  double c, ax, ay;
};

struct Setup {
  int64_t X[3], Y[3];
  int64_t edx[3], edy[3], bias[3];
  int rx, ry;
  int rowMin, rowMax, colMin, colMax;  // inclusive, inside the clip
  bool perspective;
  bool magnify;
  Plane z, q;
  Plane attr[kAttributeCount];
};

// 2^-k for n = 2^k, else 0: then x times it is x / n rounded once, as the division gives, without
// the division's latency.
inline double PowerOfTwoReciprocal(int64_t n) {
  if (n <= 0 || (n & (n - 1)) != 0) return 0;
  const uint64_t exponent = 1023 - static_cast<uint64_t>(std::countr_zero(static_cast<uint64_t>(n)));
  return std::bit_cast<double>(exponent << 52);
}

// x / d in both lanes, by the reciprocals where they are PowerOfTwoReciprocal's.
inline __m128d Divide(__m128d x, __m128d d, __m128d reciprocal) {
  const __m128d exact = _mm_cmpneq_pd(reciprocal, _mm_setzero_pd());
  if (_mm_movemask_pd(exact) == 3) return _mm_mul_pd(x, reciprocal);
  return _mm_div_pd(x, d);
}

struct PlaneBuilder {
  double x0, y0, x10, y10, x20, y20, det, rx, ry;
  double detReciprocal;  // PowerOfTwoReciprocal of det
  Plane Build(double a0, double a1, double a2) const {
    const double d1 = a1 - a0, d2 = a2 - a0;
    Plane p;
    p.ax = d1 * y20 - d2 * y10;
    p.ay = d2 * x10 - d1 * x20;
    // A constant attribute's gradients are zeros, which the positive det divides to themselves.
    if (d1 != 0 || d2 != 0) {
      p.ax /= det;
      p.ay /= det;
    }
    p.c = a0 + p.ax * (rx - x0) + p.ay * (ry - y0);
    return p;
  }
  // Build for two attributes at once, one in each lane: the same operations, so the same bits.
  void BuildPair(__m128d a0, __m128d a1, __m128d a2, __m128d& c, __m128d& ax, __m128d& ay) const {
    const __m128d d1 = _mm_sub_pd(a1, a0), d2 = _mm_sub_pd(a2, a0), zero = _mm_setzero_pd();
    const __m128d gx = _mm_sub_pd(_mm_mul_pd(d1, _mm_set1_pd(y20)), _mm_mul_pd(d2, _mm_set1_pd(y10)));
    const __m128d gy = _mm_sub_pd(_mm_mul_pd(d2, _mm_set1_pd(x10)), _mm_mul_pd(d1, _mm_set1_pd(x20)));
    const __m128d varies = _mm_or_pd(_mm_cmpneq_pd(d1, zero), _mm_cmpneq_pd(d2, zero));
    if (_mm_movemask_pd(varies) == 0) {  // the usual flat pair: no division's latency
      ax = gx;
      ay = gy;
    } else {
      const __m128d d = _mm_set1_pd(det);
      const __m128d reciprocal = _mm_set1_pd(detReciprocal);
      ax = _mm_or_pd(_mm_and_pd(varies, Divide(gx, d, reciprocal)), _mm_andnot_pd(varies, gx));
      ay = _mm_or_pd(_mm_and_pd(varies, Divide(gy, d, reciprocal)), _mm_andnot_pd(varies, gy));
    }
    c = _mm_add_pd(_mm_add_pd(a0, _mm_mul_pd(ax, _mm_set1_pd(rx - x0))), _mm_mul_pd(ay, _mm_set1_pd(ry - y0)));
  }
};

// A vertex with its snapped position.
struct SnappedVertex {
  const RasterVertex* vertex;
  int64_t x, y;
};

[[gnu::always_inline]] inline SnappedVertex SnapVertex(const RasterVertex& v) { return {&v, Snap(v.x), Snap(v.y)}; }

// Puts the triangle's corners in s clockwise on the screen, with their vertices in v. False when
// it has no area or is culled; else area is twice its area in 1/256 pixel squared.
// Orient for corners given by their snapped positions alone; swapped tells whether the second and
// third changed places.
[[gnu::always_inline]] inline bool OrientCorners(const PixelPipeline& p, int64_t x0, int64_t y0, int64_t x1,
                                                 int64_t y1, int64_t x2, int64_t y2, Setup& s, bool& swapped,
                                                 int64_t& area) {
  area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
  if (area == 0) return false;
  // Positive area is clockwise on the screen (y points down).
  if ((p.cull == Cull::Ccw && area < 0) || (p.cull == Cull::Cw && area > 0)) return false;
  swapped = area < 0;
  if (swapped) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    area = -area;
  }
  s.X[0] = x0, s.X[1] = x1, s.X[2] = x2;
  s.Y[0] = y0, s.Y[1] = y1, s.Y[2] = y2;
  return true;
}

// The planes' builder for an oriented triangle, which also sets the reference pixel.
[[gnu::always_inline]] inline PlaneBuilder MakePlaneBuilder(Setup& s, int64_t area) {
  PlaneBuilder pb;
  pb.x0 = static_cast<double>(s.X[0]) / kSub;
  pb.y0 = static_cast<double>(s.Y[0]) / kSub;
  pb.x10 = static_cast<double>(s.X[1] - s.X[0]) / kSub;
  pb.y10 = static_cast<double>(s.Y[1] - s.Y[0]) / kSub;
  pb.x20 = static_cast<double>(s.X[2] - s.X[0]) / kSub;
  pb.y20 = static_cast<double>(s.Y[2] - s.Y[0]) / kSub;
  pb.det = static_cast<double>(area) / (kSub * kSub);
  pb.detReciprocal = PowerOfTwoReciprocal(area) * (kSub * kSub);
  s.rx = static_cast<int>(FloorPixel(s.X[0]));  // floor(x0), x0 being X[0] / kSub exactly
  s.ry = static_cast<int>(FloorPixel(s.Y[0]));
  pb.rx = s.rx;
  pb.ry = s.ry;
  return pb;
}

// Whether the snapped corners of a strip quad make an axis-aligned rectangle: v1 and v2 opposite
// corners, v0 and v3 the other two.
[[gnu::always_inline]] inline bool IsRectangle(const int64_t X[4], const int64_t Y[4]) {
  return X[1] != X[2] && Y[1] != Y[2] &&
         ((X[0] == X[1] && Y[0] == Y[2] && X[3] == X[2] && Y[3] == Y[1]) ||
          (X[0] == X[2] && Y[0] == Y[1] && X[3] == X[1] && Y[3] == Y[2]));
}

// The pixels a rectangle covers inside the clip, columns c0..c1 and rows r0..r1: those whose
// centres the top-left rule gives it.
[[gnu::always_inline]] inline void RectangleBounds(const PixelPipeline& p, const int64_t X[4], const int64_t Y[4],
                                                   int& c0, int& c1, int& r0, int& r1) {
  const int64_t left = std::min(X[1], X[2]), right = std::max(X[1], X[2]);
  const int64_t top = std::min(Y[1], Y[2]), bottom = std::max(Y[1], Y[2]);
  c0 = static_cast<int>(std::max<int64_t>(p.clipLeft, CeilPixel(left)));
  c1 = static_cast<int>(std::min<int64_t>(p.clipRight - 1, CeilPixel(right) - 1));
  r0 = static_cast<int>(std::max<int64_t>(p.clipTop, CeilPixel(top)));
  r1 = static_cast<int>(std::min<int64_t>(p.clipBottom - 1, CeilPixel(bottom) - 1));
}

// False when the triangle is culled, has no area or lies outside the clip.
bool SetUp(const PixelPipeline& p, const SnappedVertex& a, const SnappedVertex& b, const SnappedVertex& c, Setup& s);

// Whether the quad's corners share depth, rhw and colour, with neither specular nor fog: then
// every plane but the texture's is a constant.
bool IsUniformQuad(const PixelPipeline& p, const RasterVertex v[4]);

// SetUp for a triangle of an IsUniformQuad rectangle, with only what the rectangle's spans compare:
// its corners in order, its reference pixel and its texture planes, built as SetUp builds them.
bool SetUpRectangleTexture(const PixelPipeline& p, const SnappedVertex& a, const SnappedVertex& b,
                           const SnappedVertex& c, Setup& s);

// SetUpRectangleTexture with everything the spans read: the constant planes are the corners'
// values, which is what SetUp builds for them. Edges and bounds are left unset.
bool SetUpRectangleTriangle(const PixelPipeline& p, const SnappedVertex& a, const SnappedVertex& b,
                            const SnappedVertex& c, Setup& s);

// The covered columns of a row, inclusive; empty when first > last.
void RowSpan(const Setup& s, int py, int& first, int& last);

// FloorDiv for b > 0 and |a| + b at most 2^53, by a double division. Both convert exactly, and
// rounding is monotonic, so the rounded quotient of a / b lies between its floor k and k + 1. It
// reaches k + 1 only from within half a unit in the last place of k + 1, at most |k + 1| 2^-53,
// while a / b that is no integer lies at least 1 / b from k + 1: that would need |k + 1| b, below
// |a| + b, to reach 2^53.
inline int64_t FloorDivPositive(int64_t a, int64_t b) {
  return FloorToInt(static_cast<double>(a) / static_cast<double>(b));
}

// RowSpan of the triangle's rows one after another from rowMin on, without a division a row. Each
// edge's bound is floor(c / d) for d = |edy| kSub (RowSpan's CeilDiv(-c, d) is -floor(c / d)), and
// c grows by edx kSub a row: with the quotient and a remainder in 0..d-1 kept, a row adds the
// step's own quotient and remainder and carries at most one. The numerators stay below 2^50 and
// d below 2^33, as kMaxCoordinate keeps them.
class RowSteps {
 public:
  explicit RowSteps(const Setup& s) : colMin_(s.colMin), colMax_(s.colMax) {
    const int64_t PY = static_cast<int64_t>(s.rowMin) * kSub;
    for (int i = 0; i < 3; ++i) {
      Edge& e = edges_[i];
      const int64_t c = s.edx[i] * (PY - s.Y[i]) + s.edy[i] * s.X[i] - s.bias[i];
      const int64_t step = s.edx[i] * kSub;
      e.side = s.edy[i] < 0 ? -1 : s.edy[i] > 0 ? 1 : 0;
      if (e.side == 0) {  // only the sign of c counts
        e = {0, c, 0, 1, step, 0};
        continue;
      }
      e.d = (e.side < 0 ? -s.edy[i] : s.edy[i]) * kSub;
      e.q = FloorDivPositive(c, e.d);
      e.r = c - e.q * e.d;
      e.stepQ = FloorDivPositive(step, e.d);
      e.stepR = step - e.stepQ * e.d;
    }
  }

  // The current row's covered columns, as RowSpan gives them; then on to the next row.
  [[gnu::always_inline]] void Next(int& first, int& last) {
    int64_t lo = colMin_, hi = colMax_;
    for (Edge& e : edges_) {
      if (e.side == 0) {
        if (e.q < 0) hi = lo - 1;
        e.q += e.stepQ;
        continue;
      }
      if (e.side < 0)
        lo = std::max(lo, -e.q);
      else
        hi = std::min(hi, e.q);
      e.q += e.stepQ;
      e.r += e.stepR;
      if (e.r >= e.d) {
        e.r -= e.d;
        ++e.q;
      }
    }
    first = static_cast<int>(lo);
    last = static_cast<int>(hi);
  }

 private:
  // Set in full by the constructor: no initialisers to clear first.
  struct Edge {
    int side;  // the sign of edy: -1 bounds the row on the left, 1 on the right
    int64_t q, r, d, stepQ, stepR;
  };
  int64_t colMin_, colMax_;
  Edge edges_[3];
};

}  // namespace platform::raster
