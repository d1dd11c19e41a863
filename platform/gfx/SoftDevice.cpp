/*
 * Draws in software behind the Device interface: setters validate and store Direct3D 9 style
 * state, and a draw folds that state into a PixelPipeline, which the screen-space or the
 * transformed vertex path then rasterizes into the bound surfaces. The pipeline is kept between
 * draws, so a setter that alters something BuildPipeline reads has to invalidate it or patch it in
 * place. The device holds one reference on its own back buffer and depth surface and another on
 * whatever is bound. Loss is simulated: while the device is not Ok, clears and draws succeed
 * without writing, and only a successful Reset brings it back.
 */
#include "platform/gfx/SoftDevice.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/gfx/VertexPipeline.h"
#include "platform/sys/RunControl.h"

namespace platform {
namespace {

// Limits textures and depth surfaces, and in Reset the back buffer as well. A side of exactly 4096
// is accepted.
constexpr uint32_t kMaxTextureSize = 4096;
constexpr uint32_t kMaxPrimitives = 1u << 20;
// A clear writes this many bytes texel by texel, then doubles them by copying.
constexpr size_t kFillPatternBytes = 64;

// Atomic because SetPipelineCache writes it without holding a device's lock while draws read it.
std::atomic<bool> g_pipelineCache{true};

template <typename E>
constexpr uint32_t Index(E e) {
  return static_cast<uint32_t>(e);
}

// Clears run at memory speed: a value of one repeated byte is a memset, any other is written
// into the first row once and copied from there, row by row or, across whole rows, in one run.
template <typename T>
void FillArea(SoftSurface& s, const Rect& r, T value) {
  // Intersect reports no overlap as a zero-sized rectangle, which ends here before any row address
  // is formed.
  if (r.right <= r.left || r.bottom <= r.top) return;
  const size_t offset = static_cast<size_t>(r.left) * sizeof(T);
  size_t rowBytes = static_cast<size_t>(r.right - r.left) * sizeof(T);
  int rows = r.bottom - r.top;
  // Rows that span the whole pitch lie back to back, so they merge into one run: 640x480 texels of
  // 4 bytes with a pitch of 2560 become a single row of 1,228,800 bytes. With padding after the
  // row, or a partial width, the rows stay separate and the padding is left alone.
  if (r.left == 0 && rowBytes == static_cast<size_t>(s.pitch)) {
    rowBytes *= static_cast<size_t>(rows);
    rows = 1;
  }
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  // Holds for depth 0xFFFF or colour 0xFFFFFFFF, but not for opaque black 0xFF000000, whose bytes
  // differ.
  if (std::all_of(bytes, bytes + sizeof(T), [&](uint8_t b) { return b == bytes[0]; })) {
    for (int y = r.top; y < r.top + rows; ++y) std::memset(s.Row(y) + offset, bytes[0], rowBytes);
    return;
  }
  uint8_t* first = s.Row(r.top) + offset;
  // Both 64 and rowBytes are multiples of the 2 or 4 byte texel, so the pattern ends on a texel
  // boundary and the copies below stay in phase.
  const size_t pattern = std::min(rowBytes, kFillPatternBytes);
  for (size_t i = 0; i < pattern; i += sizeof(T)) std::memcpy(first + i, bytes, sizeof(T));
  // Each pass copies what is already written, so source and destination never overlap. A row of
  // 400 bytes grows 64, 128, 256, and the last step is cut to 144 to end at 400.
  for (size_t done = pattern; done < rowBytes;) {
    const size_t step = std::min(done, rowBytes - done);
    std::memcpy(first + done, first, step);
    done += step;
  }
  for (int y = r.top + 1; y < r.top + rows; ++y) std::memcpy(s.Row(y) + offset, first, rowBytes);
}

void FillColor(SoftSurface& s, const Rect& r, uint32_t color) {
  // The unused byte of X8R8G8B8 is stored as 0xFF, so a clear to 0 writes 0xFF000000. A8R8G8B8
  // keeps the caller's alpha.
  if (s.format == Format::X8R8G8B8) color |= 0xFF000000u;
  FillArea(s, r, color);
}

void FillDepth(SoftSurface& s, const Rect& r, uint16_t depth) { FillArea(s, r, depth); }

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet would give a negative size; collapsing it to zero lets callers
  // pass the result on unchecked. Spans 0 to 10 and 20 to 30 give left 20, right 10, which becomes
  // 20 to 20.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

}  // namespace

void SetPipelineCache(bool enabled) { g_pipelineCache = enabled; }

// Sums the layout's parts: position, diffuse and one texture coordinate pair take 12 + 4 + 8 = 24
// bytes, or 28 with a pre-transformed position. SetFVF refuses a layout of size 0, and
// DrawPrimitiveUP requires a stride of at least this size.
uint32_t VertexSize(uint32_t fvf) {
  const uint32_t position = fvf & (kFvfXyz | kFvfXyzRhw);
  // Exactly one kind of position is required. With both bits set, or neither, the value matches
  // neither constant.
  if (position != kFvfXyz && position != kFvfXyzRhw) return 0;
  if (fvf & ~(kFvfXyz | kFvfXyzRhw | kFvfNormal | kFvfDiffuse | kFvfSpecular | kFvfTex1)) return 0;
  // Normals serve lighting, which only the transformed path does.
  if ((fvf & kFvfNormal) && position == kFvfXyzRhw) return 0;
  uint32_t size = position == kFvfXyzRhw ? 16 : 12;
  if (fvf & kFvfNormal) size += 12;
  if (fvf & kFvfDiffuse) size += 4;
  if (fvf & kFvfSpecular) size += 4;
  if (fvf & kFvfTex1) size += 8;
  return size;
}

SoftDevice::SoftDevice(const PresentParameters& params, PresentSink* focusWindow)
    : registry_(std::make_shared<ResourceRegistry>()), params_(params), focusWindow_(focusWindow) {
  lostFrame_ = FaultFrame("lost");
  resetFailFrame_ = FaultFrame("resetfail");
  // Has to precede SetDefaultStates, which binds the back buffer and derives ZEnable from whether
  // an automatic depth surface exists.
  CreateSwapChain();
  SetDefaultStates();
}

SoftDevice::~SoftDevice() {
  // Bindings hold references of their own, so they are dropped separately from the device's
  // references on its two surfaces.
  UnbindAll();
  SafeRelease(backBuffer_);
  SafeRelease(autoDepth_);
}

// Overwrites backBuffer_ and autoDepth_ without releasing them, so the caller must have let go of
// the old ones first, as Reset does. Both surfaces are created without the registry, so
// ResetBlocked checks them by reference count instead.
bool SoftDevice::CreateSwapChain() {
  const int w = static_cast<int>(params_.backBufferWidth), h = static_cast<int>(params_.backBufferHeight);
  const bool lockable = (params_.flags & kPresentFlagLockableBackBuffer) != 0;
  backBuffer_ = SoftSurface::Create(Format::X8R8G8B8, kUsageRenderTarget, Pool::Default, w, h, lockable, nullptr);
  FillColor(*backBuffer_, Rect{0, 0, w, h}, 0);
  if (params_.enableAutoDepthStencil) {
    autoDepth_ = SoftSurface::Create(Format::D16, kUsageDepthStencil, Pool::Default, w, h, false, nullptr);
    FillDepth(*autoDepth_, Rect{0, 0, w, h}, 0xFFFF);
  }
  // The device window takes precedence over the focus window, the same choice Present makes.
  // Without either, the device still draws but shows nothing.
  PresentSink* sink = params_.deviceWindow ? params_.deviceWindow : focusWindow_;
  if (sink) sink->SetDeviceWindowed(params_.windowed);
  return true;
}

// Runs after CreateSwapChain, both at construction and in Reset. Texture bindings are not touched
// here; UnbindAll clears those.
void SoftDevice::SetDefaultStates() {
  StatesChanged();
  // Defaults are gathered in a zeroed array, so a state not named below becomes 0. They are then
  // stored through WriteRenderState, because SetRenderState may read an entry without the lock.
  uint32_t r[Index(RenderState::Count)] = {};
  r[Index(RenderState::ZEnable)] = autoDepth_ ? 1 : 0;
  r[Index(RenderState::FillMode)] = kFillSolid;
  r[Index(RenderState::ShadeMode)] = kShadeGouraud;
  r[Index(RenderState::ZWriteEnable)] = 1;
  r[Index(RenderState::LastPixel)] = 1;
  r[Index(RenderState::SrcBlend)] = Index(Blend::One);
  r[Index(RenderState::DestBlend)] = Index(Blend::Zero);
  r[Index(RenderState::CullMode)] = Index(Cull::Ccw);
  r[Index(RenderState::ZFunc)] = Index(Cmp::LessEqual);
  r[Index(RenderState::AlphaFunc)] = Index(Cmp::Always);
  r[Index(RenderState::FogTableMode)] = Index(FogMode::None);
  // Float states are stored as their bit patterns in the uint32_t array; BuildPipeline turns them
  // back with BitsFloat.
  r[Index(RenderState::FogStart)] = FloatBits(0.0f);
  r[Index(RenderState::FogEnd)] = FloatBits(1.0f);
  r[Index(RenderState::FogDensity)] = FloatBits(1.0f);
  r[Index(RenderState::TextureFactor)] = 0xFFFFFFFFu;
  r[Index(RenderState::Clipping)] = 1;
  r[Index(RenderState::Lighting)] = 1;
  r[Index(RenderState::FogVertexMode)] = Index(FogMode::None);
  r[Index(RenderState::ColorVertex)] = 1;
  r[Index(RenderState::LocalViewer)] = 1;
  r[Index(RenderState::DiffuseMaterialSource)] = Index(MaterialSource::Color1);
  r[Index(RenderState::SpecularMaterialSource)] = Index(MaterialSource::Color2);
  r[Index(RenderState::AmbientMaterialSource)] = Index(MaterialSource::Material);
  r[Index(RenderState::EmissiveMaterialSource)] = Index(MaterialSource::Material);
  r[Index(RenderState::ColorWriteEnable)] = 0xF;
  r[Index(RenderState::BlendOp)] = Index(BlendOp::Add);
  for (uint32_t i = 0; i < Index(RenderState::Count); ++i) WriteRenderState(i, r[i]);

  for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
    uint32_t* t = stageStates_[stage];
    t[Index(TextureStageState::ColorOp)] = Index(stage == 0 ? TextureOp::Modulate : TextureOp::Disable);
    t[Index(TextureStageState::ColorArg1)] = Index(Arg::Texture);
    t[Index(TextureStageState::ColorArg2)] = Index(Arg::Current);
    t[Index(TextureStageState::AlphaOp)] = Index(stage == 0 ? TextureOp::SelectArg1 : TextureOp::Disable);
    t[Index(TextureStageState::AlphaArg1)] = Index(Arg::Texture);
    t[Index(TextureStageState::AlphaArg2)] = Index(Arg::Current);
    t[Index(TextureStageState::TexCoordIndex)] = stage;
  }
  for (auto& s : samplerStates_) {
    s[Index(SamplerState::AddressU)] = Index(Address::Wrap);
    s[Index(SamplerState::AddressV)] = Index(Address::Wrap);
    s[Index(SamplerState::AddressW)] = Index(Address::Wrap);
    s[Index(SamplerState::BorderColor)] = 0;
    s[Index(SamplerState::MagFilter)] = Index(Filter::Point);
    s[Index(SamplerState::MinFilter)] = Index(Filter::Point);
    s[Index(SamplerState::MipFilter)] = Index(Filter::None);
  }
  MatrixIdentity(&world_);
  MatrixIdentity(&view_);
  MatrixIdentity(&projection_);
  // Clearing the flags is enough to forget the lights: GetLight refuses a slot that is not set,
  // and DrawTransformed skips it.
  for (int i = 0; i < kMaxLights; ++i) {
    lightSet_[i] = false;
    lightEnabled_[i] = false;
  }
  material_ = Material{};
  fvf_ = 0;
  vertexSize_ = 0;
  inScene_ = false;

  // The binding takes its own reference before the old target is released, so the surface survives
  // even if both are the same.
  backBuffer_->AddRef();
  SafeRelease(renderTarget_);
  renderTarget_ = backBuffer_;
  SafeRelease(depth_);
  depth_ = autoDepth_;
  if (depth_) depth_->AddRef();
  viewport_ =
      Viewport{0, 0, static_cast<uint32_t>(backBuffer_->width), static_cast<uint32_t>(backBuffer_->height), 0.0f, 1.0f};
}

// Leaves no render target bound, although Clear, SetViewport and BuildPipeline dereference it.
// SetDefaultStates must follow before the device is used again. The cached pipeline is invalidated
// because it points at surfaces released here.
void SoftDevice::UnbindAll() {
  StatesChanged();
  for (Texture*& t : textures_) SafeRelease(t);
  SafeRelease(renderTarget_);
  SafeRelease(depth_);
}

// Advances the simulated loss; the caller holds the lock. Only TestCooperativeLevel, Reset and
// Present call it, so clears and draws in between go by the state last found.
void SoftDevice::UpdateLoss() {
  const int frame = CurrentFrame();
  // A negative lostFrame_ turns the simulation off, and lostUsed_ makes the loss happen once, so a
  // later successful Reset is not undone.
  if (lostFrame_ >= 0 && !lostUsed_ && frame >= lostFrame_) {
    lostUsed_ = true;
    cooperation_ = Cooperation::Lost;
  }
  // The loss lasts for a while before a reset is accepted: with lostFrame_ 100, frames 100 and 101
  // report Lost and frame 102 onwards NotReset. If the first call comes at frame 105, both steps
  // happen in that one call.
  if (cooperation_ == Cooperation::Lost && frame > lostFrame_ + 1) cooperation_ = Cooperation::NotReset;
}

// Polling this is enough to move a lost device on to NotReset, the point from which Reset gets
// past its first check.
HResult SoftDevice::TestCooperativeLevel() {
  std::lock_guard lock(mutex_);
  UpdateLoss();
  switch (cooperation_) {
    case Cooperation::Lost:
      return kErrDeviceLost;
    case Cooperation::NotReset:
      return kErrDeviceNotReset;
    case Cooperation::Ok:
      break;
  }
  return kOk;
}

// True while someone outside the device still holds something a reset would have to destroy. The
// caller holds the device lock; the registry has its own mutex, held only for the look at its
// list.
bool SoftDevice::ResetBlocked() const {
  {
    std::lock_guard lock(registry_->mutex);
    if (!registry_->defaultPool.empty()) return true;
  }
  if (!helpersHolding_.empty()) return true;
  // The expected count is the device's own reference plus one if the back buffer is also the
  // render target, so 2 in the usual case. A third, such as one obtained from GetBackBuffer and
  // not released, blocks the reset.
  const uint32_t backBufferRefs = 1 + (renderTarget_ == backBuffer_ ? 1 : 0);
  if (backBuffer_->references() > backBufferRefs) return true;
  if (autoDepth_ && autoDepth_->references() > 1u + (depth_ == autoDepth_ ? 1 : 0)) return true;
  return false;
}

// Everything that can refuse is checked before anything is released, so a failed call leaves
// surfaces, bindings and states as they were. Apart from a null argument, a failure also leaves
// the device unable to draw until a later Reset succeeds.
HResult SoftDevice::Reset(PresentParameters* params) {
  std::lock_guard lock(mutex_);
  if (!params) return kErrInvalidCall;
  UpdateLoss();
  if (cooperation_ == Cooperation::Lost) return kErrDeviceLost;
  // Simulates one failed reset, on the first attempt after resetFailFrame_; the next attempt goes
  // through the ordinary checks.
  if (resetFailFrame_ >= 0 && !resetFailUsed_ && CurrentFrame() > resetFailFrame_) {
    resetFailUsed_ = true;
    cooperation_ = Cooperation::NotReset;
    return kErrInvalidCall;
  }
  if (params->multiSampleType != 0 || params->backBufferCount > 1 ||
      (params->enableAutoDepthStencil && params->autoDepthStencilFormat != Format::D16) ||
      params->backBufferWidth > kMaxTextureSize || params->backBufferHeight > kMaxTextureSize || ResetBlocked()) {
    cooperation_ = Cooperation::NotReset;
    return kErrInvalidCall;
  }
  // Zero means keep the current size. The values are filled into the caller's structure, so it
  // reports what was actually used, and they must be in place before params_ is replaced.
  if (params->backBufferWidth == 0) params->backBufferWidth = params_.backBufferWidth;
  if (params->backBufferHeight == 0) params->backBufferHeight = params_.backBufferHeight;
  if (params->backBufferCount == 0) params->backBufferCount = 1;
  // Bindings go first, then the device's own references, and only then are new surfaces created
  // over the cleared pointers.
  UnbindAll();
  SafeRelease(backBuffer_);
  SafeRelease(autoDepth_);
  params_ = *params;
  CreateSwapChain();
  SetDefaultStates();
  cooperation_ = Cooperation::Ok;
  return kOk;
}

// Both Lost and NotReset are answered with kErrDeviceLost here; TestCooperativeLevel tells them
// apart.
HResult SoftDevice::Present() {
  PresentSink* sink = nullptr;
  bool waits = false;
  {
    std::lock_guard lock(mutex_);
    UpdateLoss();
    if (cooperation_ != Cooperation::Ok) return kErrDeviceLost;
    sink = params_.deviceWindow ? params_.deviceWindow : focusWindow_;
    if (!sink) return kOk;
    // Called under the lock because the sink is given a pointer straight into the back buffer,
    // which another thread's draw or Reset could otherwise change meanwhile.
    sink->PresentFrame(reinterpret_cast<const uint32_t*>(backBuffer_->bytes.data()), backBuffer_->width,
                       backBuffer_->height, backBuffer_->pitch);
    waits = params_.presentationInterval != kPresentIntervalImmediate;
  }
  // The wait happens after the lock is released, so other threads can use the device for the rest
  // of the refresh. That is why sink and waits are copied out of params_ first.
  if (waits) sink->WaitForRefresh();
  return kOk;
}

HResult SoftDevice::BeginScene() {
  std::lock_guard lock(mutex_);
  if (inScene_) return kErrInvalidCall;
  inScene_ = true;
  return kOk;
}

HResult SoftDevice::EndScene() {
  std::lock_guard lock(mutex_);
  if (!inScene_) return kErrInvalidCall;
  inScene_ = false;
  return kOk;
}

HResult SoftDevice::Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t color, float z, uint32_t) {
  std::lock_guard lock(mutex_);
  // Arguments are checked before the loss, so a bad call fails the same way on a lost device.
  // Stencil is refused outright, as the depth format is D16.
  if ((flags & kClearStencil) || ((flags & kClearZBuffer) && !depth_) || (rectCount > 0 && !rects) || z < 0 || z > 1)
    return kErrInvalidCall;
  if (cooperation_ != Cooperation::Ok) return kOk;
  const Rect view{static_cast<int>(viewport_.x), static_cast<int>(viewport_.y),
                  static_cast<int>(viewport_.x + viewport_.width), static_cast<int>(viewport_.y + viewport_.height)};
  const uint16_t depth = static_cast<uint16_t>(QuantizeDepth(z));
  // Each surface is clipped on its own, since the depth surface may be smaller than the target the
  // viewport was checked against.
  auto clear = [&](const Rect& area) {
    if (flags & kClearTarget)
      FillColor(*renderTarget_, Intersect(area, Rect{0, 0, renderTarget_->width, renderTarget_->height}), color);
    if (flags & kClearZBuffer) FillDepth(*depth_, Intersect(area, Rect{0, 0, depth_->width, depth_->height}), depth);
  };
  if (rectCount == 0) {
    // Without rectangles the viewport is cleared, not the whole target. Given rectangles are cut
    // to it too: with a viewport from x 100 to 300, a rectangle from 0 to 150 clears 100 to 150.
    clear(view);
  } else {
    for (uint32_t i = 0; i < rectCount; ++i) clear(Intersect(rects[i], view));
  }
  return kOk;
}

HResult SoftDevice::SetRenderState(RenderState state, uint32_t value) {
  if (Index(state) >= Index(RenderState::Count)) return kErrInvalidCall;
  // Setting the value a state holds changes nothing, which needs no lock to see; the sprites set
  // their blend factors before every draw.
  if (std::atomic_ref(renderStates_[Index(state)]).load(std::memory_order_acquire) == value) return kOk;
  ChangeRenderState(Index(state), value);
  return kOk;
}

void SoftDevice::ChangeRenderState(uint32_t index, uint32_t value) {
  std::lock_guard lock(mutex_);
  // Compared again under the lock, because another thread may have stored the same value since the
  // unlocked look; the cached pipeline then stays valid.
  if (renderStates_[index] == value) return;
  StatesChanged();
  WriteRenderState(index, value);
}

HResult SoftDevice::GetRenderState(RenderState state, uint32_t* value) const {
  std::lock_guard lock(mutex_);
  if (Index(state) >= Index(RenderState::Count) || !value) return kErrInvalidCall;
  *value = renderStates_[Index(state)];
  return kOk;
}

HResult SoftDevice::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
  std::lock_guard lock(mutex_);
  if (stage >= kMaxTextureStages || Index(state) >= Index(TextureStageState::Count)) return kErrInvalidCall;
  // Only a real change drops the cached pipeline, so setting the same value before each draw costs
  // no rebuild.
  if (stageStates_[stage][Index(state)] != value) StatesChanged();
  stageStates_[stage][Index(state)] = value;
  return kOk;
}

HResult SoftDevice::GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* value) const {
  std::lock_guard lock(mutex_);
  if (stage >= kMaxTextureStages || Index(state) >= Index(TextureStageState::Count) || !value) return kErrInvalidCall;
  *value = stageStates_[stage][Index(state)];
  return kOk;
}

HResult SoftDevice::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) {
  std::lock_guard lock(mutex_);
  if (sampler >= kMaxSamplers || Index(state) >= Index(SamplerState::Count)) return kErrInvalidCall;
  if (samplerStates_[sampler][Index(state)] != value) StatesChanged();
  samplerStates_[sampler][Index(state)] = value;
  return kOk;
}

HResult SoftDevice::GetSamplerState(uint32_t sampler, SamplerState state, uint32_t* value) const {
  std::lock_guard lock(mutex_);
  if (sampler >= kMaxSamplers || Index(state) >= Index(SamplerState::Count) || !value) return kErrInvalidCall;
  *value = samplerStates_[sampler][Index(state)];
  return kOk;
}

HResult SoftDevice::SetTexture(uint32_t stage, Texture* texture) {
  std::lock_guard lock(mutex_);
  SoftTexture* soft = texture ? AsSoft(texture) : nullptr;
  if (stage >= kMaxTextureStages || (texture && !soft)) return kErrInvalidCall;
  // The new reference is taken before the old one is dropped; rebinding a texture that only the
  // device keeps alive would otherwise destroy it. This reference also keeps the level behind
  // pipeline_.texture alive.
  if (texture) texture->AddRef();
  SafeRelease(textures_[stage]);
  textures_[stage] = texture;
  // Of the textures the pipeline takes only stage 0's texels: pictures of their own textures
  // drawn in turn keep the rest of it.
  const SoftSurface* texels = soft ? &soft->level0() : nullptr;
  // Patches the cached pipeline instead of invalidating it. If it is already invalid this does no
  // harm, as BuildPipeline reads textures_[0] afresh. The plans belong to the old texels and have
  // to be reset.
  if (stage == 0 && pipeline_.texture != texels) {
    pipeline_.texture = texels;
    rectanglePlans_.Reset();
  }
  return kOk;
}

HResult SoftDevice::GetTexture(uint32_t stage, Texture** texture) const {
  std::lock_guard lock(mutex_);
  if (stage >= kMaxTextureStages || !texture) return kErrInvalidCall;
  *texture = textures_[stage];
  // The caller receives a reference of its own to release. An empty stage yields null and still
  // succeeds.
  if (*texture) (*texture)->AddRef();
  return kOk;
}

HResult SoftDevice::SetTransform(TransformState state, const Matrix& matrix) {
  std::lock_guard lock(mutex_);
  // BuildPipeline reads the projection matrix to choose the fog depth, so a kept pipeline could be
  // wrong after a change. The matrices themselves are copied anew by each transformed draw.
  StatesChanged();
  switch (state) {
    case TransformState::World:
      world_ = matrix;
      return kOk;
    case TransformState::View:
      view_ = matrix;
      return kOk;
    case TransformState::Projection:
      projection_ = matrix;
      return kOk;
  }
  return kErrInvalidCall;
}

HResult SoftDevice::GetTransform(TransformState state, Matrix* matrix) const {
  std::lock_guard lock(mutex_);
  if (!matrix) return kErrInvalidCall;
  switch (state) {
    case TransformState::World:
      *matrix = world_;
      return kOk;
    case TransformState::View:
      *matrix = view_;
      return kOk;
    case TransformState::Projection:
      *matrix = projection_;
      return kOk;
  }
  return kErrInvalidCall;
}

HResult SoftDevice::SetViewport(const Viewport& viewport) {
  std::lock_guard lock(mutex_);
  // Sums are taken in 64 bits so that x 0xFFFFFFFF plus width 2 cannot wrap to 1 and pass. The
  // depth test is written as a negated condition so that a NaN is refused as well.
  if (viewport.width == 0 || viewport.height == 0 ||
      static_cast<uint64_t>(viewport.x) + viewport.width > static_cast<uint64_t>(renderTarget_->width) ||
      static_cast<uint64_t>(viewport.y) + viewport.height > static_cast<uint64_t>(renderTarget_->height) ||
      !(viewport.minZ >= 0 && viewport.maxZ <= 1 && viewport.minZ <= viewport.maxZ))
    return kErrInvalidCall;
  viewport_ = viewport;
  StatesChanged();
  return kOk;
}

HResult SoftDevice::GetViewport(Viewport* viewport) const {
  std::lock_guard lock(mutex_);
  if (!viewport) return kErrInvalidCall;
  *viewport = viewport_;
  return kOk;
}

// The cached pipeline stays valid: lights and material are not part of it, and DrawTransformed
// reads them at each draw.
HResult SoftDevice::SetLight(uint32_t index, const Light& light) {
  std::lock_guard lock(mutex_);
  if (index >= kMaxLights) return kErrInvalidCall;
  lights_[index] = light;
  lightSet_[index] = true;
  return kOk;
}

HResult SoftDevice::GetLight(uint32_t index, Light* light) const {
  std::lock_guard lock(mutex_);
  if (index >= kMaxLights || !light || !lightSet_[index]) return kErrInvalidCall;
  *light = lights_[index];
  return kOk;
}

HResult SoftDevice::LightEnable(uint32_t index, bool enable) {
  std::lock_guard lock(mutex_);
  if (index >= kMaxLights) return kErrInvalidCall;
  // Enabling or disabling a slot that was never set defines it, so GetLight and GetLightEnable
  // succeed on it afterwards, even after a call with enable false.
  if (!lightSet_[index]) {
    // Direct3D's default light: white, directional, along +z.
    Light light;
    light.type = LightType::Directional;
    light.diffuse = {1, 1, 1, 0};
    light.direction = {0, 0, 1};
    lights_[index] = light;
    lightSet_[index] = true;
  }
  lightEnabled_[index] = enable;
  return kOk;
}

HResult SoftDevice::GetLightEnable(uint32_t index, bool* enable) const {
  std::lock_guard lock(mutex_);
  if (index >= kMaxLights || !enable || !lightSet_[index]) return kErrInvalidCall;
  *enable = lightEnabled_[index];
  return kOk;
}

HResult SoftDevice::SetMaterial(const Material& material) {
  std::lock_guard lock(mutex_);
  material_ = material;
  return kOk;
}

HResult SoftDevice::GetMaterial(Material* material) const {
  std::lock_guard lock(mutex_);
  if (!material) return kErrInvalidCall;
  *material = material_;
  return kOk;
}

// A refused layout leaves the previous one in force. The pipeline is not invalidated here, because
// DrawPrimitiveUP itself notices a switch between transformed and screen-space vertices.
HResult SoftDevice::SetFVF(uint32_t fvf) {
  std::lock_guard lock(mutex_);
  const uint32_t size = VertexSize(fvf);
  if (size == 0) return kErrInvalidCall;
  fvf_ = fvf;
  vertexSize_ = size;
  return kOk;
}

HResult SoftDevice::GetFVF(uint32_t* fvf) const {
  std::lock_guard lock(mutex_);
  if (!fvf) return kErrInvalidCall;
  *fvf = fvf_;
  return kOk;
}

// Translates the stored states into what the rasterizer needs, from texture stage and sampler 0
// only. The surfaces are borrowed without a reference, so a change of binding must invalidate or
// patch the result. A newly read state needs a matching StatesChanged in its setter.
PixelPipeline SoftDevice::BuildPipeline(bool transformed) const {
  PixelPipeline p;
  p.target = renderTarget_;
  const Rect clip =
      Intersect(Rect{static_cast<int>(viewport_.x), static_cast<int>(viewport_.y),
                     static_cast<int>(viewport_.x + viewport_.width), static_cast<int>(viewport_.y + viewport_.height)},
                Rect{0, 0, renderTarget_->width, renderTarget_->height});
  // With no depth surface bound, testing and writing are both off whatever the states say.
  const bool zEnable = rs(RenderState::ZEnable) != 0 && depth_;
  p.depth = zEnable ? depth_ : nullptr;
  Rect area = clip;
  // Depth is addressed with the same coordinates as the target, so drawing stops at the smaller of
  // the two. An 800 wide target with a 640 wide depth surface is drawn up to x 640, but across its
  // full width when depth is off.
  if (p.depth) area = Intersect(area, Rect{0, 0, depth_->width, depth_->height});
  p.clipLeft = area.left;
  p.clipTop = area.top;
  p.clipRight = area.right;
  p.clipBottom = area.bottom;
  p.zTest = zEnable;
  p.zWrite = zEnable && rs(RenderState::ZWriteEnable) != 0;
  p.zFunc = static_cast<Cmp>(rs(RenderState::ZFunc));
  p.alphaTest = rs(RenderState::AlphaTestEnable) != 0;
  p.alphaFunc = static_cast<Cmp>(rs(RenderState::AlphaFunc));
  p.alphaRef = rs(RenderState::AlphaRef) & 255;
  p.blend = rs(RenderState::AlphaBlendEnable) != 0;
  p.srcBlend = static_cast<Blend>(rs(RenderState::SrcBlend));
  p.destBlend = static_cast<Blend>(rs(RenderState::DestBlend));
  p.blendOp = static_cast<BlendOp>(rs(RenderState::BlendOp));
  p.cull = static_cast<Cull>(rs(RenderState::CullMode));

  const uint32_t* t = stageStates_[0];
  p.colorOp = static_cast<TextureOp>(t[Index(TextureStageState::ColorOp)]);
  // Only the low four bits select the argument; higher bits are dropped and have no effect.
  p.colorArg1 = static_cast<Arg>(t[Index(TextureStageState::ColorArg1)] & 0xF);
  p.colorArg2 = static_cast<Arg>(t[Index(TextureStageState::ColorArg2)] & 0xF);
  p.alphaOp = static_cast<TextureOp>(t[Index(TextureStageState::AlphaOp)]);
  p.alphaArg1 = static_cast<Arg>(t[Index(TextureStageState::AlphaArg1)] & 0xF);
  p.alphaArg2 = static_cast<Arg>(t[Index(TextureStageState::AlphaArg2)] & 0xF);
  p.textureFactor = rs(RenderState::TextureFactor);
  if (SoftTexture* texture = textures_[0] ? AsSoft(textures_[0]) : nullptr) p.texture = &texture->level0();
  const uint32_t* s = samplerStates_[0];
  p.magFilter = static_cast<Filter>(s[Index(SamplerState::MagFilter)]);
  p.minFilter = static_cast<Filter>(s[Index(SamplerState::MinFilter)]);
  p.addressU = static_cast<Address>(s[Index(SamplerState::AddressU)]);
  p.addressV = static_cast<Address>(s[Index(SamplerState::AddressV)]);
  p.borderColor = s[Index(SamplerState::BorderColor)];

  p.specular = rs(RenderState::SpecularEnable) != 0;
  p.fogMode = static_cast<FogMode>(rs(RenderState::FogTableMode));
  // Table fog takes precedence, and the vertex mode counts only when the table mode is None.
  if (p.fogMode == FogMode::None) p.fogMode = static_cast<FogMode>(rs(RenderState::FogVertexMode));
  // Screen-space vertices get no fog. This is the setting that depends on the kind of vertex, so
  // the cache also remembers pipelineTransformed_.
  p.fog = transformed && rs(RenderState::FogEnable) != 0 && p.fogMode != FogMode::None;
  p.fogStart = BitsFloat(rs(RenderState::FogStart));
  p.fogEnd = BitsFloat(rs(RenderState::FogEnd));
  p.fogDensity = BitsFloat(rs(RenderState::FogDensity));
  p.fogColor = rs(RenderState::FogColor);
  // In a perspective projection this element carries view-space z into w; in an orthographic one
  // it is 0.
  p.fogOnEyeDepth = projection_.m[2][3] != 0;
  return p;
}

HResult SoftDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                    uint32_t stride) {
  std::lock_guard lock(mutex_);
  // vertexSize_ is 0 until SetFVF succeeds, so a draw without a layout fails here. A stride larger
  // than the layout is accepted, one smaller would make vertices overlap.
  if (!inScene_ || !vertices || vertexSize_ == 0 || stride < vertexSize_ || VertexCount(type, primitiveCount) == 0 ||
      primitiveCount > kMaxPrimitives)
    return kErrInvalidCall;
  if (cooperation_ != Cooperation::Ok) return kOk;
  const bool transformed = (fvf_ & kFvfXyz) != 0;
  // A run of draws with unchanged states reuses the pipeline. The plans were made for the old
  // pipeline, so they are reset with it.
  if (!pipelineValid_ || pipelineTransformed_ != transformed || !g_pipelineCache) {
    pipeline_ = BuildPipeline(transformed);
    rectanglePlans_.Reset();
    pipelineValid_ = true;
    pipelineTransformed_ = transformed;
  }
  const uint8_t* data = static_cast<const uint8_t*>(vertices);
  if (transformed)
    DrawTransformed(type, primitiveCount, stride, data);
  else
    DrawScreenVertices(pipeline_, rectanglePlans_, type, primitiveCount, fvf_, stride, data);
  return kOk;
}

void SoftDevice::DrawTransformed(PrimitiveType type, uint32_t primitiveCount, uint32_t stride, const uint8_t* data) {
  VertexInput input;
  input.fvf = fvf_;
  input.stride = stride;
  input.world = world_;
  input.view = view_;
  input.projection = projection_;
  input.viewport = viewport_;
  LightingInput& l = input.lighting;
  l.enabled = rs(RenderState::Lighting) != 0;
  l.ambient = rs(RenderState::Ambient);
  l.colorVertex = rs(RenderState::ColorVertex) != 0;
  l.diffuseSource = static_cast<MaterialSource>(rs(RenderState::DiffuseMaterialSource));
  l.specularSource = static_cast<MaterialSource>(rs(RenderState::SpecularMaterialSource));
  l.ambientSource = static_cast<MaterialSource>(rs(RenderState::AmbientMaterialSource));
  l.emissiveSource = static_cast<MaterialSource>(rs(RenderState::EmissiveMaterialSource));
  l.specular = rs(RenderState::SpecularEnable) != 0;
  l.normalizeNormals = rs(RenderState::NormalizeNormals) != 0;
  l.material = material_;
  int n = 0;
  // Packs the lights in use to the front: if 0 and 3 are enabled, they land in entries 0 and 1.
  // The pointers lead into lights_ and hold only for this draw, during which the caller keeps the
  // lock.
  for (int i = 0; i < kMaxLights; ++i)
    if (lightSet_[i] && lightEnabled_[i]) l.lights[n++] = &lights_[i];
  DrawVertices(input, pipeline_, type, primitiveCount, data);
}

HResult SoftDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t, uint32_t usage, Format format, Pool pool,
                                  Texture** texture) {
  if (!texture) return kErrInvalidCall;
  *texture = nullptr;
  const HResult forced = TextureCreationResultForTest();
  if (Failed(forced)) return forced;
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize || !IsColorFormat(format) ||
      (usage & ~kUsageRenderTarget) != 0)
    return kErrInvalidCall;
  // Render targets are limited to the two 32-bit formats, matching SetRenderTarget and the clear,
  // which writes 4 bytes per texel.
  if ((usage & kUsageRenderTarget) &&
      (pool != Pool::Default || (format != Format::A8R8G8B8 && format != Format::X8R8G8B8)))
    return kErrInvalidCall;
  SoftTexture* created =
      new (std::nothrow) SoftTexture(format, usage, pool, static_cast<int>(width), static_cast<int>(height), registry_);
  if (!created) return kErrOutOfMemory;
  *texture = created;
  return kOk;
}

HResult SoftDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                              uint32_t, bool, Surface** surface) {
  if (!surface) return kErrInvalidCall;
  *surface = nullptr;
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize || format != Format::D16 ||
      multiSample != 0)
    return kErrInvalidCall;
  // Unlike the automatic depth surface, this one is given the registry whose default pool list
  // ResetBlocked examines.
  SoftSurface* created = SoftSurface::Create(Format::D16, kUsageDepthStencil, Pool::Default, static_cast<int>(width),
                                             static_cast<int>(height), false, registry_);
  // Starts at the farthest depth, as the automatic depth surface does, so the first draw with
  // LessEqual passes.
  FillDepth(*created, Rect{0, 0, created->width, created->height}, 0xFFFF);
  *surface = created;
  return kOk;
}

HResult SoftDevice::SetRenderTarget(uint32_t index, Surface* surface) {
  std::lock_guard lock(mutex_);
  SoftSurface* soft = AsSoft(surface);
  if (index != 0 || !soft || !(soft->usage & kUsageRenderTarget) || !IsColorFormat(soft->format) ||
      BytesPerTexel(soft->format) != 4)
    return kErrInvalidCall;
  soft->AddRef();
  SafeRelease(renderTarget_);
  renderTarget_ = soft;
  StatesChanged();
  // Resetting the viewport to the whole new target keeps the rule SetViewport enforces: a viewport
  // set for a larger surface would otherwise reach past this one.
  viewport_ = Viewport{0, 0, static_cast<uint32_t>(soft->width), static_cast<uint32_t>(soft->height), 0.0f, 1.0f};
  return kOk;
}

HResult SoftDevice::GetRenderTarget(uint32_t index, Surface** surface) const {
  std::lock_guard lock(mutex_);
  if (index != 0 || !surface) return kErrInvalidCall;
  renderTarget_->AddRef();
  *surface = renderTarget_;
  return kOk;
}

// Null is allowed and unbinds depth; clears of the depth buffer then fail and drawing goes on
// without a depth test. The size is not compared with the target's, as clears and pipelines clip
// to both.
HResult SoftDevice::SetDepthStencilSurface(Surface* surface) {
  std::lock_guard lock(mutex_);
  SoftSurface* soft = surface ? AsSoft(surface) : nullptr;
  if (surface && (!soft || !soft->IsDepth())) return kErrInvalidCall;
  if (soft) soft->AddRef();
  SafeRelease(depth_);
  depth_ = soft;
  StatesChanged();
  return kOk;
}

HResult SoftDevice::GetDepthStencilSurface(Surface** surface) const {
  std::lock_guard lock(mutex_);
  if (!surface) return kErrInvalidCall;
  *surface = depth_;
  // The output is already null at this point, so a caller that ignores the result still sees that
  // nothing is bound.
  if (!depth_) return kErrNotFound;
  depth_->AddRef();
  return kOk;
}

HResult SoftDevice::GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, Surface** surface) const {
  std::lock_guard lock(mutex_);
  if (swapChain != 0 || index != 0 || type != 0 || !surface) return kErrInvalidCall;
  // The caller has to release this reference before calling Reset, since ResetBlocked counts it.
  backBuffer_->AddRef();
  *surface = backBuffer_;
  return kOk;
}

// Takes no lock, so the caller must hold mutex() and keep it while using the result, whose
// surfaces are borrowed. On false the output is left untouched.
bool SoftDevice::OverlayPipeline(PixelPipeline* pipeline) const {
  if (!inScene_ || cooperation_ != Cooperation::Ok) return false;
  PixelPipeline p = BuildPipeline(false);
  // Starts from a default pipeline and copies only target, depth, clip area and depth states, so
  // the application's texture, alpha test, culling and fog do not leak into the overlay. The
  // device's cached pipeline is not involved.
  PixelPipeline overlay;
  overlay.target = p.target;
  overlay.depth = p.depth;
  overlay.clipLeft = p.clipLeft;
  overlay.clipTop = p.clipTop;
  overlay.clipRight = p.clipRight;
  overlay.clipBottom = p.clipBottom;
  overlay.zTest = p.zTest;
  overlay.zWrite = p.zWrite;
  overlay.zFunc = p.zFunc;
  overlay.blend = true;
  overlay.srcBlend = Blend::SrcAlpha;
  overlay.destBlend = Blend::InvSrcAlpha;
  *pipeline = overlay;
  return true;
}

void SoftDevice::SetHelperHoldsResources(const void* helper, bool holds) {
  std::lock_guard lock(mutex_);
  // The helper's address serves only as a key. Repeated calls with true count once, and a single
  // false clears them.
  if (holds)
    helpersHolding_.insert(helper);
  else
    helpersHolding_.erase(helper);
}

}  // namespace platform
