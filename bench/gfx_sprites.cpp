// The software device drawing a screen of 16 x 16 tiles, as the engine's picture layers do,
// then a full-screen fade quad over them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/Gfx.h"

namespace {

using namespace platform;

// The field order must match kFvfScreenVertex, and the 32 bytes are the stride given to
// DrawPrimitiveUP. Positions are already in pixels, so rhw stays 1.
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u, v;
};

struct Scene {
  Scene() {
    d3d = CreateDirect3D(32);
    PresentParameters pp;
    pp.backBufferWidth = 800;
    pp.backBufferHeight = 600;
    pp.enableAutoDepthStencil = true;
    pp.autoDepthStencilFormat = Format::D16;
    d3d->CreateDevice(0, DeviceType::Hal, nullptr, kCreateHardwareVertexProcessing, &pp, &device);
    device->CreateTexture(256, 256, 1, 0, Format::A8R8G8B8, Pool::Managed, &atlas);
    LockedRect locked;
    atlas->LockRect(0, &locked, nullptr, 0);
    auto* texels = static_cast<uint32_t*>(locked.bits);
    // The product wraps at 32 bits and the shift leaves 24, so the top byte is free for an alpha
    // of 255: i = 1 gives 0xFF9E3779. Writing one run of texels relies on a pitch of 256 * 4 =
    // 1024 bytes.
    for (int i = 0; i < 256 * 256; ++i) texels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    atlas->UnlockRect(0);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(Blend::SrcAlpha));
    device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(Blend::InvSrcAlpha));
    device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::None));
    device->SetTextureStageState(0, TextureStageState::AlphaOp, static_cast<uint32_t>(TextureOp::Modulate));
    device->SetTextureStageState(0, TextureStageState::ColorArg2, static_cast<uint32_t>(Arg::Diffuse));
    device->SetTextureStageState(0, TextureStageState::AlphaArg2, static_cast<uint32_t>(Arg::Diffuse));
    device->SetSamplerState(0, SamplerState::MagFilter, static_cast<uint32_t>(Filter::Linear));
    device->SetSamplerState(0, SamplerState::MinFilter, static_cast<uint32_t>(Filter::Linear));
    device->SetFVF(kFvfScreenVertex);
  }
  ~Scene() {
    // Unbinding first drops the device's hold on the atlas; then the objects go in reverse order
    // of creation.
    device->SetTexture(0, nullptr);
    atlas->Release();
    device->Release();
    d3d->Release();
  }

  void Quad(float x, float y, float w, float h, float u0, float v0, float u1, float v1, uint32_t diffuse) {
    // Direct3D 9 puts pixel centres at whole coordinates, so half a pixel is taken off to map
    // texels one to one: x = 16, w = 16 spans 15.5 to 31.5, which is pixels 16 to 31.
    const float l = x - 0.5f, t = y - 0.5f;
    const ScreenVertex v[4] = {{l, t, 0.9f, 1, diffuse, 0, u0, v0},
                               {l + w, t, 0.9f, 1, diffuse, 0, u1, v0},
                               {l, t + h, 0.9f, 1, diffuse, 0, u0, v1},
                               {l + w, t + h, 0.9f, 1, diffuse, 0, u1, v1}};
    device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(ScreenVertex));
  }

  void Frame(uint32_t alpha) {
    device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    device->SetTexture(0, atlas);
    // 50 columns fill the 800 pixels exactly; 38 rows reach 608, so the last row is cut by the
    // screen edge.
    for (int row = 0; row < 38; ++row)
      for (int column = 0; column < 50; ++column) {
        // The mask repeats the 256 atlas cells: row 5, column 10 is 260, which becomes cell 4 with
        // u = 0.25 and v = 0.
        const int cell = (row * 50 + column) & 255;
        const float u = (cell % 16) / 16.0f, v = (cell / 16) / 16.0f;
        Quad(16.0f * column, 16.0f * row, 16, 16, u, v, u + 1 / 16.0f, v + 1 / 16.0f, alpha << 24 | 0xFFFFFF);
      }
    device->SetTexture(0, nullptr);
    // Black at alpha 128 of 255, blended over the finished tiles and so drawn last.
    Quad(0, 0, 800, 600, 0, 0, 1, 1, 0x80000000u);
    device->EndScene();
    device->Present();
  }

  Direct3D* d3d = nullptr;
  Device* device = nullptr;
  Texture* atlas = nullptr;
};

void BM_TileScreen(benchmark::State& state) {
  GfxTestHooks hooks;
  // Argument 1 runs with the rectangle fast path and 0 without it, for comparison.
  hooks.rectangleFastPath = state.range(0) != 0;
  SetGfxTestHooks(hooks);
  Scene scene;
  for (auto _ : state) scene.Frame(255);
  // 1900 tiles and the fade quad make 1901 items per frame.
  state.SetItemsProcessed(state.iterations() * (50 * 38 + 1));
  // The hooks outlive this function, so the defaults are put back for whatever runs next.
  SetGfxTestHooks({});
}
BENCHMARK(BM_TileScreen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
