/*
 * Reads vertices from raw bytes by their FVF layout and hands triangles to the rasteriser along
 * two paths. Pre-transformed vertices go through DrawScreenVertices, which tries the cheapest
 * route first for a two-triangle strip: a uniform rectangle, then a general quad, and otherwise a
 * triangle batch. Untransformed ones go through DrawVertices, which transforms and colours each
 * vertex once, then clips each triangle in clip space and only afterwards divides by w and maps to
 * the viewport. Clipping must come before that divide, because interpolation along an edge is
 * linear only in clip space. Both paths share Decode and TriangleIndices.
 */
#include "platform/gfx/VertexPipeline.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/gfx/SoftDevice.h"
#include "platform/gfx/TriangleBatch.h"

namespace platform {
namespace {

// A vertex before the perspective divide: clip-space position and its attributes.
struct ClipVertex {
  double x, y, z, w;
  // Holds colours and texture coordinates only; ToScreen fills in x, y, z and rhw after clipping.
  RasterVertex attributes;
};

// Guard band: clip x and y at this many times w, so screen positions stay well inside the
// rasteriser's range.
constexpr double kGuardBand = 16;

// Copied with memcpy because the bytes carry no alignment promise and a cast pointer would break
// aliasing rules.
float ReadFloat(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, sizeof f);
  return f;
}
uint32_t ReadU32(const uint8_t* p) {
  uint32_t u;
  std::memcpy(&u, p, sizeof u);
  return u;
}

// Channels stay on the 0 to 255 scale, in r, g, b, a order: 0x80FF4000 becomes 255, 64, 0, 128.
void SetColor(double out[4], uint32_t argb) {
  out[0] = (argb >> 16) & 255;
  out[1] = (argb >> 8) & 255;
  out[2] = argb & 255;
  out[3] = argb >> 24;
}

// The vertex's own colours, unlit: the diffuse one with its alpha, the specular one without.
void SetColors(RasterVertex& r, uint32_t diffuse, uint32_t specular) {
  SetColor(r.color, diffuse);
  double withAlpha[4];
  SetColor(withAlpha, specular);
  // Three values only: the specular array has no slot for alpha, and u follows directly after it.
  std::copy(withAlpha, withAlpha + 3, r.specular);
}

// Fields absent from the layout keep these defaults: opaque white diffuse, zero specular, rhw 1.
// The two flags let lighting tell a colour the vertex really carried from a default one.
struct Decoded {
  Vec3 position;
  float rhw = 1;
  Vec3 normal;
  bool hasDiffuse = false, hasSpecular = false;
  uint32_t diffuse = 0xFFFFFFFFu, specular = 0;
  float u = 0, v = 0;
};

// The layout's fields are packed in this fixed order, so each one present moves the offset of
// those after it. With rhw, diffuse and texture coordinates, the colour is at byte 16 and u at
// byte 20; adding specular moves u to byte 24. The order of the tests must therefore not change.
Decoded Decode(uint32_t fvf, const uint8_t* p) {
  Decoded d;
  d.position = {ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8)};
  p += 12;
  if (fvf & kFvfXyzRhw) {
    d.rhw = ReadFloat(p);
    p += 4;
  }
  if (fvf & kFvfNormal) {
    d.normal = {ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8)};
    p += 12;
  }
  if (fvf & kFvfDiffuse) {
    d.hasDiffuse = true;
    d.diffuse = ReadU32(p);
    p += 4;
  }
  if (fvf & kFvfSpecular) {
    d.hasSpecular = true;
    d.specular = ReadU32(p);
    p += 4;
  }
  if (fvf & kFvfTex1) {
    d.u = ReadFloat(p);
    d.v = ReadFloat(p + 4);
  }
  return d;
}

// ReadScreenVertex two lanes at a time: every float and byte converts to double exactly.
[[gnu::always_inline]] inline RasterVertex ReadScreenLanes(const uint8_t* p) {
  // The two unaligned loads cover exactly 32 bytes: x, y, z, rhw, then diffuse, specular, u, v.
  // This holds for kFvfScreenVertex alone; other layouts have to go through Decode.
  const __m128 position = _mm_loadu_ps(reinterpret_cast<const float*>(p));
  const __m128i colors = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128d xy = _mm_cvtps_pd(position), zw = _mm_cvtps_pd(_mm_movehl_ps(position, position));
  const __m128d uv = _mm_cvtps_pd(_mm_castsi128_ps(_mm_unpackhi_epi64(colors, colors)));
  // Bytes b, g, r, a of both colours to 32 bits, then to r, g, b, a.
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes16 = _mm_unpacklo_epi8(colors, zero);
  // A colour's bytes lie in memory as b, g, r, a, so the shuffle swaps lanes 0 and 2 and leaves g
  // and a in place.
  const __m128i diffuse = _mm_shuffle_epi32(_mm_unpacklo_epi16(bytes16, zero), _MM_SHUFFLE(3, 0, 1, 2));
  const __m128i specular = _mm_shuffle_epi32(_mm_unpackhi_epi16(bytes16, zero), _MM_SHUFFLE(3, 0, 1, 2));
  // The conversion takes only the low two integers, so the upper pair is first moved down for b
  // and a.
  const __m128d rg = _mm_cvtepi32_pd(diffuse), ba = _mm_cvtepi32_pd(_mm_unpackhi_epi64(diffuse, diffuse));
  const __m128d specularRg = _mm_cvtepi32_pd(specular);
  const __m128d specularB = _mm_cvtepi32_pd(_mm_unpackhi_epi64(specular, specular));
  // The rasteriser's vertex is 13 doubles: x, y, z, rhw, colour, specular, u, v. Stored into plain
  // ones and taken as a whole, no member is stored twice.
  struct {
    double d[13];
  } raw;
  // The bit_cast relies on this exact member order and size; changing RasterVertex stops the build
  // here instead of scrambling attributes.
  static_assert(sizeof raw == sizeof(RasterVertex) && offsetof(RasterVertex, color) == 4 * sizeof(double) &&
                offsetof(RasterVertex, specular) == 8 * sizeof(double) &&
                offsetof(RasterVertex, u) == 11 * sizeof(double));
  _mm_storeu_pd(raw.d, xy);
  _mm_storeu_pd(raw.d + 2, zw);
  _mm_storeu_pd(raw.d + 4, rg);
  _mm_storeu_pd(raw.d + 6, ba);
  _mm_storeu_pd(raw.d + 8, specularRg);
  // This store straddles two members: specular b lands in double 10 and u in double 11. The
  // specular alpha, in the upper lane of specularB, is dropped.
  _mm_storeu_pd(raw.d + 10, _mm_unpacklo_pd(specularB, uv));
  _mm_store_sd(raw.d + 12, _mm_unpackhi_pd(uv, uv));
  return std::bit_cast<RasterVertex>(raw);
}

// Lighting works on a 0 to 1 scale, unlike the 0 to 255 channels of RasterVertex; LightVertex
// converts back at its end.
struct Color {
  double r = 0, g = 0, b = 0, a = 0;
};

Color FromArgb(uint32_t argb) {
  return {((argb >> 16) & 255) / 255.0, ((argb >> 8) & 255) / 255.0, (argb & 255) / 255.0, (argb >> 24) / 255.0};
}
Color FromValue(const ColorValue& c) { return {c.r, c.g, c.b, c.a}; }

// Falls back to the material whenever vertex colours are switched off or the vertex lacks the
// colour asked for, so Decode's default white never stands in for a material colour.
Color Source(MaterialSource source, const ColorValue& material, const Decoded& d, bool colorVertex) {
  if (colorVertex && source == MaterialSource::Color1 && d.hasDiffuse) return FromArgb(d.diffuse);
  if (colorVertex && source == MaterialSource::Color2 && d.hasSpecular) return FromArgb(d.specular);
  return FromValue(material);
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A zero vector stays zero instead of becoming NaN, so a light exactly at the vertex yields a dot
// product of 0.
void Normalize(double v[3]) {
  const double length = std::sqrt(Dot(v, v));
  if (length > 0)
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

// Lighting in view space, as Direct3D does with a local viewer.
void LightVertex(const LightingInput& in, const Matrix& worldView, const Matrix& view, const Decoded& d,
                 RasterVertex& out) {
  const Color diffuseMat = Source(in.diffuseSource, in.material.diffuse, d, in.colorVertex);
  const Color ambientMat = Source(in.ambientSource, in.material.ambient, d, in.colorVertex);
  const Color specularMat = Source(in.specularSource, in.material.specular, d, in.colorVertex);
  const Color emissiveMat = Source(in.emissiveSource, in.material.emissive, d, in.colorVertex);
  const Color ambient = FromArgb(in.ambient);

  double position[3], normal[3];
  // Vectors are rows multiplied from the left, so the translation sits in row 3. Positions add it;
  // normals, being directions, do not.
  for (int j = 0; j < 3; ++j) {
    position[j] = d.position.x * worldView.m[0][j] + d.position.y * worldView.m[1][j] +
                  d.position.z * worldView.m[2][j] + worldView.m[3][j];
    normal[j] = d.normal.x * worldView.m[0][j] + d.normal.y * worldView.m[1][j] + d.normal.z * worldView.m[2][j];
  }
  // When this is off, a scale in the world matrix also scales the normal's length, and with it the
  // lambert term below.
  if (in.normalizeNormals) Normalize(normal);

  Color sum{emissiveMat.r + ambient.r * ambientMat.r, emissiveMat.g + ambient.g * ambientMat.g,
            emissiveMat.b + ambient.b * ambientMat.b, 0};
  Color specular;
  for (const platform::Light* light : in.lights) {
    // The enabled lights are packed at the front, so the first null ends the list.
    if (!light) break;
    double toLight[3];
    double attenuation = 1;
    // A directional light's vector runs from the light, hence the negation, and takes only the
    // view's rotation. It has no distance, so attenuation stays 1.
    if (light->type == LightType::Directional) {
      for (int j = 0; j < 3; ++j)
        toLight[j] = -(light->direction.x * view.m[0][j] + light->direction.y * view.m[1][j] +
                       light->direction.z * view.m[2][j]);
    } else {
      double lightPos[3];
      for (int j = 0; j < 3; ++j) {
        lightPos[j] = light->position.x * view.m[0][j] + light->position.y * view.m[1][j] +
                      light->position.z * view.m[2][j] + view.m[3][j];
        toLight[j] = lightPos[j] - position[j];
      }
      const double distance = std::sqrt(Dot(toLight, toLight));
      // A range of 0 or less sets no limit. Beyond a positive range the light adds nothing, not
      // even its ambient part.
      if (light->range > 0 && distance > light->range) continue;
      const double denominator =
          light->attenuation0 + light->attenuation1 * distance + light->attenuation2 * distance * distance;
      // Coefficients 1, 0 and 0.25 at distance 2 give 1 / (1 + 0 + 1) = 0.5. If all three are zero
      // the light keeps full strength and no division by zero occurs.
      attenuation = denominator > 0 ? 1 / denominator : 1;
    }
    Normalize(toLight);
    const double lambert = std::max(0.0, Dot(normal, toLight));
    sum.r += attenuation * (light->ambient.r * ambientMat.r + light->diffuse.r * diffuseMat.r * lambert);
    sum.g += attenuation * (light->ambient.g * ambientMat.g + light->diffuse.g * diffuseMat.g * lambert);
    sum.b += attenuation * (light->ambient.b * ambientMat.b + light->diffuse.b * diffuseMat.b * lambert);
    // A surface turned away from the light gets no highlight, even where the half vector would
    // still face the normal.
    if (in.specular && lambert > 0) {
      // In view space the eye is the origin, so the direction to it is the negated position.
      double toEye[3] = {-position[0], -position[1], -position[2]};
      Normalize(toEye);
      double half[3] = {toLight[0] + toEye[0], toLight[1] + toEye[1], toLight[2] + toEye[2]};
      Normalize(half);
      // The dot product is held at 0 or above because pow of a negative base with a fractional
      // exponent is NaN. With a power of 0 the result is 1 at any angle.
      const double power = std::pow(std::max(0.0, Dot(normal, half)), in.material.power);
      specular.r += attenuation * light->specular.r * specularMat.r * power;
      specular.g += attenuation * light->specular.g * specularMat.g * power;
      specular.b += attenuation * light->specular.b * specularMat.b * power;
    }
  }
  // Clamped only after all lights are summed, so a total of 1.4 saturates to 255. Alpha comes from
  // the diffuse source alone; lights never change it.
  out.color[0] = std::clamp(sum.r, 0.0, 1.0) * 255;
  out.color[1] = std::clamp(sum.g, 0.0, 1.0) * 255;
  out.color[2] = std::clamp(sum.b, 0.0, 1.0) * 255;
  out.color[3] = std::clamp(diffuseMat.a, 0.0, 1.0) * 255;
  out.specular[0] = std::clamp(specular.r, 0.0, 1.0) * 255;
  out.specular[1] = std::clamp(specular.g, 0.0, 1.0) * 255;
  out.specular[2] = std::clamp(specular.b, 0.0, 1.0) * 255;
}

// Blends attributes only, leaving position and rhw for ToScreen. Because this happens before the
// divide, the blend is correct in perspective.
RasterVertex Lerp(const RasterVertex& a, const RasterVertex& b, double t) {
  RasterVertex r;
  for (int i = 0; i < 4; ++i) r.color[i] = a.color[i] + (b.color[i] - a.color[i]) * t;
  for (int i = 0; i < 3; ++i) r.specular[i] = a.specular[i] + (b.specular[i] - a.specular[i]) * t;
  r.u = a.u + (b.u - a.u) * t;
  r.v = a.v + (b.v - a.v) * t;
  return r;
}

// Signed distance to one clip plane: inside when >= 0.
double PlaneDistance(const ClipVertex& v, int plane) {
  // Each distance is linear in the vertex, which lets ClipPolygon find crossings by proportion.
  // For the left guard plane, w = 2 and x = -40 give 32 - 40 = -8, outside; x = -20 gives 12,
  // inside although off screen.
  switch (plane) {
    case 0:
      return v.z;  // near
    case 1:
      return v.w - v.z;  // far
    case 2:
      return kGuardBand * v.w + v.x;
    case 3:
      return kGuardBand * v.w - v.x;
    case 4:
      return kGuardBand * v.w + v.y;
    default:
      return kGuardBand * v.w - v.y;
  }
}

// Cuts the polygon by one plane after another, each pass working on the previous result and
// keeping the vertex order. A triangle wholly outside some plane comes back empty.
std::vector<ClipVertex> ClipPolygon(std::vector<ClipVertex> polygon) {
  for (int plane = 0; plane < 6 && !polygon.empty(); ++plane) {
    std::vector<ClipVertex> out;
    for (size_t i = 0; i < polygon.size(); ++i) {
      const ClipVertex& a = polygon[i];
      const ClipVertex& b = polygon[(i + 1) % polygon.size()];
      const double da = PlaneDistance(a, plane), db = PlaneDistance(b, plane);
      if (da >= 0) out.push_back(a);
      // The edge crosses the plane, so da and db differ in sign and da - db cannot be zero. With
      // da = 3 and db = -1, t is 0.75, three quarters of the way from a to b.
      if ((da >= 0) != (db >= 0)) {
        const double t = da / (da - db);
        ClipVertex c{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t,
                     Lerp(a.attributes, b.attributes, t)};
        out.push_back(c);
      }
    }
    polygon = std::move(out);
  }
  return polygon;
}

// Clip y points up and screen y down, hence the minus. In a 640 by 480 viewport at the origin, x/w
// = 0.5 and y/w = 0.5 land at 480, 120.
RasterVertex ToScreen(const ClipVertex& c, const Viewport& vp) {
  RasterVertex r = c.attributes;
  const double rhw = 1 / c.w;
  r.x = vp.x + (1 + c.x * rhw) * vp.width * 0.5;
  r.y = vp.y + (1 - c.y * rhw) * vp.height * 0.5;
  r.z = vp.minZ + c.z * rhw * (vp.maxZ - vp.minZ);
  r.rhw = rhw;
  return r;
}

void DrawClipped(const TriangleBatch& batch, const Viewport& vp, const ClipVertex& a, const ClipVertex& b,
                 const ClipVertex& c) {
  const std::vector<ClipVertex> polygon = ClipPolygon({a, b, c});
  // Fewer than three corners enclose no area. The clipped polygon is convex, so a fan from its
  // first corner covers it with the winding kept; five corners make three triangles.
  if (polygon.size() < 3) return;
  const RasterVertex first = ToScreen(polygon[0], vp);
  for (size_t i = 1; i + 1 < polygon.size(); ++i)
    batch.Draw(first, ToScreen(polygon[i], vp), ToScreen(polygon[i + 1], vp));
}

// The vertex indices of triangle i, keeping one winding along strips.
void TriangleIndices(PrimitiveType type, uint32_t i, uint32_t out[3]) {
  switch (type) {
    case PrimitiveType::TriangleStrip:
      // Odd triangles swap their first two indices: triangle 0 is 0, 1, 2 and triangle 1 is 2, 1,
      // 3. Without the swap every other triangle of a strip would face the opposite way.
      if (i % 2 == 0) {
        out[0] = i, out[1] = i + 1, out[2] = i + 2;
      } else {
        out[0] = i + 1, out[1] = i, out[2] = i + 2;
      }
      return;
    case PrimitiveType::TriangleFan:
      out[0] = 0, out[1] = i + 1, out[2] = i + 2;
      return;
    default:
      out[0] = 3 * i, out[1] = 3 * i + 1, out[2] = 3 * i + 2;
      return;
  }
}

// The four screen vertices of a strip when they share depth, rhw and diffuse colour. Floats to
// doubles are exact, so the values are those ReadScreenLanes gives.
bool ReadUniformQuad(const uint8_t* data, uint32_t stride, UniformQuad& q) {
  // z, rhw, diffuse and specular of the first vertex; depths compare as floats, colours as bits.
  const __m128i shared = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 8));
  for (int i = 0; i < 4; ++i) {
    const uint8_t* v = data + static_cast<size_t>(i) * stride;
    const __m128i middle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 8));
    const int depths = _mm_movemask_ps(_mm_cmpeq_ps(_mm_castsi128_ps(middle), _mm_castsi128_ps(shared)));
    const int colors = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(middle, shared)));
    // Mask bits 0 and 1 stand for z and rhw, bit 2 for diffuse. Float comparison accepts -0 as
    // equal to 0 and rejects NaN, even for the first vertex against itself. A failure on a later
    // vertex leaves q partly filled, so the caller must not use it then.
    if ((depths & 3) != 3 || (colors & 4) == 0) return false;
    UniformQuad::Corner& corner = q.corners[i];
    // One store writes two doubles, so y must directly follow x in Corner, and likewise v must
    // follow u below.
    _mm_storeu_pd(&corner.x, _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)))));
    _mm_storeu_pd(&corner.u,
                  _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + 24)))));
  }
  float z, rhw;
  std::memcpy(&z, data + 8, sizeof z);
  std::memcpy(&rhw, data + 12, sizeof rhw);
  std::memcpy(&q.diffuse, data + 16, sizeof q.diffuse);
  q.z = z;
  q.rhw = rhw;
  return true;
}

// DrawScreenVertices but for a sprite's quad, apart so that the quad's path stays short.
[[gnu::noinline]] void DrawScreenPrimitives(const PixelPipeline& pipeline, PrimitiveType type,
                                            uint32_t primitiveCount, uint32_t fvf, uint32_t stride,
                                            const uint8_t* data) {
  const auto read = [&](uint32_t i, RasterVertex& out) {
    const uint8_t* v = data + static_cast<size_t>(i) * stride;
    if (fvf == kFvfScreenVertex)
      out = ReadScreenLanes(v);
    else
      DecodeScreenVertex(fvf, v, out);
  };
  if (type == PrimitiveType::TriangleStrip && primitiveCount == 2) {
    RasterVertex quad[4];
    for (uint32_t i = 0; i < 4; ++i) read(i, quad[i]);
    DrawStripQuad(pipeline, quad);
    return;
  }
  // Each vertex is read once, into the slot of its index modulo 3, which no other vertex of the
  // triangles that use it takes: a triangle's three indices are distinct modulo 3 in a list and a
  // strip, and a fan's first vertex, shared by all, has a slot of its own.
  RasterVertex slots[3], fanCentre;
  // With no primitives nothing is read, so data may then hold no vertices.
  if (type == PrimitiveType::TriangleFan && primitiveCount > 0) read(0, fanCentre);
  uint32_t next = type == PrimitiveType::TriangleFan ? 1 : 0;  // the first index not yet read
  const TriangleBatch batch(pipeline);
  for (uint32_t t = 0; t < primitiveCount; ++t) {
    uint32_t idx[3];
    TriangleIndices(type, t, idx);
    const uint32_t last = std::max({idx[0], idx[1], idx[2]});
    // In a strip, triangle 0 reads vertices 0 to 2, and triangle 1 reads only vertex 3, over
    // vertex 0 in slot 0, which is no longer needed. A fan starts at 1, since its centre is kept
    // apart.
    for (; next <= last; ++next) read(next, slots[next % 3]);
    const auto vertex = [&](uint32_t i) -> const RasterVertex& {
      return type == PrimitiveType::TriangleFan && i == 0 ? fanCentre : slots[i % 3];
    };
    batch.Draw(vertex(idx[0]), vertex(idx[1]), vertex(idx[2]));
  }
}

}  // namespace

void DecodeScreenVertex(uint32_t fvf, const uint8_t* p, RasterVertex& r) {
  // Colours absent from the layout come out as Decode's defaults, white and zero specular.
  const Decoded d = Decode(fvf, p);
  r.x = d.position.x;
  r.y = d.position.y;
  r.z = d.position.z;
  r.rhw = d.rhw;
  SetColors(r, d.diffuse, d.specular);
  r.u = d.u;
  r.v = d.v;
}

void ReadScreenVertex(const uint8_t* p, RasterVertex& r) { r = ReadScreenLanes(p); }

void DrawScreenVertices(const PixelPipeline& pipeline, RectanglePlans& plans, PrimitiveType type,
                        uint32_t primitiveCount, uint32_t fvf, uint32_t stride, const uint8_t* data) {
  if (fvf == kFvfScreenVertex && type == PrimitiveType::TriangleStrip && primitiveCount == 2) {
    UniformQuad uniform;
    // Either step may decline: the vertices may not be uniform, or the rectangle may not be drawn
    // that way. The quad is then read again in full.
    if (ReadUniformQuad(data, stride, uniform) && DrawUniformRectangle(pipeline, plans, uniform)) return;
    const RasterVertex quad[4] = {ReadScreenLanes(data), ReadScreenLanes(data + stride),
                                  ReadScreenLanes(data + 2 * static_cast<size_t>(stride)),
                                  ReadScreenLanes(data + 3 * static_cast<size_t>(stride))};
    DrawStripQuad(pipeline, quad);
    return;
  }
  DrawScreenPrimitives(pipeline, type, primitiveCount, fvf, stride, data);
}

void DrawVertices(const VertexInput& in, const PixelPipeline& pipeline, PrimitiveType type, uint32_t primitiveCount,
                  const uint8_t* data) {
  const uint32_t count = VertexCount(type, primitiveCount);
  Matrix worldView, wvp;
  // World-view is kept apart from the full product because lighting needs positions in view space,
  // before projection.
  MatrixMultiply(&worldView, &in.world, &in.view);
  MatrixMultiply(&wvp, &worldView, &in.projection);
  std::vector<ClipVertex> vertices(count);
  // All vertices are transformed and coloured up front, so those shared by strip and fan triangles
  // are lit only once.
  for (uint32_t i = 0; i < count; ++i) {
    const Decoded d = Decode(in.fvf, data + static_cast<size_t>(i) * in.stride);
    ClipVertex& c = vertices[i];
    const double p[3] = {d.position.x, d.position.y, d.position.z};
    double out[4];
    // The position counts as a row vector with w = 1, so row 3 is added unscaled.
    for (int j = 0; j < 4; ++j) out[j] = p[0] * wvp.m[0][j] + p[1] * wvp.m[1][j] + p[2] * wvp.m[2][j] + wvp.m[3][j];
    c.x = out[0];
    c.y = out[1];
    c.z = out[2];
    c.w = out[3];
    RasterVertex& r = c.attributes;
    if (in.lighting.enabled) {
      LightVertex(in.lighting, worldView, in.view, d, r);
    } else {
      SetColors(r, d.diffuse, d.specular);
    }
    r.u = d.u;
    r.v = d.v;
  }
  const TriangleBatch batch(pipeline);
  for (uint32_t t = 0; t < primitiveCount; ++t) {
    uint32_t idx[3];
    TriangleIndices(type, t, idx);
    // Clipping works on copies, so a shared vertex reaches the next triangle unchanged.
    DrawClipped(batch, in.viewport, vertices[idx[0]], vertices[idx[1]], vertices[idx[2]]);
  }
}

}  // namespace platform
