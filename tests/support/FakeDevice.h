/*
 * Plays a graphics device in memory and logs binds, render states and draws for a test to inspect.
 * CreateTexture hands out a raw pointer while the device keeps ownership, so the pointer lasts as
 * long as the entry in textures. DrawPrimitiveUP joins the texture bound last and the current
 * blend states with the vertices, so both must be set before the draw they belong to. Results and
 * row padding are chosen by setting the public fields before the call they affect.
 */
#pragma once
// A device that records what the sprites and textures ask of it, with textures in plain memory.
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "framework/Sprite.h"
#include "platform/gfx/Gfx.h"

namespace velune_test {

class FakeTexture : public platform::Texture {
 public:
  FakeTexture(int width, int height, int bytesPerTexel, int padding)
      : width(width), height(height), pitch(width * bytesPerTexel + padding),
        memory(static_cast<size_t>(pitch) * height, 0xCD) {}
  platform::HResult LockRect(uint32_t, platform::LockedRect* out, const platform::Rect*, uint32_t) override {
    out->pitch = pitch;
    out->bits = memory.data();
    ++locks;
    return platform::kOk;
  }
  platform::HResult UnlockRect(uint32_t) override { return platform::kOk; }
  // Only notes the call; the memory stays readable, so texels can still be checked after a
  // release.
  uint32_t Release() override {
    released = true;
    return 0;
  }
  uint16_t Texel16(int x, int y) const {
    uint16_t v;
    // Copied bytewise because an odd padding can leave a row at an unaligned address.
    std::memcpy(&v, memory.data() + static_cast<size_t>(y) * pitch + 2 * x, 2);
    return v;
  }

  // pitch must stay declared before memory, whose size is computed from it. Ten 2-byte texels with
  // 6 bytes of padding give a pitch of 26.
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
  platform::HResult CreateTexture(uint32_t width, uint32_t height, uint32_t, uint32_t, platform::Format format,
                                  platform::Pool, platform::Texture** out) override {
    // A forced failure records no texture and leaves *out as it was.
    if (failWith != platform::kOk) return failWith;
    using platform::Format;
    const int bpt = format == Format::A8R8G8B8 || format == Format::X8R8G8B8 ? 4 : (format == Format::P8 ? 1 : 2);
    textures.push_back(
        std::make_unique<FakeTexture>(static_cast<int>(width), static_cast<int>(height), bpt, pitchPadding));
    *out = textures.back().get();
    return platform::kOk;
  }
  platform::HResult SetTexture(uint32_t, platform::Texture* texture) override {
    bound = texture;
    binds.push_back(texture);
    return platform::kOk;
  }
  platform::HResult SetRenderState(platform::RenderState state, uint32_t value) override {
    states[static_cast<uint32_t>(state)] = value;
    return platform::kOk;
  }
  platform::HResult DrawPrimitiveUP(platform::PrimitiveType, uint32_t, const void* vertices, uint32_t) override {
    // A blend state that was never set reads as 0, and the lookup adds it to states.
    DrawCall call{bound, states[static_cast<uint32_t>(platform::RenderState::SrcBlend)],
                  states[static_cast<uint32_t>(platform::RenderState::DestBlend)], {}};
    // Four vertices are copied whatever the primitive type and count, so the caller's array must
    // hold at least four.
    std::memcpy(call.vertices, vertices, sizeof call.vertices);
    draws.push_back(call);
    return drawResult;
  }
  // Needs at least one created texture.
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
