#pragma once
// The Direct3D 9 calls the movie renderer makes on the device and its textures: textures made
// by size, levels, usage, format and pool, their level descriptions, and lock and unlock of a
// level with its pitch. Texture pointers own a reference each.
#include <cstdint>
#include <memory>

#include "platform/movie/Movie.h"

constexpr uint32_t kD3dFmtA8R8G8B8 = 21;
constexpr uint32_t kD3dFmtX8R8G8B8 = 22;
constexpr uint32_t kD3dFmtR5G6B5 = 23;
constexpr uint32_t kD3dFmtA1R5G5B5 = 25;
constexpr uint32_t kD3dPoolManaged = 1;
constexpr platform::HResult kD3dErrInvalidCall = static_cast<platform::HResult>(0x8876086Cu);

struct CSurfaceDesc {
  uint32_t Format = 0;
  uint32_t Width = 0;
  uint32_t Height = 0;
};

struct CLockedRect {
  int32_t Pitch = 0;
  void* pBits = nullptr;
};

class IRenderTexture : public std::enable_shared_from_this<IRenderTexture> {
 public:
  virtual ~IRenderTexture() = default;
  virtual platform::HResult GetLevelDesc(uint32_t level, CSurfaceDesc* desc) = 0;
  // A null rectangle locks the whole level.
  virtual platform::HResult LockRect(uint32_t level, CLockedRect* locked, const void* rect, uint32_t flags) = 0;
  virtual platform::HResult UnlockRect(uint32_t level) = 0;
};

class IRenderDevice {
 public:
  virtual ~IRenderDevice() = default;
  virtual platform::HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                          uint32_t format, uint32_t pool,
                                          std::shared_ptr<IRenderTexture>* texture) = 0;
};
