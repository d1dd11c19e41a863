#include "framework/ErrorReport.h"
#include "framework/Log.h"
#include "framework/app/DeviceState.h"
#include "framework/app/GameApp.h"
#include "platform/sys/Clock.h"

namespace {

using platform::Blend;
using platform::RenderState;
using platform::SamplerState;
using platform::TextureStageState;

constexpr uint32_t kSdkVersion = 32;
constexpr uint32_t kClearColour = 0xFF000000u;
constexpr uint32_t kFogColour = 0xFF002040u;
constexpr uint32_t kWindowStyle = platform::kWsPopup | platform::kWsVisible | platform::kWsCaption |
                                  platform::kWsSysMenu | platform::kWsMinimizeBox;
constexpr float kPi = 3.14159265358979323846f;

// 16bit/32bit色モード以外でDirectXは動作できません\n画面モードを変更するか、フルスクリーンで起動してください
const char* const kColourModeMessage =
    "\x31\x36\x62\x69\x74\x2f\x33\x32\x62\x69\x74\x90\x46\x83\x82\x81\x5b\x83\x68\x88\xc8\x8a\x4f\x82\xc5\x44\x69\x72"
    "\x65\x63\x74\x58\x82\xcd\x93\xae\x8d\xec\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\n"
    "\x89\xe6\x96\xca\x83\x82\x81\x5b\x83\x68\x82\xf0\x95\xcf\x8d\x58\x82\xb7\x82\xe9\x82\xa9\x81\x41\x83\x74\x83\x8b"
    "\x83\x58\x83\x4e\x83\x8a\x81\x5b\x83\x93\x82\xc5\x8b\x4e\x93\xae\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2";
// DirectXデバイスの作成に失敗しました
const char* const kDeviceFailedMessage =
    "\x44\x69\x72\x65\x63\x74\x58\x83\x66\x83\x6f\x83\x43\x83\x58\x82\xcc\x8d\xec\x90\xac\x82\xc9\x8e\xb8\x94\x73\x82"
    "\xb5\x82\xdc\x82\xb5\x82\xbd";

bool UsableFormat(platform::Format format) {
  return format == platform::Format::X8R8G8B8 || format == platform::Format::R5G6B5;
}

template <typename E>
uint32_t U(E e) {
  return static_cast<uint32_t>(e);
}

platform::Light DirectionalLight(float specular, platform::ColorValue ambient, platform::Vec3 direction) {
  platform::Light light;
  light.type = platform::LightType::Directional;
  light.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  light.specular = {specular, specular, specular, 1.0f};
  light.ambient = ambient;
  light.direction = direction;
  return light;
}

// Blending, stage 0 and (when asked) sampler 0, as all three routines set them.
void SetBlendAndStage(platform::Device* d, bool sampler) {
  d->SetRenderState(RenderState::AlphaBlendEnable, 1);
  d->SetRenderState(RenderState::SrcBlend, U(Blend::SrcAlpha));
  d->SetRenderState(RenderState::DestBlend, U(Blend::InvSrcAlpha));
  d->SetTextureStageState(0, TextureStageState::ColorOp, U(platform::TextureOp::Modulate));
  d->SetTextureStageState(0, TextureStageState::ColorArg1, U(platform::Arg::Texture));
  d->SetTextureStageState(0, TextureStageState::ColorArg2, U(platform::Arg::Diffuse));
  d->SetTextureStageState(0, TextureStageState::AlphaOp, U(platform::TextureOp::Modulate));
  d->SetTextureStageState(0, TextureStageState::AlphaArg1, U(platform::Arg::Texture));
  d->SetTextureStageState(0, TextureStageState::AlphaArg2, U(platform::Arg::Diffuse));
  if (sampler) {
    d->SetSamplerState(0, SamplerState::AddressU, U(platform::Address::Wrap));
    d->SetSamplerState(0, SamplerState::AddressV, U(platform::Address::Wrap));
    d->SetSamplerState(0, SamplerState::MagFilter, U(platform::Filter::Linear));
    d->SetSamplerState(0, SamplerState::MinFilter, U(platform::Filter::Linear));
  }
}

void SetFog(platform::Device* d, platform::FogMode mode, float density, bool range, bool on) {
  d->SetRenderState(RenderState::FogTableMode, U(mode));
  d->SetRenderState(RenderState::FogDensity, platform::FloatBits(density));
  d->SetRenderState(RenderState::FogColor, kFogColour);
  if (range) {
    d->SetRenderState(RenderState::FogStart, platform::FloatBits(200.0f));
    d->SetRenderState(RenderState::FogEnd, platform::FloatBits(300.0f));
  }
  d->SetRenderState(RenderState::FogEnable, on ? 1 : 0);
}

}  // namespace

bool CGameApp::HasDevice() const { return device != nullptr; }

bool CGameApp::CreateDevice(platform::Window* deviceWindow, bool windowedMode) {
  if (!m_Device) m_Device = std::make_unique<CDeviceState>();
  CDeviceState& s = *m_Device;
  s.direct3D = platform::CreateDirect3D(kSdkVersion);
  if (s.direct3D == nullptr) return false;
  if (platform::Failed(s.direct3D->GetAdapterDisplayMode(0, &s.displayMode))) {
    platform::SafeRelease(s.direct3D);
    return false;
  }
  if (!UsableFormat(s.displayMode.format)) {
    platform::MessageBox(nullptr, kColourModeMessage, "", platform::kMbOk);
    platform::SafeRelease(s.direct3D);
    return false;
  }
  windowed = windowedMode ? 1 : 0;
  window = deviceWindow;
  SetupPresentParams();

  struct Try {
    platform::DeviceType type;
    uint32_t flags;
  };
  static constexpr Try kTries[] = {
      {platform::DeviceType::Hal, platform::kCreateHardwareVertexProcessing | platform::kCreateMultithreaded},
      {platform::DeviceType::Hal, platform::kCreateSoftwareVertexProcessing | platform::kCreateMultithreaded},
      {platform::DeviceType::Ref, platform::kCreateHardwareVertexProcessing | platform::kCreateMultithreaded},
      {platform::DeviceType::Ref, platform::kCreateSoftwareVertexProcessing | platform::kCreateMultithreaded},
  };
  for (const Try& t : kTries) {
    if (platform::Succeeded(s.direct3D->CreateDevice(0, t.type, platform::GetPresentSink(window), t.flags,
                                                     &s.presentParams, &device))) {
      break;
    }
    device = nullptr;
  }
  if (device == nullptr) {
    platform::MessageBox(nullptr, kDeviceFailedMessage, "", platform::kMbOk);
    platform::SafeRelease(s.direct3D);
    return false;
  }
  s.savedPresentParams = s.presentParams;

  SetBlendAndStage(device, true);
  device->SetRenderState(RenderState::AlphaTestEnable, 0);
  ready = 1;
  device->SetViewport({0, 0, kScreenWidth, kScreenHeight, 0.0f, 1.0f});
  platform::MatrixLookAtLH(&view, &eye, &target, &up);
  platform::MatrixPerspectiveFovLH(&projection, kPi / 2.0f, 1.0f, 0.1f, 4000.0f);
  platform::MatrixOrthoLH(&orthographic, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight),
                          -3000.0f, 3000.0f);
  device->SetTransform(platform::TransformState::Projection, projection);
  device->SetTransform(platform::TransformState::View, view);
  device->SetRenderState(RenderState::Lighting, 1);
  device->SetRenderState(RenderState::Ambient, 0xFF333333u);
  light = DirectionalLight(1.0f, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, -1.0f});
  device->SetLight(0, light);
  device->LightEnable(0, true);
  device->SetRenderState(RenderState::CullMode, U(platform::Cull::None));
  SetFog(device, platform::FogMode::Linear, 0.01f, true, false);

  lastTime = platform::GetTickMs();
  CreateDeviceResources();
  return true;
}

void CGameApp::SetupPresentParams() {
  platform::PresentParameters& p = m_Device->presentParams;
  p = platform::PresentParameters{};
  p.backBufferWidth = kScreenWidth;
  p.backBufferHeight = kScreenHeight;
  p.backBufferFormat = m_Device->displayMode.format;
  p.backBufferCount = 1;
  p.multiSampleType = 0;
  p.swapEffect = platform::SwapEffect::Discard;
  p.deviceWindow = platform::GetPresentSink(window);
  p.windowed = windowed != 0;
  p.enableAutoDepthStencil = true;
  p.autoDepthStencilFormat = platform::Format::D16;
  p.flags = platform::kPresentFlagLockableBackBuffer;
  p.fullScreenRefreshRate = 0;
  p.presentationInterval = 0;
}

void CGameApp::ResetDevice() {
  if (!ready || device == nullptr) return;
  CDeviceState& s = *m_Device;
  if (platform::Failed(s.direct3D->GetAdapterDisplayMode(0, &s.displayMode))) return;
  RestoreRenderTarget();
  SetupPresentParams();
  ReleaseDeviceResources();
  if (platform::Failed(device->Reset(&s.presentParams))) {
    s.presentParams = s.savedPresentParams;
    if (platform::Failed(device->Reset(&s.presentParams))) return;
  }
  CreateDeviceResources();

  SetBlendAndStage(device, false);
  device->SetTransform(platform::TransformState::Projection, projection);
  device->SetTransform(platform::TransformState::View, view);
  device->SetRenderState(RenderState::Lighting, 0);
  device->SetRenderState(RenderState::Ambient, 0xFFFFFFFFu);
  light = DirectionalLight(0.2f, {0.3f, 0.3f, 0.3f, 1.0f}, {-1.0f, -1.0f, 0.0f});
  device->SetLight(0, light);
  device->LightEnable(0, true);
  light = DirectionalLight(0.4f, {0.3f, 0.3f, 0.3f, 1.0f}, {1.0f, 1.0f, 0.0f});
  device->SetLight(1, light);
  device->LightEnable(1, false);
  device->SetRenderState(RenderState::CullMode, U(platform::Cull::None));
  SetFog(device, platform::FogMode::Exp2, 0.009f, false, false);
  coverRequest = 1;
}

bool CGameApp::ToggleWindowMode() {
  if (device == nullptr) return false;
  CDeviceState& s = *m_Device;
  if (platform::Failed(s.direct3D->GetAdapterDisplayMode(0, &s.displayMode))) return false;
  if (!UsableFormat(s.displayMode.format)) {
    platform::MessageBox(nullptr, kColourModeMessage, "", platform::kMbOk);
    return false;
  }
  SetupPresentParams();
  ReleaseDeviceResources();
  if (windowed) {
    windowed = 0;
    s.presentParams.windowed = false;
    platform::HResult hr = device->Reset(&s.presentParams);
    CheckHR(hr);
    if (platform::Failed(hr)) {
      // The device never went full screen: stay in the window, so the flag, the present
      // parameters and the saved settings all say window. A second failure is left to the
      // next frame's reset.
      windowed = 1;
      SetupPresentParams();
      device->Reset(&s.presentParams);
    }
  } else {
    s.presentParams.deviceWindow = platform::GetPresentSink(window);
    s.presentParams.windowed = true;
    windowed = 1;
    platform::SetWindowStyle(window, kWindowStyle);
    platform::Rect outer = platform::AdjustWindowRect({0, 0, kScreenWidth, kScreenHeight}, kWindowStyle);
    device->Reset(&s.presentParams);
    platform::Rect work = platform::GetWorkArea();
    platform::SetWindowTopmost(window, false);
    platform::MoveWindow(window, work.right / 2 - kScreenWidth / 2, work.bottom / 2 - kScreenHeight / 2,
                         outer.right - outer.left, outer.bottom - outer.top);
    platform::ShowWindow(window, platform::kSwShow);
    platform::UpdateWindow(window);
  }

  SetBlendAndStage(device, true);
  CreateDeviceResources();
  device->SetTransform(platform::TransformState::Projection, projection);
  device->SetTransform(platform::TransformState::View, view);
  device->SetRenderState(RenderState::Lighting, 1);
  device->SetRenderState(RenderState::Ambient, 0xFFFFFFFFu);
  light = DirectionalLight(0.2f, {0.6f, 0.6f, 0.8f, 1.0f}, {-1.0f, -0.5f, 0.0f});
  device->SetLight(0, light);
  device->LightEnable(0, true);
  light = DirectionalLight(0.4f, {0.5f, 0.5f, 0.5f, 1.0f}, {-0.5f, -1.5f, 0.0f});
  device->SetLight(1, light);
  device->LightEnable(1, false);
  device->SetRenderState(RenderState::CullMode, U(platform::Cull::None));
  SetFog(device, platform::FogMode::Linear, 0.009f, true, true);
  ready = 1;
  coverRequest = 1;
  return true;
}

void CGameApp::CreateDeviceResources() {
  ActionGame().CreateDeviceResources();
  Engine().OnResetDevice();
  device->GetRenderTarget(0, &m_Device->backBuffer);
  if (platform::Failed(device->GetDepthStencilSurface(&m_Device->depthSurface))) m_Device->depthSurface = nullptr;
}

void CGameApp::ReleaseDeviceResources() {
  platform::SafeRelease(m_Device->backBuffer);
  platform::SafeRelease(m_Device->depthSurface);
  ActionGame().ReleaseDeviceResources();
  Engine().OnLostDevice();
}

void CGameApp::SetRenderTexture(platform::Texture* texture, platform::Surface* depth) {
  if (texture == nullptr || depth == nullptr) return;
  platform::Surface* level = nullptr;
  if (platform::Failed(texture->GetSurfaceLevel(0, &level))) return;
  device->SetRenderTarget(0, level);
  device->SetDepthStencilSurface(depth);
  level->Release();
}

void CGameApp::RestoreRenderTarget() {
  if (m_Device->backBuffer != nullptr) device->SetRenderTarget(0, m_Device->backBuffer);
  device->SetDepthStencilSurface(m_Device->depthSurface);
}

bool CGameApp::Shutdown() {
  if (!ready) return true;
  ReleaseDeviceResources();
  platform::SafeRelease(device);
  g_Device = nullptr;
  platform::SafeRelease(m_Device->direct3D);
  ready = 0;
  return true;
}

CGameApp::DeviceCheck CGameApp::TestCooperativeLevel() {
  platform::HResult hr = device->TestCooperativeLevel();
  if (hr == platform::kErrDeviceLost) return DeviceCheck::Lost;
  if (hr == platform::kErrDeviceNotReset) return DeviceCheck::NeedsReset;
  return DeviceCheck::Ready;
}

bool CGameApp::BeginFrameScene() {
  device->SetSamplerState(0, SamplerState::MagFilter, U(platform::Filter::Linear));
  device->SetSamplerState(0, SamplerState::MinFilter, U(platform::Filter::Linear));
  device->SetSamplerState(0, SamplerState::AddressU, U(platform::Address::Wrap));
  device->SetSamplerState(0, SamplerState::AddressV, U(platform::Address::Wrap));
  device->SetRenderState(RenderState::SrcBlend, U(Blend::SrcAlpha));
  device->SetRenderState(RenderState::DestBlend, U(Blend::InvSrcAlpha));
  device->SetViewport({0, 0, kScreenWidth, kScreenHeight, 0.0f, 1.0f});
  device->BeginScene();
  return platform::Succeeded(
      device->Clear(0, nullptr, platform::kClearTarget | platform::kClearZBuffer, kClearColour, 1.0f, 0));
}

void CGameApp::PrepareDraw() {
  device->SetVertexShader(nullptr);
  device->SetFVF(platform::kFvfScreenVertex);
}

void CGameApp::EndFrameScene() {
  device->EndScene();
  PrepareDraw();
  RestoreRenderTarget();
}

bool CGameApp::PresentFrame() { return platform::Succeeded(device->Present()); }

void CGameApp::SetNoVertexShader() { device->SetVertexShader(nullptr); }
