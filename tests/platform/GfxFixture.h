/*
 * Runs each test on a fresh device: SetUp creates the Direct3D object and then a device from
 * GameParameters, and TearDown releases them in reverse. A test sets states, fills vertices with
 * SpriteQuad, submits them with DrawStrip, and reads the outcome with BackBufferPixel or
 * BackBuffer, comparing exactly or through NearColor. The vertex structs go to the device as raw
 * memory, so the FVF in force must match the struct being drawn. The test hooks outlive a device,
 * which is why they are reset on both sides of a test.
 */
#pragma once
// A software device with the game's present parameters (800 x 600, automatic D16 depth buffer,
// lockable back buffer) and helpers to draw screen-space quads in the sprites' vertex layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/Gfx.h"

namespace velune_test {

struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u, v;
};
// 16 bytes of position, 8 of colours and 8 of texture coordinates. DrawStrip passes this size as
// the stride, so padding would shift the vertices after the first.
static_assert(sizeof(ScreenVertex) == 32);

struct WorldVertex {
  float x, y, z;
  uint32_t diffuse, specular;
  float u, v;
};
// Four bytes less than ScreenVertex because there is no rhw: these positions still go through the
// world, view and projection matrices.
static_assert(sizeof(WorldVertex) == 28);

inline platform::PresentParameters GameParameters() {
  platform::PresentParameters pp;
  pp.backBufferWidth = 800;
  pp.backBufferHeight = 600;
  pp.backBufferFormat = platform::Format::X8R8G8B8;
  pp.backBufferCount = 1;
  pp.swapEffect = platform::SwapEffect::Discard;
  pp.windowed = true;
  pp.enableAutoDepthStencil = true;
  pp.autoDepthStencilFormat = platform::Format::D16;
  pp.flags = platform::kPresentFlagLockableBackBuffer;
  return pp;
}

class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetGfxTestHooks({});
    d3d = platform::CreateDirect3D(32);
    // A fatal failure leaves SetUp here, before the null pointer is used below. TearDown still
    // runs then, with device still null.
    ASSERT_NE(d3d, nullptr);
    params = GameParameters();
    ASSERT_EQ(
        d3d->CreateDevice(0, platform::DeviceType::Hal, nullptr,
                          platform::kCreateHardwareVertexProcessing | platform::kCreateMultithreaded, &params, &device),
        platform::kOk);
  }
  void TearDown() override {
    platform::SafeRelease(device);
    platform::SafeRelease(d3d);
    platform::SetGfxTestHooks({});
  }

  // The frame loop's fixed states: blending SRCALPHA / INVSRCALPHA, MODULATE of texture and
  // diffuse, LINEAR filtering with WRAP, pre-transformed vertices, no culling.
  void UseSpriteStates() {
    using namespace platform;
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(Blend::SrcAlpha));
    device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(Blend::InvSrcAlpha));
    device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::None));
    device->SetTextureStageState(0, TextureStageState::ColorOp, static_cast<uint32_t>(TextureOp::Modulate));
    device->SetTextureStageState(0, TextureStageState::ColorArg1, static_cast<uint32_t>(Arg::Texture));
    device->SetTextureStageState(0, TextureStageState::ColorArg2, static_cast<uint32_t>(Arg::Diffuse));
    device->SetTextureStageState(0, TextureStageState::AlphaOp, static_cast<uint32_t>(TextureOp::Modulate));
    device->SetTextureStageState(0, TextureStageState::AlphaArg1, static_cast<uint32_t>(Arg::Texture));
    device->SetTextureStageState(0, TextureStageState::AlphaArg2, static_cast<uint32_t>(Arg::Diffuse));
    device->SetSamplerState(0, SamplerState::MagFilter, static_cast<uint32_t>(Filter::Linear));
    device->SetSamplerState(0, SamplerState::MinFilter, static_cast<uint32_t>(Filter::Linear));
    device->SetSamplerState(0, SamplerState::AddressU, static_cast<uint32_t>(Address::Wrap));
    device->SetSamplerState(0, SamplerState::AddressV, static_cast<uint32_t>(Address::Wrap));
    device->SetFVF(kFvfScreenVertex);
  }

  // A sprite's quad: corners at (x - 0.5, y - 0.5) and (x - 0.5 + w, y - 0.5 + h), as a strip.
  static void SpriteQuad(ScreenVertex v[4], float x, float y, float w, float h, uint32_t diffuse, float z = 0.5f,
                         float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    // Pixel centres lie on whole coordinates. With x = 10 and w = 4 the edges are 9.5 and 13.5,
    // covering pixels 10 to 13, and with a four-texel texture pixel 10 samples u = 0.125, the
    // centre of texel 0.
    const float l = x - 0.5f, t = y - 0.5f;
    v[0] = {l, t, z, 1, diffuse, 0, u0, v0};
    v[1] = {l + w, t, z, 1, diffuse, 0, u1, v0};
    v[2] = {l, t + h, z, 1, diffuse, 0, u0, v1};
    v[3] = {l + w, t + h, z, 1, diffuse, 0, u1, v1};
  }

  platform::HResult DrawStrip(const ScreenVertex* v, uint32_t triangles = 2) {
    return device->DrawPrimitiveUP(platform::PrimitiveType::TriangleStrip, triangles, v, sizeof(ScreenVertex));
  }

  // The caller owns the returned reference and must release it. The texels are row by row, w * h
  // of them, and the format must have four bytes per texel because the copy writes uint32_t.
  platform::Texture* MakeTexture(int w, int h, const std::vector<uint32_t>& texels,
                                 platform::Format format = platform::Format::A8R8G8B8) {
    platform::Texture* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(w, h, 1, 0, format, platform::Pool::Managed, &texture), platform::kOk);
    platform::LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), platform::kOk);
    // Rows are stepped by the locked pitch, in bytes, since it may be larger than w * 4.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x] = texels[y * w + x];
    EXPECT_EQ(texture->UnlockRect(0), platform::kOk);
    return texture;
  }

  uint32_t BackBufferPixel(int x, int y) {
    platform::Surface* bb = nullptr;
    // GetBackBuffer adds a reference, so the surface is released again once the pixel is read.
    device->GetBackBuffer(0, 0, 0, &bb);
    const uint32_t pixel = platform::ReadSurfacePixel(bb, x, y);
    bb->Release();
    return pixel;
  }

  std::vector<uint32_t> BackBuffer() {
    platform::Surface* bb = nullptr;
    device->GetBackBuffer(0, 0, 0, &bb);
    std::vector<uint32_t> pixels = platform::ReadSurfacePixels(bb);
    bb->Release();
    return pixels;
  }

  platform::Direct3D* d3d = nullptr;
  platform::Device* device = nullptr;
  platform::PresentParameters params;
};

// Channels within one step of each other (rounding of the 8-bit arithmetic).
inline ::testing::AssertionResult NearColor(uint32_t actual, uint32_t expected, int tolerance = 1) {
  // Compares byte by byte, alpha included. As whole numbers 0x0100 and 0x00FF are one apart, yet
  // their lowest channels differ by 255.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = (actual >> shift) & 255, e = (expected >> shift) & 255;
    if (a - e > tolerance || e - a > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace velune_test
