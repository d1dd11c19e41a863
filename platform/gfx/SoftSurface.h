#pragma once
// The software device's surfaces and textures: pixel memory with a format, shared by the
// device, the rasteriser and the D3DX helpers.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "platform/gfx/Gfx.h"

namespace platform {

// Pixel memory that starts on a cache line: then rows of a pitch of whole lines start on one too,
// and a row of a 16-pixel tile is one line, not parts of two.
template <typename T>
struct CacheLineAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlignment{64};
  CacheLineAllocator() = default;
  template <typename U>
  explicit CacheLineAllocator(const CacheLineAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
  void deallocate(T* p, size_t) { ::operator delete(p, kAlignment); }
  friend bool operator==(const CacheLineAllocator&, const CacheLineAllocator&) { return true; }
};

// Bytes of one texel, 0 for a format a texture or surface cannot have.
int BytesPerTexel(Format format);
bool IsColorFormat(Format format);
// A texel of any colour format as A8R8G8B8. Palette formats have no palette here and read white
// (A8P8 keeps its alpha).
uint32_t DecodeTexel(Format format, const uint8_t* texel);

// The default-pool objects alive on a device, which a reset must not find.
struct ResourceRegistry {
  std::mutex mutex;
  std::set<const void*> defaultPool;
};

class SoftTexture;

class SoftSurface final : public Surface {
 public:
  // A surface of its own (back buffer, depth surface) with one reference.
  static SoftSurface* Create(Format format, uint32_t usage, Pool pool, int width, int height, bool lockable,
                             std::shared_ptr<ResourceRegistry> registry);

  uint32_t AddRef() override;
  uint32_t Release() override;
  HResult GetDesc(SurfaceDesc* desc) const override;
  HResult LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) override;
  HResult UnlockRect() override;

  uint8_t* Row(int y) { return bytes.data() + static_cast<size_t>(y) * pitch; }
  const uint8_t* Row(int y) const { return bytes.data() + static_cast<size_t>(y) * pitch; }
  uint32_t* Row32(int y) { return reinterpret_cast<uint32_t*>(Row(y)); }
  uint16_t* Row16(int y) { return reinterpret_cast<uint16_t*>(Row(y)); }
  uint32_t Texel(int x, int y) const { return DecodeTexel(format, Row(y) + x * bytesPerTexel); }
  bool IsDepth() const { return format == Format::D16; }
  // For sampling whole rows: this surface's texels as DecodeTexel gives them, in an A8R8G8B8
  // surface of the same size, brought up to date with every lock since the last call. Null for
  // 32-bit and depth formats, and while the surface is locked (its texels may be changing).
  const SoftSurface* Decoded() const;

  SoftSurface(Format format, uint32_t usage, Pool pool, int width, int height, bool lockable, SoftTexture* container,
              std::shared_ptr<ResourceRegistry> registry);
  ~SoftSurface() override;

  const Format format;
  const uint32_t usage;
  const Pool pool;
  const int width, height, bytesPerTexel, pitch;
  const bool lockable;
  std::vector<uint8_t, CacheLineAllocator<uint8_t>> bytes;

 private:
  void MarkWritten(int top, int bottom);

  SoftTexture* container_;
  std::shared_ptr<ResourceRegistry> registry_;
  std::atomic<bool> locked_{false};
  // The decoded copy and the rows a lock may have written since it was made, under decodedMutex_.
  mutable std::mutex decodedMutex_;
  mutable std::unique_ptr<SoftSurface> decoded_;
  mutable int staleTop_ = 0, staleBottom_;
  mutable std::atomic<bool> stale_{true};
};

class SoftTexture final : public Texture {
 public:
  SoftTexture(Format format, uint32_t usage, Pool pool, int width, int height,
              std::shared_ptr<ResourceRegistry> registry);
  HResult GetLevelDesc(uint32_t level, SurfaceDesc* desc) const override;
  HResult GetSurfaceLevel(uint32_t level, Surface** surface) override;
  HResult LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) override;
  HResult UnlockRect(uint32_t level) override;
  SoftSurface& level0() { return level0_; }
  const SoftSurface& level0() const { return level0_; }

 private:
  ~SoftTexture() override;
  SoftSurface level0_;
};

// The software surface behind an interface pointer, null for a fake's.
SoftSurface* AsSoft(Surface* surface);
const SoftSurface* AsSoft(const Surface* surface);
SoftTexture* AsSoft(Texture* texture);

}  // namespace platform
