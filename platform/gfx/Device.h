/*
 * Gives drawing code abstract device and texture classes, with the numeric constants their calls
 * take and return. A caller creates a texture through an out pointer, fills it between LockRect
 * and UnlockRect, binds it to a stage, sets states and draws vertices straight from its own
 * memory. Apart from Release, the calls report through HResult.
 */
#pragma once
// Placeholder of the device interface the sprites and textures are written against, until the
// device stand-in lands; the names follow Direct3D 9's.
#include <cstdint>

namespace platform {

using HResult = int32_t;
constexpr HResult kOk = 0;
// The high bit becomes the sign in the cast, so the failure codes here are negative and kOk is
// not.
constexpr HResult kErrOutOfVideoMemory = static_cast<HResult>(0x8876017C);
constexpr HResult kErrOutOfMemory = static_cast<HResult>(0x8007000E);
constexpr HResult kErrNotAvailable = static_cast<HResult>(0x8876086A);
constexpr HResult kErrInvalidCall = static_cast<HResult>(0x8876086C);
constexpr HResult kErrInvalidData = static_cast<HResult>(0x88760B59);

constexpr uint32_t kPoolManaged = 1;
constexpr uint32_t kRsSrcBlend = 19;
constexpr uint32_t kRsDestBlend = 20;
constexpr uint32_t kBlendZero = 1;
constexpr uint32_t kBlendOne = 2;
constexpr uint32_t kBlendSrcAlpha = 5;
constexpr uint32_t kBlendInvSrcAlpha = 6;
constexpr uint32_t kPrimitiveTriangleStrip = 5;

struct LockedRect {
  int pitch = 0;
  void* bits = nullptr;
};

class Texture {
 public:
  virtual ~Texture() = default;
  virtual HResult LockRect(unsigned level, LockedRect* out, const void* rect, uint32_t flags) = 0;
  virtual HResult UnlockRect(unsigned level) = 0;
  virtual void Release() = 0;
};

class Device {
 public:
  virtual ~Device() = default;
  virtual HResult CreateTexture(int width, int height, unsigned levels, uint32_t usage, uint32_t format,
                                uint32_t pool, Texture** out) = 0;
  virtual HResult SetTexture(unsigned stage, Texture* texture) = 0;
  virtual HResult SetRenderState(uint32_t state, uint32_t value) = 0;
  // count is in primitives, not vertices: a strip of 2 triangles reads 4 vertices, each stride
  // bytes after the last.
  virtual HResult DrawPrimitiveUP(uint32_t type, unsigned count, const void* vertices, unsigned stride) = 0;
};

}  // namespace platform
