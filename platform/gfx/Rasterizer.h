#pragma once
// Triangles in screen space to pixels, by the Direct3D 9 rules: positions snapped to 1/256 of a
// pixel, pixel centres at integer coordinates, the top-left fill rule, attributes evaluated at
// each pixel centre from the triangle's planes (perspective-correct when rhw varies), depth
// linear in screen space and kept at 16 bits.
#include <cstdint>
#include <memory>

#include "platform/gfx/Gfx.h"
#include "platform/gfx/SoftSurface.h"

namespace platform {

struct RasterVertex {
  double x = 0, y = 0, z = 0, rhw = 1;
  double color[4] = {255, 255, 255, 255};  // r, g, b, a in 0..255
  double specular[3] = {0, 0, 0};
  double u = 0, v = 0;
};

// Everything a pixel needs, taken from the device's states for one draw.
struct PixelPipeline {
  SoftSurface* target = nullptr;
  SoftSurface* depth = nullptr;                                  // null: no depth test and no depth writes
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;  // right and bottom outside

  bool zTest = false, zWrite = false;
  Cmp zFunc = Cmp::LessEqual;
  bool alphaTest = false;
  Cmp alphaFunc = Cmp::Always;
  uint32_t alphaRef = 0;
  bool blend = false;
  Blend srcBlend = Blend::One, destBlend = Blend::Zero;
  BlendOp blendOp = BlendOp::Add;
  Cull cull = Cull::None;

  TextureOp colorOp = TextureOp::Modulate, alphaOp = TextureOp::SelectArg1;
  Arg colorArg1 = Arg::Texture, colorArg2 = Arg::Current, alphaArg1 = Arg::Texture, alphaArg2 = Arg::Current;
  uint32_t textureFactor = 0xFFFFFFFFu;
  const SoftSurface* texture = nullptr;  // null reads white
  Filter magFilter = Filter::Point, minFilter = Filter::Point;
  Address addressU = Address::Wrap, addressV = Address::Wrap;
  uint32_t borderColor = 0;

  bool specular = false;
  bool fog = false;  // table fog; only for transformed vertices
  FogMode fogMode = FogMode::None;
  double fogStart = 0, fogEnd = 1, fogDensity = 1;
  uint32_t fogColor = 0;
  bool fogOnEyeDepth = false;  // perspective projection: fog by 1 / rhw, else by z
};

// Whether axis-aligned rectangles may take the fast path (a test switch; the pixels are the same).
void SetRectangleFastPath(bool enabled);
bool RectangleFastPath();
// Whether unlit triangles without perspective, textured or shaded, may take their fast spans and
// rows (a test switch; the pixels are the same).
void SetTriangleFastPath(bool enabled);
bool TriangleFastPath();

void DrawTriangle(const PixelPipeline& pipeline, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
// Two triangles of a strip, (v0, v1, v2) and (v2, v1, v3): an axis-aligned rectangle with the
// diagonal v1-v2 is drawn in one pass, anything else as the two triangles.
void DrawStripQuad(const PixelPipeline& pipeline, const RasterVertex v[4]);

// The corners of a strip of two triangles (v0, v1, v2, v3 as DrawStripQuad takes them) that share
// one depth, rhw and diffuse colour: the screen vertices of sprites, tiles and fades.
struct UniformQuad {
  struct Corner {
    double x, y, u, v;
  };
  Corner corners[4];
  double z = 0, rhw = 1;
  uint32_t diffuse = 0xFFFFFFFFu;  // ARGB
};

// What the uniform rectangles drawn under one pipeline share, planned by the first of them and
// kept for the next. Its owner resets it whenever the pipeline changes.
struct RectanglePlan;
class RectanglePlans {
 public:
  RectanglePlans();
  ~RectanglePlans();
  RectanglePlans(const RectanglePlans&) = delete;
  RectanglePlans& operator=(const RectanglePlans&) = delete;
  void Reset();
  RectanglePlan& plan() { return *plan_; }

 private:
  std::unique_ptr<RectanglePlan> plan_;
};

// DrawStripQuad for a uniform quad that is an axis-aligned rectangle whose two triangles shade
// alike, with the plans kept for the pipeline. False, with nothing drawn, for any other quad.
bool DrawUniformRectangle(const PixelPipeline& pipeline, RectanglePlans& plans, const UniformQuad& quad);

// The 16-bit depth of z in 0..1.
inline uint32_t QuantizeDepth(double z) {
  if (!(z > 0)) return 0;
  if (z >= 1) return 65535;
  return static_cast<uint32_t>(z * 65535.0 + 0.5);
}

// One pixel of a screen-space overlay (D3DX lines and text) at depth 0: a transparent one is
// skipped, others depth-tested and written under the pipeline's depth states, then blended. The
// pixel must lie inside the clip.
void DrawOverlayPixel(const PixelPipeline& pipeline, int x, int y, uint32_t argb);

bool CompareFunc(Cmp func, uint32_t value, uint32_t reference);
// Blends a source colour over the destination pixel by the pipeline's blend states.
uint32_t BlendPixel(const PixelPipeline& pipeline, uint32_t src, uint32_t dst);

}  // namespace platform
