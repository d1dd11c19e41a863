/*
 * Tells which pipelines sample or plainly modulate a texture, gives callers outside the raster
 * namespace ordinary functions over the header's inline comparison and blend, and draws single
 * overlay pixels. DrawOverlayPixel takes a pixel through alpha, depth and blend in that order, and
 * a pixel rejected on the way leaves the target unchanged.
 */
#include "platform/gfx/CombineBlend.h"

namespace platform {
namespace raster {

bool NeedsTexture(const PixelPipeline& p) {
  if (!p.texture) return false;
  // SelectArg1 and SelectArg2 each ignore the other argument, so Texture in the ignored place
  // needs no read.
  const bool color =
      p.colorOp != TextureOp::Disable && ((p.colorOp != TextureOp::SelectArg2 && p.colorArg1 == Arg::Texture) ||
                                          (p.colorOp != TextureOp::SelectArg1 && p.colorArg2 == Arg::Texture));
  const bool alpha =
      p.alphaOp != TextureOp::Disable && ((p.alphaOp != TextureOp::SelectArg2 && p.alphaArg1 == Arg::Texture) ||
                                          (p.alphaOp != TextureOp::SelectArg1 && p.alphaArg2 == Arg::Texture));
  return color || alpha;
}

bool ModulatesTextureByDiffuse(const PixelPipeline& p) {
  // Current counts as Diffuse because ArgOf returns the diffuse colour for both.
  const auto isTextureAndDiffuse = [](Arg x, Arg y) {
    return (x == Arg::Texture && (y == Arg::Diffuse || y == Arg::Current)) ||
           (y == Arg::Texture && (x == Arg::Diffuse || x == Arg::Current));
  };
  return p.colorOp == TextureOp::Modulate && p.alphaOp == TextureOp::Modulate &&
         isTextureAndDiffuse(p.colorArg1, p.colorArg2) && isTextureAndDiffuse(p.alphaArg1, p.alphaArg2);
}

}  // namespace raster

bool CompareFunc(Cmp func, uint32_t value, uint32_t reference) { return raster::Compare(func, value, reference); }

uint32_t BlendPixel(const PixelPipeline& p, uint32_t src, uint32_t dst) { return raster::BlendColors(p, src, dst); }

void DrawOverlayPixel(const PixelPipeline& p, int x, int y, uint32_t argb) {
  if ((argb >> 24) == 0) return;  // the helpers' alpha test (greater than 0)
  if (p.depth && p.zTest) {
    uint16_t& stored = p.depth->Row16(y)[x];
    // The overlay lies at depth 0: LessEqual passes over every stored value, while Less fails
    // where 0 is already stored.
    if (!CompareFunc(p.zFunc, 0, stored)) return;
    if (p.zWrite) stored = 0;
  }
  uint32_t& pixel = p.target->Row32(y)[x];
  const bool targetHasAlpha = p.target->format == Format::A8R8G8B8;
  const uint32_t out = p.blend ? BlendPixel(p, argb, targetHasAlpha ? pixel : (pixel | 0xFF000000u)) : argb;
  pixel = targetHasAlpha ? out : (out | 0xFF000000u);
}

}  // namespace platform
