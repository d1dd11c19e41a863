#pragma once
// A device that records what the sprites and textures ask of it, with textures in plain memory.
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "framework/Sprite.h"
#include "platform/gfx/Device.h"

namespace velune_test {

class FakeTexture : public platform::Texture {
 public:
  FakeTexture(int width, int height, int bytesPerTexel, int padding)
      : width(width), height(height), pitch(width * bytesPerTexel + padding),
        memory(static_cast<size_t>(pitch) * height, 0xCD) {}
  platform::HResult LockRect(unsigned, platform::LockedRect* out, const void*, uint32_t) override {
    out->pitch = pitch;
    out->bits = memory.data();
    ++locks;
    return platform::kOk;
  }
  platform::HResult UnlockRect(unsigned) override { return platform::kOk; }
  void Release() override { released = true; }
  uint16_t Texel16(int x, int y) const {
    uint16_t v;
    std::memcpy(&v, memory.data() + static_cast<size_t>(y) * pitch + 2 * x, 2);
    return v;
  }

  int width, height, pitch;
  std::vector<uint8_t> memory;
  int locks = 0;
  bool released = false;
};

struct DrawCall {
  platform::Texture* texture;
  uint32_t srcBlend, destBlend;
  SpriteVertex vertices[4];
};

class FakeDevice : public platform::Device {
 public:
  platform::HResult CreateTexture(int width, int height, unsigned, uint32_t, uint32_t format, uint32_t,
                                  platform::Texture** out) override {
    if (failWith != platform::kOk) return failWith;
    const int bpt = format == 21 || format == 22 ? 4 : (format == 41 ? 1 : 2);
    textures.push_back(std::make_unique<FakeTexture>(width, height, bpt, pitchPadding));
    *out = textures.back().get();
    return platform::kOk;
  }
  platform::HResult SetTexture(unsigned, platform::Texture* texture) override {
    bound = texture;
    binds.push_back(texture);
    return platform::kOk;
  }
  platform::HResult SetRenderState(uint32_t state, uint32_t value) override {
    states[state] = value;
    return platform::kOk;
  }
  platform::HResult DrawPrimitiveUP(uint32_t, unsigned, const void* vertices, unsigned) override {
    DrawCall call{bound, states[platform::kRsSrcBlend], states[platform::kRsDestBlend], {}};
    std::memcpy(call.vertices, vertices, sizeof call.vertices);
    draws.push_back(call);
    return drawResult;
  }
  FakeTexture* Last() { return textures.back().get(); }

  platform::HResult failWith = platform::kOk;
  platform::HResult drawResult = platform::kOk;
  int pitchPadding = 0;
  std::vector<std::unique_ptr<FakeTexture>> textures;
  platform::Texture* bound = nullptr;
  std::vector<platform::Texture*> binds;
  std::map<uint32_t, uint32_t> states;
  std::vector<DrawCall> draws;
};

}  // namespace velune_test
