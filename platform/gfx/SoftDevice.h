#pragma once
// The software device behind Device, as the D3DX helpers and the vertex pipeline see it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "platform/gfx/DeviceLock.h"
#include "platform/gfx/Gfx.h"
#include "platform/gfx/Rasterizer.h"
#include "platform/gfx/SoftSurface.h"

namespace platform {

constexpr int kMaxSamplers = 16;

// The failure every CreateTexture answers under the test hook, kOk without one.
HResult TextureCreationResultForTest();

// Whether a device keeps the pixel pipeline of its last draw until a state changes (a test switch;
// the pixels are the same).
void SetPipelineCache(bool enabled);

// Size of a vertex of the layout, 0 for a layout the device does not draw.
uint32_t VertexSize(uint32_t fvf);

class SoftDevice final : public Device {
 public:
  SoftDevice(const PresentParameters& params, PresentSink* focusWindow);

  HResult TestCooperativeLevel() override;
  HResult Reset(PresentParameters* params) override;
  HResult Present() override;
  HResult BeginScene() override;
  HResult EndScene() override;
  HResult Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t color, float z,
                uint32_t stencil) override;
  HResult SetRenderState(RenderState state, uint32_t value) override;
  HResult GetRenderState(RenderState state, uint32_t* value) const override;
  HResult SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override;
  HResult GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* value) const override;
  HResult SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;
  HResult GetSamplerState(uint32_t sampler, SamplerState state, uint32_t* value) const override;
  HResult SetTexture(uint32_t stage, Texture* texture) override;
  HResult GetTexture(uint32_t stage, Texture** texture) const override;
  HResult SetTransform(TransformState state, const Matrix& matrix) override;
  HResult GetTransform(TransformState state, Matrix* matrix) const override;
  HResult SetViewport(const Viewport& viewport) override;
  HResult GetViewport(Viewport* viewport) const override;
  HResult SetLight(uint32_t index, const Light& light) override;
  HResult GetLight(uint32_t index, Light* light) const override;
  HResult LightEnable(uint32_t index, bool enable) override;
  HResult GetLightEnable(uint32_t index, bool* enable) const override;
  HResult SetMaterial(const Material& material) override;
  HResult GetMaterial(Material* material) const override;
  HResult SetFVF(uint32_t fvf) override;
  HResult GetFVF(uint32_t* fvf) const override;
  HResult DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;
  HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                        Texture** texture) override;
  HResult CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                    uint32_t multiSampleQuality, bool discard, Surface** surface) override;
  HResult SetRenderTarget(uint32_t index, Surface* surface) override;
  HResult GetRenderTarget(uint32_t index, Surface** surface) const override;
  HResult SetDepthStencilSurface(Surface* surface) override;
  HResult GetDepthStencilSurface(Surface** surface) const override;
  HResult GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, Surface** surface) const override;

  // For the D3DX helpers, under mutex(): the pipeline of a screen-space overlay drawn at depth 0
  // with SRCALPHA / INVSRCALPHA blending under the device's depth states. False when nothing
  // may be drawn (outside a scene, or the device is lost).
  DeviceLock& mutex() const { return mutex_; }
  bool OverlayPipeline(PixelPipeline* pipeline) const;
  // A helper (line, font) holding device resources blocks a reset until lost or released.
  void SetHelperHoldsResources(const void* helper, bool holds);

 private:
  ~SoftDevice() override;
  void SetDefaultStates();
  void UnbindAll();
  bool CreateSwapChain();
  void UpdateLoss();
  bool ResetBlocked() const;
  PixelPipeline BuildPipeline(bool transformed) const;
  // DrawPrimitiveUP's vertices of a layout with kFvfXyz, with the device's transforms and lights;
  // apart so that the screen vertices' path stays short.
  [[gnu::noinline]] void DrawTransformed(PrimitiveType type, uint32_t primitiveCount, uint32_t stride,
                                         const uint8_t* data);
  void StatesChanged() { pipelineValid_ = false; }
  uint32_t rs(RenderState s) const { return renderStates_[static_cast<uint32_t>(s)]; }
  // SetRenderState's path with the lock, apart so that the one without it stays short.
  [[gnu::noinline]] void ChangeRenderState(uint32_t index, uint32_t value);
  // Under the lock; atomic because SetRenderState reads a state without it.
  void WriteRenderState(uint32_t index, uint32_t value) {
    std::atomic_ref(renderStates_[index]).store(value, std::memory_order_release);
  }

  mutable DeviceLock mutex_;
  std::shared_ptr<ResourceRegistry> registry_;
  PresentParameters params_;
  PresentSink* focusWindow_;

  uint32_t renderStates_[static_cast<uint32_t>(RenderState::Count)];
  uint32_t stageStates_[kMaxTextureStages][static_cast<uint32_t>(TextureStageState::Count)];
  uint32_t samplerStates_[kMaxSamplers][static_cast<uint32_t>(SamplerState::Count)];
  Texture* textures_[kMaxTextureStages] = {};
  Matrix world_, view_, projection_;
  Viewport viewport_;
  Light lights_[kMaxLights];
  bool lightSet_[kMaxLights] = {};
  bool lightEnabled_[kMaxLights] = {};
  Material material_;
  uint32_t fvf_ = 0;
  uint32_t vertexSize_ = 0;  // VertexSize(fvf_)

  SoftSurface* backBuffer_ = nullptr;
  SoftSurface* autoDepth_ = nullptr;
  SoftSurface* renderTarget_ = nullptr;
  SoftSurface* depth_ = nullptr;
  bool inScene_ = false;

  enum class Cooperation { Ok, Lost, NotReset };
  Cooperation cooperation_ = Cooperation::Ok;
  int lostFrame_ = -1, resetFailFrame_ = -1;
  bool lostUsed_ = false, resetFailUsed_ = false;
  std::set<const void*> helpersHolding_;

  // BuildPipeline's answer for the last draw, valid until a state it reads changes; SetTexture
  // puts stage 0's texels into it in place.
  PixelPipeline pipeline_;
  bool pipelineValid_ = false, pipelineTransformed_ = false;
  RectanglePlans rectanglePlans_;  // for pipeline_, reset with it
};

}  // namespace platform
