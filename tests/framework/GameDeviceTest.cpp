/*
 * Creates the game's device on a test window and reads back the state that start-up, reset and
 * window-mode switches leave on it. The fixture makes an 800 by 600 window for each test, and the
 * tests work through the global g_App, so the tear-down has to return that object and the platform
 * layer to a known condition. Other tests cover a refused desktop format, the order of device
 * attempts, a cleared frame and drawing into a texture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "framework/GameApp.h"
#include "framework/GamePlaceholders.h"
#include "framework/Input.h"
#include "framework/Log.h"
#include "platform/gfx/Gfx.h"
#include "platform/window/Window.h"

namespace {

using platform::RenderState;

class GameDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("VELUNE_HEADLESS", "1", 1);
    // Both variables are removed so that values inherited from the shell cannot influence a test.
    unsetenv("VELUNE_INPUT");
    unsetenv("VELUNE_FAULT");
    platform::ResetWindowsForTest();
    platform::RegisterWindowClass({"device-test", MainWndProc, platform::Cursor::Arrow});
    window_ = platform::CreateWindow("device-test", "device-test", 0, 0, 0, 800, 600);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // Shut down first, while the window that the device was created on still exists;
    // ResetWindowsForTest comes last.
    g_App.Shutdown();
    g_App.windowed = 0;
    g_App.coverRequest = 0;
    // Undoes the P8 desktop of one test, which would make CreateDevice fail in the next.
    platform::SetDesktopDisplayMode(platform::DisplayMode{});
    platform::ResetWindowsForTest();
  }

  uint32_t State(RenderState s) {
    uint32_t v = 0;
    EXPECT_TRUE(platform::Succeeded(g_App.device->GetRenderState(s, &v)));
    return v;
  }
  platform::Light Light(uint32_t i) {
    platform::Light l;
    g_App.device->GetLight(i, &l);
    return l;
  }
  bool LightOn(uint32_t i) {
    bool on = false;
    g_App.device->GetLightEnable(i, &on);
    return on;
  }

  platform::Window* window_ = nullptr;
};

TEST_F(GameDeviceTest, StartUpStates) {
  ASSERT_TRUE(g_App.CreateDevice(window_, true));
  EXPECT_EQ(g_App.windowed, 1);
  EXPECT_EQ(g_App.ready, 1);
  EXPECT_EQ(State(RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(State(RenderState::SrcBlend), static_cast<uint32_t>(platform::Blend::SrcAlpha));
  EXPECT_EQ(State(RenderState::DestBlend), static_cast<uint32_t>(platform::Blend::InvSrcAlpha));
  EXPECT_EQ(State(RenderState::AlphaTestEnable), 0u);
  EXPECT_EQ(State(RenderState::Lighting), 1u);
  EXPECT_EQ(State(RenderState::Ambient), 0xFF333333u);
  EXPECT_EQ(State(RenderState::CullMode), static_cast<uint32_t>(platform::Cull::None));
  EXPECT_EQ(State(RenderState::FogTableMode), static_cast<uint32_t>(platform::FogMode::Linear));
  EXPECT_EQ(State(RenderState::FogEnable), 0u);
  // Render states are 32-bit integers; the fog floats are stored by their bit pattern and have to
  // be converted back before comparing.
  EXPECT_EQ(platform::BitsFloat(State(RenderState::FogDensity)), 0.01f);
  EXPECT_EQ(platform::BitsFloat(State(RenderState::FogStart)), 200.0f);
  EXPECT_EQ(platform::BitsFloat(State(RenderState::FogEnd)), 300.0f);
  EXPECT_EQ(State(RenderState::FogColor), 0xFF002040u);
  EXPECT_TRUE(LightOn(0));
  EXPECT_EQ(Light(0).specular.r, 1.0f);
  EXPECT_EQ(Light(0).direction.z, -1.0f);
  uint32_t op = 0;
  g_App.device->GetTextureStageState(0, platform::TextureStageState::AlphaOp, &op);
  EXPECT_EQ(op, static_cast<uint32_t>(platform::TextureOp::Modulate));
  uint32_t filter = 0;
  g_App.device->GetSamplerState(0, platform::SamplerState::MinFilter, &filter);
  EXPECT_EQ(filter, static_cast<uint32_t>(platform::Filter::Linear));
}

TEST_F(GameDeviceTest, ResetStates) {
  ASSERT_TRUE(g_App.CreateDevice(window_, true));
  g_App.ResetDevice();
  EXPECT_EQ(g_App.coverRequest, 1);
  EXPECT_EQ(State(RenderState::Lighting), 0u);
  EXPECT_EQ(State(RenderState::Ambient), 0xFFFFFFFFu);
  EXPECT_EQ(State(RenderState::FogTableMode), static_cast<uint32_t>(platform::FogMode::Exp2));
  EXPECT_EQ(State(RenderState::FogEnable), 0u);
  EXPECT_EQ(platform::BitsFloat(State(RenderState::FogDensity)), 0.009f);
  EXPECT_TRUE(LightOn(0));
  // Reset fills in light 1 but leaves it off, so its values can be checked although it is not
  // enabled.
  EXPECT_FALSE(LightOn(1));
  EXPECT_EQ(Light(1).specular.r, 0.4f);
  EXPECT_EQ(Light(0).direction.x, -1.0f);
}

TEST_F(GameDeviceTest, SwitchStatesAndBackToTheWindow) {
  ASSERT_TRUE(g_App.CreateDevice(window_, true));
  // windowed goes 1, 0, 1 over the two toggles. The states are read after the first one, so they
  // show the full-screen setup, which differs from start-up, for instance in having fog enabled.
  ASSERT_TRUE(g_App.ToggleWindowMode());
  EXPECT_EQ(g_App.windowed, 0);
  EXPECT_TRUE(platform::IsFullscreen(window_));
  EXPECT_EQ(State(RenderState::Lighting), 1u);
  EXPECT_EQ(State(RenderState::FogEnable), 1u);
  EXPECT_EQ(State(RenderState::FogTableMode), static_cast<uint32_t>(platform::FogMode::Linear));
  EXPECT_EQ(Light(0).ambient.b, 0.8f);
  EXPECT_EQ(Light(1).direction.y, -1.5f);
  ASSERT_TRUE(g_App.ToggleWindowMode());
  EXPECT_EQ(g_App.windowed, 1);
  EXPECT_FALSE(platform::IsFullscreen(window_));
}

TEST_F(GameDeviceTest, DesktopWithoutSixteenOrThirtyTwoBitsRefuses) {
  platform::DisplayMode mode;
  mode.format = platform::Format::P8;
  platform::SetDesktopDisplayMode(mode);
  // With this set, the box text arrives on stderr, where the test reads it; it is unset again
  // before the text is checked.
  setenv("VELUNE_MSGBOX", "", 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(g_App.CreateDevice(window_, true));
  std::string err = testing::internal::GetCapturedStderr();
  unsetenv("VELUNE_MSGBOX");
  EXPECT_EQ(err, "messagebox: : 16bit/32bit色モード以外でDirectXは動作できません\n"
                 "画面モードを変更するか、フルスクリーンで起動してください\n");
}

TEST_F(GameDeviceTest, FrameClearsToOpaqueBlackAndPresentsIt) {
  ASSERT_TRUE(g_App.CreateDevice(window_, true));
  platform::ShowWindow(window_, platform::kSwShow);
  g_App.Tick();
  platform::Surface* back = nullptr;
  ASSERT_TRUE(platform::Succeeded(g_App.device->GetBackBuffer(0, 0, 0, &back)));
  std::vector<uint32_t> pixels = platform::ReadSurfacePixels(back);
  // The reference from GetBackBuffer is given back as soon as the pixels have been read out.
  back->Release();
  ASSERT_EQ(pixels.size(), 800u * 600u);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF000000u), 800 * 600);
  // The vertex layout of the 2D drawing is current after the frame.
  uint32_t fvf = 0;
  g_App.device->GetFVF(&fvf);
  EXPECT_EQ(fvf, 0x1C4u);
}

// The hook below captures nothing and records each attempt here, in order.
std::vector<std::pair<platform::DeviceType, uint32_t>> g_tries;

TEST_F(GameDeviceTest, FourTriesThenItsMessage) {
  platform::GfxTestHooks hooks;
  hooks.acceptDevice = [](platform::DeviceType type, uint32_t flags) {
    g_tries.emplace_back(type, flags);
    // Refusing every device drives CreateDevice through all of its fallbacks to the final message.
    return false;
  };
  platform::SetGfxTestHooks(hooks);
  setenv("VELUNE_MSGBOX", "", 1);
  testing::internal::CaptureStderr();
  bool created = g_App.CreateDevice(window_, true);
  std::string err = testing::internal::GetCapturedStderr();
  unsetenv("VELUNE_MSGBOX");
  // Removed before the first check, so the refusal does not carry over into later tests.
  platform::SetGfxTestHooks(platform::GfxTestHooks{});
  EXPECT_FALSE(created);
  EXPECT_EQ(err, "messagebox: : DirectXデバイスの作成に失敗しました\n");
  using platform::DeviceType;
  const uint32_t mt = platform::kCreateMultithreaded;
  // The device type is the outer choice and vertex processing the inner one: Hal with hardware,
  // Hal with software, then the same pair for Ref.
  EXPECT_EQ(g_tries, (std::vector<std::pair<DeviceType, uint32_t>>{
                         {DeviceType::Hal, platform::kCreateHardwareVertexProcessing | mt},
                         {DeviceType::Hal, platform::kCreateSoftwareVertexProcessing | mt},
                         {DeviceType::Ref, platform::kCreateHardwareVertexProcessing | mt},
                         {DeviceType::Ref, platform::kCreateSoftwareVertexProcessing | mt}}));
}

TEST_F(GameDeviceTest, RenderTextureNeedsBothAndRestoreGoesBack) {
  ASSERT_TRUE(g_App.CreateDevice(window_, true));
  platform::Device* d = g_App.device;
  platform::Texture* target = nullptr;
  ASSERT_TRUE(platform::Succeeded(d->CreateTexture(64, 64, 1, platform::kUsageRenderTarget, platform::Format::A8R8G8B8,
                                                   platform::Pool::Default, &target)));
  platform::Surface* depth = nullptr;
  ASSERT_TRUE(platform::Succeeded(d->CreateDepthStencilSurface(64, 64, platform::Format::D16, 0, 0, true, &depth)));
  // Tells the current target by its width, 800 for the back buffer and 64 for the texture.
  // GetRenderTarget hands out a reference, released once the description is read.
  auto targetWidth = [&] {
    platform::Surface* rt = nullptr;
    d->GetRenderTarget(0, &rt);
    platform::SurfaceDesc desc;
    rt->GetDesc(&desc);
    rt->Release();
    return desc.width;
  };
  // Without a depth surface the call leaves the target as it was, so drawing stays on the back
  // buffer.
  g_App.SetRenderTexture(target, nullptr);
  EXPECT_EQ(targetWidth(), 800u);
  g_App.SetRenderTexture(target, depth);
  EXPECT_EQ(targetWidth(), 64u);
  // Restoring comes before the releases, so the texture is no longer the target when the test
  // gives up its reference.
  g_App.RestoreRenderTarget();
  EXPECT_EQ(targetWidth(), 800u);
  target->Release();
  depth->Release();
}

}  // namespace
