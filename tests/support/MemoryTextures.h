#pragma once
// Textures in memory behind the device calls the movie renderer makes, with faults to inject:
// a refused creation, another format than asked, a failing description or lock.
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gfx/Gfx.h"

class MemoryTexture : public platform::Texture {
 public:
  MemoryTexture(uint32_t width, uint32_t height, platform::Format format)
      : width_(width), height_(height), format_(format) {
    // Rows padded past their texels, as a device may, so that the pitch must be honoured.
    pitch_ = static_cast<int>(width * BytesPerTexel() + 16);
    bits_.assign(static_cast<size_t>(pitch_) * height, 0);
  }
  platform::HResult GetLevelDesc(uint32_t level, platform::SurfaceDesc* desc) const override {
    if (level != 0 || desc == nullptr || failDesc) return platform::kErrInvalidCall;
    desc->format = format_;
    desc->width = width_;
    desc->height = height_;
    return platform::kOk;
  }
  platform::HResult LockRect(uint32_t level, platform::LockedRect* locked, const platform::Rect*,
                             uint32_t) override {
    std::lock_guard<std::mutex> hold(mutex_);
    if (level != 0 || locked == nullptr || failLock || locked_) return platform::kErrInvalidCall;
    locked_ = true;
    ++locks;
    locked->pitch = pitch_;
    locked->bits = nullBits ? nullptr : bits_.data();
    return platform::kOk;
  }
  platform::HResult UnlockRect(uint32_t level) override {
    std::lock_guard<std::mutex> hold(mutex_);
    if (level != 0 || !locked_) return platform::kErrInvalidCall;
    locked_ = false;
    return platform::kOk;
  }

  uint32_t BytesPerTexel() const {
    return format_ == platform::Format::X8R8G8B8 || format_ == platform::Format::A8R8G8B8 ? 4 : 2;
  }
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
  // The bytes of a row past its texels, which a copy must leave alone.
  bool PaddingUntouched() {
    std::lock_guard<std::mutex> hold(mutex_);
    for (uint32_t y = 0; y < height_; ++y) {
      for (int i = static_cast<int>(width_ * BytesPerTexel()); i < pitch_; ++i) {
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
  uint32_t width_, height_;
  platform::Format format_;
  int pitch_;
  std::vector<uint8_t> bits_;
  std::mutex mutex_;
  bool locked_ = false;
};

// Keeps a reference to every texture it made, for the test to look into.
class MemoryDevice : public platform::Device {
 public:
  MemoryDevice() = default;
  ~MemoryDevice() override {
    for (MemoryTexture* t : textures) t->Release();
  }
  platform::HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  platform::Format format, platform::Pool pool,
                                  platform::Texture** texture) override {
    *texture = nullptr;
    calls.push_back({width, height, levels, usage, format, pool});
    if (failCreateAt >= 0 && static_cast<int>(calls.size()) - 1 >= failCreateAt) return platform::kErrOutOfVideoMemory;
    auto* t = new MemoryTexture(width, height, formatGiven != platform::Format::Unknown ? formatGiven : format);
    t->failDesc = failDesc;
    t->AddRef();
    textures.push_back(t);
    *texture = t;
    return platform::kOk;
  }
  struct Call {
    uint32_t width, height, levels, usage;
    platform::Format format;
    platform::Pool pool;
  };
  std::vector<Call> calls;
  std::vector<MemoryTexture*> textures;
  int failCreateAt = -1;
  platform::Format formatGiven = platform::Format::Unknown;
  bool failDesc = false;
};
