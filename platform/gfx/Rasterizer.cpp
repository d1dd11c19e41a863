#include "platform/gfx/Rasterizer.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <vector>

#include "platform/gfx/SpanKernels.h"

namespace platform {
namespace {

constexpr int64_t kSub = 256;             // sub-pixel steps per pixel
constexpr double kMaxCoordinate = 32767;  // keeps every edge product inside 48 bits

std::atomic<bool> g_rectangleFastPath{true};

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }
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
    const __m128d d = _mm_set1_pd(det);
    const __m128d reciprocal = _mm_set1_pd(detReciprocal);
    ax = _mm_or_pd(_mm_and_pd(varies, Divide(gx, d, reciprocal)), _mm_andnot_pd(varies, gx));
    ay = _mm_or_pd(_mm_and_pd(varies, Divide(gy, d, reciprocal)), _mm_andnot_pd(varies, gy));
    c = _mm_add_pd(_mm_add_pd(a0, _mm_mul_pd(ax, _mm_set1_pd(rx - x0))), _mm_mul_pd(ay, _mm_set1_pd(ry - y0)));
  }
};

bool NeedsTexture(const PixelPipeline& p) {
  if (!p.texture) return false;
  const bool color =
      p.colorOp != TextureOp::Disable && ((p.colorOp != TextureOp::SelectArg2 && p.colorArg1 == Arg::Texture) ||
                                          (p.colorOp != TextureOp::SelectArg1 && p.colorArg2 == Arg::Texture));
  const bool alpha =
      p.alphaOp != TextureOp::Disable && ((p.alphaOp != TextureOp::SelectArg2 && p.alphaArg1 == Arg::Texture) ||
                                          (p.alphaOp != TextureOp::SelectArg1 && p.alphaArg2 == Arg::Texture));
  return color || alpha;
}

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

bool Orient(const PixelPipeline& p, const SnappedVertex& a, const SnappedVertex& b, const SnappedVertex& c, Setup& s,
            const RasterVertex* v[3], int64_t& area) {
  bool swapped;
  if (!OrientCorners(p, a.x, a.y, b.x, b.y, c.x, c.y, s, swapped, area)) return false;
  v[0] = a.vertex;
  v[1] = swapped ? c.vertex : b.vertex;
  v[2] = swapped ? b.vertex : c.vertex;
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

// Whether a texel covers at most a pixel under the screen-space texture planes: magnification.
bool Magnifies(const PixelPipeline& p, const Plane& pu, const Plane& pv) {
  const double w = p.texture->width, h = p.texture->height;
  const double footprint =
      std::max({std::fabs(pu.ax) * w, std::fabs(pu.ay) * w, std::fabs(pv.ax) * h, std::fabs(pv.ay) * h});
  return footprint <= 1.0 + 1e-6;
}

// False when the triangle is culled, has no area or lies outside the clip.
bool SetUp(const PixelPipeline& p, const SnappedVertex& a, const SnappedVertex& b, const SnappedVertex& c, Setup& s) {
  const RasterVertex* v[3];
  int64_t area;
  if (!Orient(p, a, b, c, s, v, area)) return false;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    s.edx[i] = s.X[j] - s.X[i];
    s.edy[i] = s.Y[j] - s.Y[i];
    const bool topLeft = s.edy[i] < 0 || (s.edy[i] == 0 && s.edx[i] > 0);
    s.bias[i] = topLeft ? 0 : 1;
  }
  const int64_t minX = std::min({s.X[0], s.X[1], s.X[2]}), maxX = std::max({s.X[0], s.X[1], s.X[2]});
  const int64_t minY = std::min({s.Y[0], s.Y[1], s.Y[2]}), maxY = std::max({s.Y[0], s.Y[1], s.Y[2]});
  s.colMin = static_cast<int>(std::max<int64_t>(p.clipLeft, CeilPixel(minX)));
  s.colMax = static_cast<int>(std::min<int64_t>(p.clipRight - 1, FloorPixel(maxX)));
  s.rowMin = static_cast<int>(std::max<int64_t>(p.clipTop, CeilPixel(minY)));
  s.rowMax = static_cast<int>(std::min<int64_t>(p.clipBottom - 1, FloorPixel(maxY)));
  if (s.colMin > s.colMax || s.rowMin > s.rowMax) return false;

  const PlaneBuilder pb = MakePlaneBuilder(s, area);
  s.z = pb.Build(v[0]->z, v[1]->z, v[2]->z);
  s.q = pb.Build(v[0]->rhw, v[1]->rhw, v[2]->rhw);
  s.perspective =
      !(v[0]->rhw == v[1]->rhw && v[1]->rhw == v[2]->rhw) && v[0]->rhw > 0 && v[1]->rhw > 0 && v[2]->rhw > 0;
  const auto build = [&](int k, double a0, double a1, double a2) {
    if (s.perspective) {
      a0 *= v[0]->rhw;
      a1 *= v[1]->rhw;
      a2 *= v[2]->rhw;
    }
    s.attr[k] = pb.Build(a0, a1, a2);
  };
  for (int k = kRed; k <= kAlpha; ++k) build(k, v[0]->color[k - kRed], v[1]->color[k - kRed], v[2]->color[k - kRed]);
  // The spans read specular only when it is enabled and texture coordinates only with a texture
  // bound: without, those planes stay zero.
  for (int k = kSpecRed; k <= kSpecBlue; ++k)
    if (p.specular)
      build(k, v[0]->specular[k - kSpecRed], v[1]->specular[k - kSpecRed], v[2]->specular[k - kSpecRed]);
    else
      s.attr[k] = {0, 0, 0};
  s.magnify = true;
  s.attr[kU] = s.attr[kV] = {0, 0, 0};
  if (p.texture) {
    build(kU, v[0]->u, v[1]->u, v[2]->u);
    build(kV, v[0]->v, v[1]->v, v[2]->v);
    const Plane pu = s.perspective ? pb.Build(v[0]->u, v[1]->u, v[2]->u) : s.attr[kU];
    const Plane pv = s.perspective ? pb.Build(v[0]->v, v[1]->v, v[2]->v) : s.attr[kV];
    s.magnify = Magnifies(p, pu, pv);
  }
  return true;
}

// Whether the quad's corners share depth, rhw and colour, with neither specular nor fog: then
// every plane but the texture's is a constant.
bool IsUniformQuad(const PixelPipeline& p, const RasterVertex v[4]) {
  if (p.specular || p.fog) return false;
  for (int i = 1; i < 4; ++i) {
    if (!(v[i].z == v[0].z && v[i].rhw == v[0].rhw)) return false;
    for (int k = 0; k < 4; ++k)
      if (!(v[i].color[k] == v[0].color[k])) return false;
  }
  return true;
}

// SetUp for a triangle of an IsUniformQuad rectangle, with only what the rectangle's spans compare:
// its corners in order, its reference pixel and its texture planes, built as SetUp builds them.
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

// SetUpRectangleTexture with everything the spans read: the constant planes are the corners'
// values, which is what SetUp builds for them. Edges and bounds are left unset.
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

// The covered columns of a row, inclusive; empty when first > last.
void RowSpan(const Setup& s, int py, int& first, int& last) {
  int64_t lo = s.colMin, hi = s.colMax;
  const int64_t PY = static_cast<int64_t>(py) * kSub;
  for (int i = 0; i < 3; ++i) {
    const int64_t c = s.edx[i] * (PY - s.Y[i]) + s.edy[i] * s.X[i] - s.bias[i];
    if (s.edy[i] == 0) {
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

[[gnu::always_inline]] inline int ToByte(double v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<int>(v + 0.5);
}

inline uint32_t Mul255(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

[[gnu::always_inline]] inline int AddressOf(Address mode, int64_t i, int size) {
  switch (mode) {
    case Address::Clamp:
      return static_cast<int>(std::clamp<int64_t>(i, 0, size - 1));
    case Address::Mirror: {
      int64_t m = i % (2 * size);
      if (m < 0) m += 2 * size;
      return static_cast<int>(m < size ? m : 2 * size - 1 - m);
    }
    case Address::Border:
      return i < 0 || i >= size ? -1 : static_cast<int>(i);
    case Address::Wrap:
      break;
  }
  int64_t m = i % size;
  if (m < 0) m += size;
  return static_cast<int>(m);
}

// The bound texture as the sampler reads it, prepared once a draw.
struct Sampler {
  const SoftSurface* texture = nullptr;
  int width = 1, height = 1;
  int maskU = -1, maskV = -1;  // wrapping a power-of-two size: a mask, else -1
  Address addressU = Address::Wrap, addressV = Address::Wrap;
  Filter magFilter = Filter::Point, minFilter = Filter::Point;
  uint32_t border = 0;
  bool direct32 = false, opaque32 = false;
};

Sampler MakeSampler(const PixelPipeline& p) {
  Sampler s;
  if (!p.texture) return s;
  s.texture = p.texture;
  s.width = p.texture->width;
  s.height = p.texture->height;
  const auto powerOfTwo = [](int n) { return (n & (n - 1)) == 0; };
  if (p.addressU == Address::Wrap && powerOfTwo(s.width)) s.maskU = s.width - 1;
  if (p.addressV == Address::Wrap && powerOfTwo(s.height)) s.maskV = s.height - 1;
  s.addressU = p.addressU;
  s.addressV = p.addressV;
  s.magFilter = p.magFilter;
  s.minFilter = p.minFilter;
  s.border = p.borderColor;
  s.direct32 = p.texture->format == Format::A8R8G8B8 || p.texture->format == Format::X8R8G8B8;
  s.opaque32 = p.texture->format == Format::X8R8G8B8;
  return s;
}

// MakeSampler for the rectangle spans, which read texture rows as 32-bit texels: a texture of
// another format through its decoded copy.
Sampler MakeRowSampler(const PixelPipeline& p) {
  Sampler s = MakeSampler(p);
  if (s.texture && !s.direct32)
    if (const SoftSurface* decoded = s.texture->Decoded()) {
      s.texture = decoded;
      s.direct32 = true;
    }
  return s;
}

// Every address mode keeps an index inside the texture as it is.
inline int AddressU(const Sampler& s, int64_t i) {
  if (s.maskU >= 0) return static_cast<int>(i & s.maskU);
  return i >= 0 && i < s.width ? static_cast<int>(i) : AddressOf(s.addressU, i, s.width);
}
inline int AddressV(const Sampler& s, int64_t i) {
  if (s.maskV >= 0) return static_cast<int>(i & s.maskV);
  return i >= 0 && i < s.height ? static_cast<int>(i) : AddressOf(s.addressV, i, s.height);
}

// A texture coordinate in 1/256 of a texel, with the half-texel offset taken off when asked.
inline int64_t TexelFixed(double t, int size, bool centre) {
  double f = t * size * 256.0 - (centre ? 128.0 : 0.0) + 0.5;
  if (!(f > -1e15)) f = -1e15;
  if (f > 1e15) f = 1e15;
  return FloorToInt(f);
}

[[gnu::always_inline]] inline uint32_t Fetch(const Sampler& s, int x, int y) {
  if (x < 0 || y < 0) return s.border;
  if (s.direct32) {
    const uint32_t texel = reinterpret_cast<const uint32_t*>(s.texture->Row(y))[x];
    return s.opaque32 ? texel | 0xFF000000u : texel;
  }
  return s.texture->Texel(x, y);
}

// A sample at texel coordinates in 1/256 of a texel, as TexelFixed gives them (centred for LINEAR).
[[gnu::always_inline]] inline uint32_t SampleFixed(const Sampler& s, Filter filter, int64_t fu, int64_t fv) {
  if (filter != Filter::Linear) return Fetch(s, AddressU(s, fu >> 8), AddressV(s, fv >> 8));
  const int64_t iu = fu >> 8, iv = fv >> 8;
  const uint32_t wu = static_cast<uint32_t>(fu & 255), wv = static_cast<uint32_t>(fv & 255);
  const int x0 = AddressU(s, iu), y0 = AddressV(s, iv);
  const uint32_t c00 = Fetch(s, x0, y0);
  if (wu == 0 && wv == 0) return c00;
  const int x1 = AddressU(s, iu + 1), y1 = AddressV(s, iv + 1);
  const uint32_t c10 = Fetch(s, x1, y0), c01 = Fetch(s, x0, y1), c11 = Fetch(s, x1, y1);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t a = (c00 >> shift) & 255, b = (c10 >> shift) & 255, c = (c01 >> shift) & 255,
                   d = (c11 >> shift) & 255;
    const uint32_t top = a * (256 - wu) + b * wu, bottom = c * (256 - wu) + d * wu;
    out |= ((top * (256 - wv) + bottom * wv + 32768) >> 16) << shift;
  }
  return out;
}

[[gnu::always_inline]] inline uint32_t Sample(const Sampler& s, bool magnify, double u, double v) {
  const Filter filter = magnify ? s.magFilter : s.minFilter;
  const bool centre = filter == Filter::Linear;
  return SampleFixed(s, filter, TexelFixed(u, s.width, centre), TexelFixed(v, s.height, centre));
}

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

bool IsSrcAlphaOver(const PixelPipeline& p) {
  return p.blend && p.blendOp == BlendOp::Add && p.srcBlend == Blend::SrcAlpha && p.destBlend == Blend::InvSrcAlpha;
}

// BlendColors for SRCALPHA / INVSRCALPHA with ADD.
[[gnu::always_inline]] inline uint32_t BlendSrcAlphaOver(uint32_t src, uint32_t dst) {
  const uint32_t sa = src >> 24;
  if (sa == 255) return src;
  if (sa == 0) return dst;
  return BlendPacked(src, dst, sa, 255 - sa);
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
bool ModulatesTextureByDiffuse(const PixelPipeline& p) {
  const auto isTextureAndDiffuse = [](Arg x, Arg y) {
    return (x == Arg::Texture && (y == Arg::Diffuse || y == Arg::Current)) ||
           (y == Arg::Texture && (x == Arg::Diffuse || x == Arg::Current));
  };
  return p.colorOp == TextureOp::Modulate && p.alphaOp == TextureOp::Modulate &&
         isTextureAndDiffuse(p.colorArg1, p.colorArg2) && isTextureAndDiffuse(p.alphaArg1, p.alphaArg2);
}

// Multiplying by 255 keeps a value as it is, so a texture modulated by white is the texel.
bool IsWhite(const Rgba& c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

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

void ShadeSpan(const PixelPipeline& p, const Setup& s, int py, int first, int last) {
  if (first > last) return;
  const bool texturing = NeedsTexture(p);
  const Sampler sampler = MakeSampler(p);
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
  for (int k = kRed; k <= kAlpha; ++k) flatColor = flatColor && s.attr[k].ax == 0 && s.attr[k].ay == 0;
  const Rgba flat{static_cast<uint32_t>(ToByte(base[kRed])), static_cast<uint32_t>(ToByte(base[kGreen])),
                  static_cast<uint32_t>(ToByte(base[kBlue])), static_cast<uint32_t>(ToByte(base[kAlpha]))};

  const bool modulateTextureByWhite = flatColor && ModulatesTextureByDiffuse(p) && IsWhite(flat);

  for (int px = first; px <= last; ++px) {
    const double dx = px - s.rx;
    const uint32_t depth = depthRow ? QuantizeDepth(zBase + s.z.ax * dx) : 0;
    if (depthRow && p.zTest && !Compare(p.zFunc, depth, depthRow[px])) continue;

    double scale = 1;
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

// The same for the triangle's set-up.
bool ExactTexturePlanes(const PixelPipeline& p, const Setup& s, int c0, int c1, int r0, int r1, FixedPlane& u,
                        FixedPlane& v) {
  const Plane &pu = s.attr[kU], &pv = s.attr[kV];
  return ExactTexturePlanes(p, s.rx, s.ry, _mm_setr_pd(pu.c, pv.c), _mm_setr_pd(pu.ax, pv.ax),
                            _mm_setr_pd(pu.ay, pv.ay), c0, c1, r0, r1, u, v);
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
AffineSpans PlanConstantColor(const PixelPipeline& p, const double color[4], bool flatDepth) {
  AffineSpans a;
  a.diffuse = {static_cast<uint32_t>(ToByte(color[0])), static_cast<uint32_t>(ToByte(color[1])),
               static_cast<uint32_t>(ToByte(color[2])), static_cast<uint32_t>(ToByte(color[3]))};
  a.texturing = NeedsTexture(p);
  a.modulateTextureByDiffuse = ModulatesTextureByDiffuse(p);
  a.modulateTextureByWhite = a.modulateTextureByDiffuse && IsWhite(a.diffuse);
  a.flatDepth = flatDepth;
  const Rgba white{255, 255, 255, 255}, specular{0, 0, 0, 255};
  const Rgba flat = a.modulateTextureByWhite ? white : CombineStage(p, a.diffuse, white, Unpack(p.textureFactor), specular);
  a.flatSrc = flat.a << 24 | flat.r << 16 | flat.g << 8 | flat.b;
  a.flatPasses = !p.alphaTest || Compare(p.alphaFunc, flat.a, p.alphaRef);
  a.simple = (!p.depth || a.flatDepth) && !p.alphaTest;
  return a;
}

// PlanAffineSpans for a triangle without perspective, specular or fog whose colour planes are
// constants.
AffineSpans PlanConstantSpans(const PixelPipeline& p, const Sampler& sampler, const Setup& s, int c0, int c1, int r0,
                              int r1) {
  // c + 0 * row is c: the generic path's flat colour.
  const double color[4] = {s.attr[kRed].c, s.attr[kGreen].c, s.attr[kBlue].c, s.attr[kAlpha].c};
  AffineSpans a = PlanConstantColor(p, color, s.z.ax == 0);
  if (a.texturing) {
    a.filter = s.magnify ? p.magFilter : p.minFilter;
    if (!ExactTexturePlanes(p, s, c0, c1, r0, r1, a.u, a.v)) {
      a.texelColumns = a.simple && a.modulateTextureByDiffuse && sampler.direct32 && s.attr[kV].ax == 0;
      return a;
    }
  }
  a.usable = true;
  return a;
}

AffineSpans PlanAffineSpans(const PixelPipeline& p, const Sampler& sampler, const Setup& s, int c0, int c1, int r0,
                            int r1) {
  if (s.perspective || p.specular || p.fog) return {};
  for (int k = kRed; k <= kAlpha; ++k)
    if (s.attr[k].ax != 0 || s.attr[k].ay != 0) return {};
  return PlanConstantSpans(p, sampler, s, c0, c1, r0, r1);
}

// Compare as a table of three bits, for less, equal and greater.
struct CompareMask {
  explicit CompareMask(Cmp func)
      : bits((Compare(func, 0, 1) ? 1u : 0u) | (Compare(func, 1, 1) ? 2u : 0u) | (Compare(func, 1, 0) ? 4u : 0u)) {}
  bool operator()(uint32_t value, uint32_t reference) const {
    const uint32_t order = value < reference ? 0 : value == reference ? 1 : 2;
    return (bits >> order) & 1;
  }
  uint32_t bits;
};

// The fixed plane's value at pixel (0, 0), for setups with different reference pixels.
int64_t OriginValue(const FixedPlane& f, int rx, int ry) { return f.c - f.ax * rx - f.ay * ry; }
int64_t OriginValue(const FixedPlane& f, const Setup& s) { return OriginValue(f, s.rx, s.ry); }

// Whether the two triangles of a rectangle shade every pixel alike: one depth, one colour and the
// same texture mapping. Then a row of the rectangle is one span of either.
bool SamePlane(const Setup& s, const FixedPlane& f, const Setup& t, const FixedPlane& g) {
  return f.ax == g.ax && f.ay == g.ay && OriginValue(f, s) == OriginValue(g, t);
}

bool SameAffineSpans(const Setup& s, const AffineSpans& a, const Setup& t, const AffineSpans& b) {
  const auto sameRgba = [](const Rgba& x, const Rgba& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
  return a.usable && b.usable && s.z.ax == 0 && s.z.ay == 0 && t.z.ax == 0 && t.z.ay == 0 && s.z.c == t.z.c &&
         sameRgba(a.diffuse, b.diffuse) && a.filter == b.filter &&
         (!a.texturing || (SamePlane(s, a.u, t, b.u) && SamePlane(s, a.v, t, b.v)));
}

// SameAffineSpans for the two triangles of an IsUniformQuad rectangle, s's spans planned as a: their
// depth and colour planes are its corners' constants, so only the texture mapping can differ.
bool SameUniformSpans(const PixelPipeline& p, const Setup& s, const AffineSpans& a, const Setup& t, int c0, int c1,
                      int r0, int r1) {
  if (!a.usable || !a.texturing) return a.usable;
  FixedPlane u, v;
  return a.filter == (t.magnify ? p.magFilter : p.minFilter) && ExactTexturePlanes(p, t, c0, c1, r0, r1, u, v) &&
         SamePlane(s, a.u, t, u) && SamePlane(s, a.v, t, v);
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
  const bool zTest = depthRow && p.zTest, zWrite = depthRow && p.zWrite, srcAlphaOver = IsSrcAlphaOver(p);
  const uint32_t alphaOr = p.target->format == Format::A8R8G8B8 ? 0 : 0xFF000000u;
  const uint32_t opaque = sampler.opaque32 ? 0xFF000000u : 0, border = sampler.border;
  for (int px = first; px <= last; ++px) {
    if (zTest && !zPasses(depth, depthRow[px])) continue;
    uint32_t src = flatSrc;
    if constexpr (kColor != SpanColor::kFlat) {
      const int x = columnOf(px);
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

// The span kernels' state for the simple spans of a triangle PlanAffineSpans planned, but for the
// depth, which each span sets. Not usable for blends they do not take or a texture that is the
// target itself (its texels change as the span is written).
struct SpanKernel {
  bool usable = false;
  SpanState state;
  SpanKernelFunction run = nullptr;
  SpanRectFunction rect = nullptr;
};

SpanKernel PlanSpanKernel(const PixelPipeline& p, const Sampler& sampler, const AffineSpans& a) {
  SpanKernel kernel;
  if ((p.blend && !IsSrcAlphaOver(p)) || (a.texturing && sampler.texture == p.target)) return kernel;
  SpanState& k = kernel.state;
  k.flat = a.flatSrc;
  k.texelOr = sampler.opaque32 ? 0xFF000000u : 0;
  k.modulate = !a.modulateTextureByWhite;
  k.tint = a.diffuse.a << 24 | a.diffuse.r << 16 | a.diffuse.g << 8 | a.diffuse.b;
  k.over = p.blend;
  k.alphaOr = p.target->format == Format::A8R8G8B8 ? 0 : 0xFF000000u;
  k.zTest = p.zTest;
  k.zPass = CompareMask(p.zFunc).bits;
  k.zWrite = p.zWrite;
  const SpanKernels kernels = SelectSpanKernels(k, a.texturing, p.depth != nullptr);
  kernel.run = kernels.span;
  kernel.rect = kernels.rect;
  kernel.usable = true;
  return kernel;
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
  if (!kernel.usable) {
    ShadeSimpleSpan<kColor>(p, sampler, colorRow, depthRow, first, last, depth, flatSrc, diffuse, texelRow, columnOf);
    return;
  }
  SpanState k = kernel.state;
  k.depth = static_cast<uint16_t>(depth);
  int scalarFrom = first;
  for (int px = first; px <= last;) {
    const int run = std::min(runAt(px), last - px + 1);
    if (run < kMinKernelRun) {
      px += std::max(run, 1);
      continue;
    }
    if (scalarFrom < px)
      ShadeSimpleSpan<kColor>(p, sampler, colorRow, depthRow, scalarFrom, px - 1, depth, flatSrc, diffuse, texelRow,
                              columnOf);
    kernel.run(k, colorRow + px, depthRow ? depthRow + px : nullptr,
               kColor == SpanColor::kFlat ? nullptr : texelRow + columnOf(px), run);
    px += run;
    scalarFrom = px;
  }
  if (scalarFrom <= last)
    ShadeSimpleSpan<kColor>(p, sampler, colorRow, depthRow, scalarFrom, last, depth, flatSrc, diffuse, texelRow,
                            columnOf);
}

// ShadeSimpleSpanRuns for a texture row modulated by a flat diffuse colour.
template <typename Column, typename Run>
void ShadeTexelSpan(const PixelPipeline& p, const AffineSpans& a, const Sampler& sampler, const SpanKernel& kernel,
                    uint32_t* colorRow, uint16_t* depthRow, int first, int last, uint32_t depth,
                    const uint32_t* texelRow, Column columnOf, Run runAt) {
  if (a.modulateTextureByWhite)
    ShadeSimpleSpanRuns<SpanColor::kTexel>(p, sampler, kernel, colorRow, depthRow, first, last, depth, a.flatSrc,
                                           a.diffuse, texelRow, columnOf, runAt);
  else
    ShadeSimpleSpanRuns<SpanColor::kTintedTexel>(p, sampler, kernel, colorRow, depthRow, first, last, depth,
                                                 a.flatSrc, a.diffuse, texelRow, columnOf, runAt);
}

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

// What the spans of one triangle of a rectangle share from row to row, taken on first use.
struct TriangleSpans {
  const SpanKernel& Kernel(const PixelPipeline& p, const Sampler& sampler, const AffineSpans& a) {
    if (!kernelPlanned) {
      kernel = PlanSpanKernel(p, sampler, a);
      kernelPlanned = true;
    }
    return kernel;
  }
  bool kernelPlanned = false;
  SpanKernel kernel;
  TexelColumns columns;
};

// ShadeAffineSpan's simple spans: one flat colour, or nearest texels along one texture row
// modulated by the diffuse colour, under the span's one depth. False, with nothing drawn, for
// others.
[[gnu::always_inline]] inline bool ShadeSimpleAffineSpan(const PixelPipeline& p, const Setup& s, const AffineSpans& a,
                                                         const Sampler& sampler, const SpanKernel& kernel, int py,
                                                         int first, int last, uint32_t depth) {
  if (!a.simple) return false;
  uint32_t* colorRow = p.target->Row32(py);
  uint16_t* depthRow = p.depth ? p.depth->Row16(py) : nullptr;
  if (!a.texturing) {
    ShadeSimpleSpanRuns<SpanColor::kFlat>(p, sampler, kernel, colorRow, depthRow, first, last, depth, a.flatSrc,
                                          a.diffuse, nullptr, [](int) { return 0; },
                                          [last](int px) { return last - px + 1; });
    return true;
  }
  if (!a.modulateTextureByDiffuse || a.v.ax != 0 || !sampler.direct32) return false;
  // TexelFixed as integer steps: t * size * 256 - 128 + 0.5 for LINEAR, t * size * 256 + 0.5 else.
  const int64_t offset = a.filter == Filter::Linear ? -(128 << 12) + (1 << 11) : (1 << 11);
  const int64_t row = py - s.ry, du = a.u.ax;
  const int64_t tu = a.u.c + a.u.ay * row + du * (first - s.rx) + offset, tv = a.v.c + a.v.ay * row + offset;
  // LINEAR on every texel's centre reads the texel alone, as POINT does.
  constexpr int64_t kTexelFraction = (1 << 20) - (1 << 12);
  if (a.filter == Filter::Linear && ((tu & kTexelFraction) != 0 || (tv & kTexelFraction) != 0 ||
                                     (du & kTexelFraction) != 0))
    return false;
  const int y = AddressV(sampler, tv >> 20);
  if (y < 0) return false;
  const uint32_t* texelRow = reinterpret_cast<const uint32_t*>(sampler.texture->Row(y));
  const auto columnOf = [&sampler, tu, du, first](int px) { return AddressU(sampler, (tu + du * (px - first)) >> 20); };
  // A texel a pixel: the texels inside the texture, and each of wrapping's repeats, are runs.
  const bool wrap = sampler.addressU == Address::Wrap, oneToOne = du == 1 << 20;
  const int64_t u0 = tu >> 20;
  ShadeTexelSpan(p, a, sampler, kernel, colorRow, depthRow, first, last, depth, texelRow, columnOf,
                 [&sampler, wrap, oneToOne, u0, first](int px) {
                   if (!oneToOne) return 0;
                   const int64_t u = u0 + (px - first);
                   if (u >= 0 && u < sampler.width) return static_cast<int>(sampler.width - u);
                   return wrap ? sampler.width - AddressU(sampler, u) : 0;
                 });
  return true;
}

// ShadeSpan for a triangle PlanAffineSpans found usable: the same pixels, with the texture
// coordinates stepped in integers and the colour and depth taken once where they are constant.
void ShadeAffineSpan(const PixelPipeline& p, const Setup& s, const AffineSpans& a, const Sampler& sampler,
                     TriangleSpans& spans, int py, int first, int last) {
  if (first > last) return;
  const double row = py - s.ry;
  const double zBase = s.z.c + s.z.ay * row;
  const uint32_t spanDepth = QuantizeDepth(zBase);  // z + 0 * dx is z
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
  const bool nearest = a.filter != Filter::Linear || ((tu & kTexelFraction) == 0 && (tv & kTexelFraction) == 0 &&
                                                       (a.u.ax & kTexelFraction) == 0 && (a.v.ax & kTexelFraction) == 0);
  // Nearest texels along one texture row: that row's texels directly.
  const uint32_t* texelRow = nullptr;
  const uint32_t opaque = sampler.opaque32 ? 0xFF000000u : 0;
  if (texturing && nearest && a.v.ax == 0 && sampler.direct32) {
    const int y = AddressV(sampler, tv >> 20);
    if (y >= 0) texelRow = reinterpret_cast<const uint32_t*>(sampler.texture->Row(y));
  }
  const CompareMask zPasses(p.zFunc);
  const bool srcAlphaOver = IsSrcAlphaOver(p), alphaTest = p.alphaTest;
  const Rgba specular{0, 0, 0, 255}, factor = Unpack(p.textureFactor);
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
      if ((!linear || ((tu | tv) & kTexelFraction) == 0) && y >= 0 && u0 >= 0 && u0 + count <= sampler.width) {
        kernel.run(state, colorRow, depthRow, reinterpret_cast<const uint32_t*>(sampler.texture->Row(y)) + u0, count);
        continue;
      }
    }
    if (!ShadeSimpleAffineSpan(p, s, a, sampler, kernel, py, first, last, depth))
      ShadeAffineSpan(p, s, a, sampler, spans, py, first, last);
  }
}

// ShadeSpan for a triangle PlanAffineSpans found texelColumns, with the generic path's texture
// coordinates pixel by pixel. False, with nothing drawn, when the row's texels are not the nearest
// ones or fall on the border.
bool ShadeTexelColumnSpan(const PixelPipeline& p, const Setup& s, const AffineSpans& a, const Sampler& sampler,
                          TriangleSpans& spans, int py, int first, int last) {
  if (first > last) return true;
  const bool centre = a.filter == Filter::Linear;
  const double row = py - s.ry;
  const double uBase = s.attr[kU].c + s.attr[kU].ay * row, vBase = s.attr[kV].c + s.attr[kV].ay * row;
  const int64_t fv = TexelFixed(vBase, sampler.height, centre);  // v + 0 * dx is v
  const int y = AddressV(sampler, fv >> 8);
  // LINEAR on a texel's centre reads the texel alone, as POINT does.
  if (y < 0 || (centre && (fv & 255) != 0)) return false;
  TexelColumns& columns = spans.columns;
  if (!columns.planned) {
    columns.planned = true;
    // u + 0 * row is u on every row.
    columns.everyRow = s.attr[kU].ay == 0 && columns.Take(s, sampler, centre, uBase, s.colMin, s.colMax);
  }
  const bool taken = columns.everyRow && first >= columns.from &&
                     last - columns.from < static_cast<int>(columns.columns.size());
  if (!taken && !columns.Take(s, sampler, centre, uBase, first, last)) return false;
  const uint32_t* texelRow = reinterpret_cast<const uint32_t*>(sampler.texture->Row(y));
  const uint32_t depth = QuantizeDepth(s.z.c + s.z.ay * row);  // z + 0 * dx is z
  uint16_t* depthRow = p.depth ? p.depth->Row16(py) : nullptr;
  const int* column = columns.columns.data();
  const int* run = columns.runs.data();
  const int from = columns.from;
  ShadeTexelSpan(p, a, sampler, spans.Kernel(p, sampler, a), p.target->Row32(py), depthRow, first, last, depth,
                 texelRow, [column, from](int px) { return column[px - from]; },
                 [run, from](int px) { return run[px - from]; });
  return true;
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

void DrawSetUp(const PixelPipeline& p, const Setup& s) {
  for (int py = s.rowMin; py <= s.rowMax; ++py) {
    int first, last;
    RowSpan(s, py, first, last);
    ShadeSpan(p, s, py, first, last);
  }
}

}  // namespace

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
  if (!g_rectangleFastPath || p.specular || p.fog) return false;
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
  TriangleSpans spans;
  spans.kernel = plan->kernel;
  spans.kernelPlanned = true;
  ShadeAffineRows(p, s, a, plan->sampler, spans, r0, r1, c0, c1);
  return true;
}

void SetRectangleFastPath(bool enabled) { g_rectangleFastPath = enabled; }

bool CompareFunc(Cmp func, uint32_t value, uint32_t reference) { return Compare(func, value, reference); }

uint32_t BlendPixel(const PixelPipeline& p, uint32_t src, uint32_t dst) { return BlendColors(p, src, dst); }

void DrawOverlayPixel(const PixelPipeline& p, int x, int y, uint32_t argb) {
  if ((argb >> 24) == 0) return;  // the helpers' alpha test (greater than 0)
  if (p.depth && p.zTest) {
    uint16_t& stored = p.depth->Row16(y)[x];
    if (!CompareFunc(p.zFunc, 0, stored)) return;
    if (p.zWrite) stored = 0;
  }
  uint32_t& pixel = p.target->Row32(y)[x];
  const bool targetHasAlpha = p.target->format == Format::A8R8G8B8;
  const uint32_t out = p.blend ? BlendPixel(p, argb, targetHasAlpha ? pixel : (pixel | 0xFF000000u)) : argb;
  pixel = targetHasAlpha ? out : (out | 0xFF000000u);
}

void DrawTriangle(const PixelPipeline& p, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  Setup s;
  if (SetUp(p, SnapVertex(a), SnapVertex(b), SnapVertex(c), s)) DrawSetUp(p, s);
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
      TriangleSpans spans;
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
  TriangleSpans spans[2];
  const auto shade = [&](int which, int py, int from, int to) {
    const Setup& s = which == 0 ? first : second;
    if (affine[which].usable)
      ShadeAffineSpan(p, s, affine[which], sampler, spans[which], py, from, to);
    else if (!affine[which].texelColumns ||
             !ShadeTexelColumnSpan(p, s, affine[which], sampler, spans[which], py, from, to))
      ShadeSpan(p, s, py, from, to);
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
