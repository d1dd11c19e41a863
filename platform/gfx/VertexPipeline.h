#pragma once
// Vertices of a draw to screen-space triangles: pre-transformed vertices as they are, others
// through world, view and projection, lighting, clipping and the viewport, as Direct3D 9's fixed
// pipeline does.
#include <cstdint>

#include "platform/gfx/Gfx.h"
#include "platform/gfx/Rasterizer.h"

namespace platform {

struct LightingInput {
  bool enabled = false;
  uint32_t ambient = 0;
  bool colorVertex = true;
  MaterialSource diffuseSource = MaterialSource::Color1, specularSource = MaterialSource::Color2;
  MaterialSource ambientSource = MaterialSource::Material, emissiveSource = MaterialSource::Material;
  bool specular = false;
  bool normalizeNormals = false;
  Material material;
  const Light* lights[kMaxLights] = {};  // the enabled ones, then null
};

struct VertexInput {
  uint32_t fvf = 0;
  uint32_t stride = 0;
  Matrix world, view, projection;
  Viewport viewport;
  LightingInput lighting;
};

// One pre-transformed vertex of any layout, and one of kFvfScreenVertex, the sprites' layout, by
// a faster way to the same values.
void DecodeScreenVertex(uint32_t fvf, const uint8_t* data, RasterVertex& out);
void ReadScreenVertex(const uint8_t* data, RasterVertex& out);

// Vertices needed by a draw of that many primitives, 0 for a type the device does not draw.
inline uint32_t VertexCount(PrimitiveType type, uint32_t primitiveCount) {
  switch (type) {
    case PrimitiveType::TriangleList:
      return 3 * primitiveCount;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
      return primitiveCount + 2;
    default:
      return 0;
  }
}

// Pre-transformed vertices (a layout with kFvfXyzRhw), in screen space as they are; the plans are
// the pipeline's.
void DrawScreenVertices(const PixelPipeline& pipeline, RectanglePlans& plans, PrimitiveType type,
                        uint32_t primitiveCount, uint32_t fvf, uint32_t stride, const uint8_t* data);
// Vertices of a layout with kFvfXyz, through the input's transforms, lighting and viewport.
void DrawVertices(const VertexInput& input, const PixelPipeline& pipeline, PrimitiveType type, uint32_t primitiveCount,
                  const uint8_t* data);

}  // namespace platform
