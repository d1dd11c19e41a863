/*
 * Copies the pipeline's texture states into a Sampler and, for row reading, swaps in the texture's
 * decoded copy where there is one.
 */
#include "platform/gfx/Sampler.h"

namespace platform::raster {

Sampler MakeSampler(const PixelPipeline& p) {
  Sampler s;
  if (!p.texture) return s;
  s.texture = p.texture;
  s.width = p.texture->width;
  s.height = p.texture->height;
  const auto powerOfTwo = [](int n) { return (n & (n - 1)) == 0; };
  // For width 64 the mask is 63: texel -1 becomes 63 and 64 becomes 0, without a division.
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

Sampler MakeRowSampler(const PixelPipeline& p) {
  Sampler s = MakeSampler(p);
  // When Decoded gives null, direct32 stays false, which PlanFor takes as having no plan.
  if (s.texture && !s.direct32)
    if (const SoftSurface* decoded = s.texture->Decoded()) {
      s.texture = decoded;
      s.direct32 = true;
    }
  return s;
}

}  // namespace platform::raster
