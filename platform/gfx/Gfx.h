#pragma once
// Placeholder of the subset of the device stand-in's interface that textures and sprites use,
// with the stand-in's names and signatures, until its implementation lands; the stand-in's own
// header replaces this file.
#include <cstdint>

#include "platform/Geometry.h"

namespace platform {

using HResult = int32_t;
constexpr HResult kOk = 0;
constexpr HResult kErrOutOfMemory = static_cast<HResult>(0x8007000Eu);
constexpr HResult kErrOutOfVideoMemory = static_cast<HResult>(0x8876017Cu);
constexpr HResult kErrNotAvailable = static_cast<HResult>(0x8876086Au);
constexpr HResult kErrInvalidCall = static_cast<HResult>(0x8876086Cu);
constexpr HResult kErrInvalidData = static_cast<HResult>(0x88760B59u);

enum class Format : uint32_t {
  Unknown = 0,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  A8P8 = 40,
  P8 = 41,
};
enum class Pool : uint32_t { Default = 0, Managed = 1, SystemMem = 2 };
enum class PrimitiveType : uint32_t { TriangleStrip = 5 };
enum class RenderState : uint32_t { SrcBlend = 6, DestBlend = 7 };
enum class Blend : uint32_t { Zero = 1, One = 2, SrcAlpha = 5, InvSrcAlpha = 6 };

struct LockedRect {
  int pitch = 0;
  void* bits = nullptr;
};

class Texture {
 public:
  virtual HResult LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) = 0;
  virtual HResult UnlockRect(uint32_t level) = 0;
  virtual uint32_t Release() = 0;

 protected:
  virtual ~Texture() = default;
};

class Device {
 public:
  virtual HResult SetRenderState(RenderState state, uint32_t value) = 0;
  virtual HResult SetTexture(uint32_t stage, Texture* texture) = 0;
  virtual HResult DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                  uint32_t stride) = 0;
  virtual HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                Pool pool, Texture** texture) = 0;

 protected:
  virtual ~Device() = default;
};

}  // namespace platform
