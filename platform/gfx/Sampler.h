#pragma once
// The bound texture read at texel coordinates: address modes, the border colour, POINT and LINEAR.
#include <algorithm>
#include <cstdint>

#include "platform/gfx/Rasterizer.h"
#include "platform/gfx/TriangleSetup.h"

namespace platform::raster {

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

Sampler MakeSampler(const PixelPipeline& p);

// MakeSampler for the rectangle spans, which read texture rows as 32-bit texels: a texture of
// another format through its decoded copy.
Sampler MakeRowSampler(const PixelPipeline& p);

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

}  // namespace platform::raster
