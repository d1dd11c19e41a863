// One frame of the background with a cross-fade half way: both channels' 1900 tiles drawn over
// each other on the software device, as a scene frame draws them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "adv/AdvState.h"
#include "adv/layers/BackgroundLayers.h"
#include "framework/Sprite.h"
#include "platform/gfx/Gfx.h"

namespace {

using namespace platform;

// Measures how fast the two background channels draw while a cross-fade stands still at its
// middle. Device sets up an 800 x 600 software target with alpha blending and linear filtering,
// FillPicture makes opaque noise, and the benchmark packs one such picture into each channel. The
// fade is moved on once before timing, and the timed frames then repeat the same state.
struct Device {
  Device() {
    d3d = CreateDirect3D(32);
    PresentParameters pp;
    pp.backBufferWidth = 800;
    pp.backBufferHeight = 600;
    pp.enableAutoDepthStencil = true;
    pp.autoDepthStencilFormat = Format::D16;
    d3d->CreateDevice(0, DeviceType::Hal, nullptr, kCreateHardwareVertexProcessing, &pp, &device);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::None));
    device->SetTextureStageState(0, TextureStageState::AlphaOp, static_cast<uint32_t>(TextureOp::Modulate));
    device->SetTextureStageState(0, TextureStageState::ColorArg2, static_cast<uint32_t>(Arg::Diffuse));
    device->SetTextureStageState(0, TextureStageState::AlphaArg2, static_cast<uint32_t>(Arg::Diffuse));
    device->SetSamplerState(0, SamplerState::MagFilter, static_cast<uint32_t>(Filter::Linear));
    device->SetSamplerState(0, SamplerState::MinFilter, static_cast<uint32_t>(Filter::Linear));
    device->SetFVF(kFvfScreenVertex);
  }
  ~Device() {
    // Unbinds the texture before the device goes; the device is in turn released before the object
    // that created it.
    device->SetTexture(0, nullptr);
    device->Release();
    d3d->Release();
  }
  Direct3D* d3d = nullptr;
  platform::Device* device = nullptr;
};

void FillPicture(CImage32& picture, uint32_t seed) {
  picture.Create(800, 600);
  uint8_t* pixels = picture.GetPixels();
  for (int i = 0; i < 800 * 600; ++i) {
    // The 32-bit product wraps, and the shift leaves 24 bits, so alpha stays 0xFF. With seed 0,
    // pixel 1 is 0xFF9E3779; seed 77 gives the same sequence 77 pixels further on.
    const uint32_t texel = 0xFF000000u | ((static_cast<uint32_t>(i) + seed) * 2654435761u >> 8);
    std::memcpy(pixels + 4 * i, &texel, 4);
  }
}

void BM_BackgroundCrossFadeFrame(benchmark::State& state) {
  // Declared first so that it is destroyed last, after the layers whose textures were set up on
  // its device.
  Device d;
  AdvState adv;
  uint8_t backgroundRaster = 0;
  uint8_t characterRaster = 0;
  CBackgroundLayers layers(adv, backgroundRaster, characterRaster);
  layers.InitScreenTextures(d.device);
  for (int channel = 0; channel < kBackgroundChannels; ++channel) {
    CImage32 picture;
    FillPicture(picture, static_cast<uint32_t>(channel) * 77u);
    layers.Channel(channel).Pack(picture, kBackgroundHeight);
  }
  // Half way through a second's fade; frames of 0 ms keep it there.
  layers.StartChange(1000);
  adv.FrameTime = 500;
  // This untimed call takes the 500 ms step; the time must be set before it and zeroed after it.
  layers.Draw(nullptr);
  adv.FrameTime = 0;
  for (auto _ : state) {
    d.device->BeginScene();
    layers.Draw(d.device);
    d.device->EndScene();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // If the label says the fade ended, the timing is not that of a cross-fade frame.
  state.SetLabel(layers.ChangeActive() ? "cross-fade running" : "cross-fade ended");
}
BENCHMARK(BM_BackgroundCrossFadeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
