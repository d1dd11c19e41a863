#pragma once
// Textures in memory behind the device calls the movie renderer makes, with faults to inject:
// a refused creation, another format than asked, a failing description or lock.
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/RenderDevice.h"

class MemoryTexture : public IRenderTexture {
 public:
  MemoryTexture(uint32_t width, uint32_t height, uint32_t format)
      : width_(width), height_(height), format_(format) {
    // Rows padded past their texels, as a device may, so that the pitch must be honoured.
    pitch_ = static_cast<int32_t>(width * BytesPerTexel() + 16);
    bits_.assign(static_cast<size_t>(pitch_) * height, 0);
  }
  platform::HResult GetLevelDesc(uint32_t level, CSurfaceDesc* desc) override {
    if (level != 0 || desc == nullptr || failDesc) return kD3dErrInvalidCall;
    desc->Format = format_;
    desc->Width = width_;
    desc->Height = height_;
    return platform::kHrOk;
  }
  platform::HResult LockRect(uint32_t level, CLockedRect* locked, const void*, uint32_t) override {
    std::lock_guard<std::mutex> hold(mutex_);
    if (level != 0 || locked == nullptr || failLock || locked_) return kD3dErrInvalidCall;
    locked_ = true;
    ++locks;
    locked->Pitch = pitch_;
    locked->pBits = nullBits ? nullptr : bits_.data();
    return platform::kHrOk;
  }
  platform::HResult UnlockRect(uint32_t level) override {
    std::lock_guard<std::mutex> hold(mutex_);
    if (level != 0 || !locked_) return kD3dErrInvalidCall;
    locked_ = false;
    return platform::kHrOk;
  }

  uint32_t BytesPerTexel() const { return format_ == kD3dFmtX8R8G8B8 || format_ == kD3dFmtA8R8G8B8 ? 4 : 2; }
  uint32_t Texel32(int x, int y) {
    std::lock_guard<std::mutex> hold(mutex_);
    uint32_t v;
    std::memcpy(&v, &bits_[static_cast<size_t>(y) * pitch_ + x * 4u], 4);
    return v;
  }
  uint16_t Texel16(int x, int y) {
    std::lock_guard<std::mutex> hold(mutex_);
    uint16_t v;
    std::memcpy(&v, &bits_[static_cast<size_t>(y) * pitch_ + x * 2u], 2);
    return v;
  }
  // The bytes of a row past its texels (padding), which a copy must leave alone.
  bool PaddingUntouched() {
    std::lock_guard<std::mutex> hold(mutex_);
    for (uint32_t y = 0; y < height_; ++y) {
      for (int32_t i = static_cast<int32_t>(width_ * BytesPerTexel()); i < pitch_; ++i) {
        if (bits_[static_cast<size_t>(y) * pitch_ + i] != 0) return false;
      }
    }
    return true;
  }

  bool failDesc = false;
  bool failLock = false;
  bool nullBits = false;
  int locks = 0;

 private:
  uint32_t width_, height_, format_;
  int32_t pitch_;
  std::vector<uint8_t> bits_;
  std::mutex mutex_;
  bool locked_ = false;
};

class MemoryDevice : public IRenderDevice {
 public:
  platform::HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                                  uint32_t pool, std::shared_ptr<IRenderTexture>* texture) override {
    texture->reset();
    calls.push_back({width, height, levels, usage, format, pool});
    if (failCreateAt >= 0 && static_cast<int>(calls.size()) - 1 >= failCreateAt)
      return static_cast<platform::HResult>(0x8876017Cu);  // D3DERR_OUTOFVIDEOMEMORY
    auto t = std::make_shared<MemoryTexture>(width, height, formatGiven ? formatGiven : format);
    t->failDesc = failDesc;
    textures.push_back(t);
    *texture = t;
    return platform::kHrOk;
  }
  struct Call {
    uint32_t width, height, levels, usage, format, pool;
  };
  std::vector<Call> calls;
  std::vector<std::shared_ptr<MemoryTexture>> textures;
  int failCreateAt = -1;
  uint32_t formatGiven = 0;
  bool failDesc = false;
};
