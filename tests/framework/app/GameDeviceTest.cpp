/*
 * Creates the device of g_App on a headless 800 by 600 window and reads back what creation, reset
 * and window-mode switches leave on it. A parameter table supplies the expected state for each
 * routine, and one test body compares it with the render, texture, sampler, light, transform and
 * viewport getters. The other tests cover refused creation, the cleared frame and render targets.
 * They share g_App, the platform's windows and the environment variables, so SetUp and TearDown
 * must bring these back to a known start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "framework/Log.h"
#include "framework/app/GameApp.h"
#include "framework/app/GamePlaceholders.h"
#include "framework/app/Input.h"
#include "platform/gfx/Gfx.h"
#include "platform/window/Window.h"

namespace {

using platform::RenderState;

class GameDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("VELUNE_HEADLESS", "1", 1);
    // The process keeps its environment between tests, so scripted input or a fault left by
    // another test would otherwise act here too.
    unsetenv("VELUNE_INPUT");
    unsetenv("VELUNE_FAULT");
    platform::ResetWindowsForTest();
    platform::RegisterWindowClass({"device-test", MainWndProc, platform::Cursor::Arrow});
    window_ = platform::CreateWindow("device-test", "device-test", 0, 0, 0, 800, 600);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // Shutdown comes first, while the window still exists. It also runs after tests whose
    // CreateDevice was refused, so it has to cope with having no device.
    g_App.Shutdown();
    g_App.windowed = 0;
    g_App.coverRequest = 0;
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
    // The result code is not checked: index 1 is also asked about in the Creation row, where that
    // light was never set, and the flag starts as false for a call that leaves it alone.
    g_App.device->GetLightEnable(i, &on);
    return on;
  }

  platform::Window* window_ = nullptr;
};

// One column of the fixed-state table: what each routine leaves on the device. A state the routine
// does not set reads Direct3D 9's default, since a successful reset returns every state to it.
struct LightRow {
  float specular;
  platform::ColorValue ambient;
  platform::Vec3 direction;
};

// The toggles and reset fields say what to do after creation; the remaining ones say what must
// then hold. If a row asked for both, the reset would run first.
struct StateColumn {
  const char* name;
  int toggles;  // window-mode switches after creation
  bool reset;   // a device reset after creation
  bool windowed;
  platform::Filter filter;  // sampler 0 MAG and MIN
  uint32_t lighting;
  uint32_t ambient;
  LightRow light0;
  // When false, light1 is not compared and the test expects index 1 to have no light at all.
  bool light1Set;
  LightRow light1;
  platform::FogMode fogMode;
  float fogDensity;
  float fogStart, fogEnd;
  uint32_t fogOn;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StateColumn. Failures then show the row's name in place of its raw bytes.
void PrintTo(const StateColumn& c, std::ostream* os) { *os << c.name; }

constexpr LightRow kNoLight{0, {}, {}};
constexpr LightRow kSwitchLight0{0.2f, {0.6f, 0.6f, 0.8f, 1.0f}, {-1.0f, -0.5f, 0.0f}};
constexpr LightRow kSwitchLight1{0.4f, {0.5f, 0.5f, 0.5f, 1.0f}, {-0.5f, -1.5f, 0.0f}};

// The Reset row has point filtering and a fog range of 0 to 1 because that routine leaves these at
// their defaults. The two switch rows differ only in name, toggles and windowed: going back to the
// window leaves the same lights, fog and filter as going to full screen.
const StateColumn kColumns[] = {
    {"Creation", 0, false, true, platform::Filter::Linear, 1, 0xFF333333u,
     {1.0f, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, -1.0f}}, false, kNoLight, platform::FogMode::Linear, 0.01f,
     200.0f, 300.0f, 0},
    {"Reset", 0, true, true, platform::Filter::Point, 0, 0xFFFFFFFFu,
     {0.2f, {0.3f, 0.3f, 0.3f, 1.0f}, {-1.0f, -1.0f, 0.0f}}, true,
     {0.4f, {0.3f, 0.3f, 0.3f, 1.0f}, {1.0f, 1.0f, 0.0f}}, platform::FogMode::Exp2, 0.009f, 0.0f, 1.0f, 0},
    {"ToFullScreen", 1, false, false, platform::Filter::Linear, 1, 0xFFFFFFFFu, kSwitchLight0, true, kSwitchLight1,
     platform::FogMode::Linear, 0.009f, 200.0f, 300.0f, 1},
    {"BackToTheWindow", 2, false, true, platform::Filter::Linear, 1, 0xFFFFFFFFu, kSwitchLight0, true, kSwitchLight1,
     platform::FogMode::Linear, 0.009f, 200.0f, 300.0f, 1},
};

class GameDeviceStateTest : public GameDeviceTest, public testing::WithParamInterface<StateColumn> {
 protected:
  void ExpectLight(uint32_t index, const LightRow& row) {
    platform::Light l;
    ASSERT_TRUE(platform::Succeeded(g_App.device->GetLight(index, &l)));
    EXPECT_EQ(l.type, platform::LightType::Directional);
    EXPECT_EQ(std::vector<float>({l.diffuse.r, l.diffuse.g, l.diffuse.b, l.diffuse.a}),
              std::vector<float>({1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(std::vector<float>({l.specular.r, l.specular.g, l.specular.b, l.specular.a}),
              std::vector<float>({row.specular, row.specular, row.specular, 1.0f}));
    EXPECT_EQ(std::vector<float>({l.ambient.r, l.ambient.g, l.ambient.b, l.ambient.a}),
              std::vector<float>({row.ambient.r, row.ambient.g, row.ambient.b, row.ambient.a}));
    EXPECT_EQ(std::vector<float>({l.direction.x, l.direction.y, l.direction.z}),
              std::vector<float>({row.direction.x, row.direction.y, row.direction.z}));
  }
  uint32_t Stage(platform::TextureStageState s) {
    uint32_t v = 0;
    EXPECT_TRUE(platform::Succeeded(g_App.device->GetTextureStageState(0, s, &v)));
    return v;
  }
  uint32_t Sampler(platform::SamplerState s) {
    uint32_t v = 0;
    EXPECT_TRUE(platform::Succeeded(g_App.device->GetSamplerState(0, s, &v)));
    return v;
  }
  void ExpectMatrix(platform::TransformState state, const platform::Matrix& expected) {
    platform::Matrix m;
    ASSERT_TRUE(platform::Succeeded(g_App.device->GetTransform(state, &m)));
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], expected.m[r][c], 1e-5f) << r << "," << c;
    }
  }
};

TEST_P(GameDeviceStateTest, TableReadsBack) {
  const StateColumn& col = GetParam();
  ASSERT_TRUE(g_App.CreateDevice(window_, true));
  if (col.reset) g_App.ResetDevice();
  for (int i = 0; i < col.toggles; ++i) ASSERT_TRUE(g_App.ToggleWindowMode());
  EXPECT_EQ(g_App.ready, 1);
  EXPECT_EQ(g_App.windowed, col.windowed ? 1 : 0);
  EXPECT_EQ(platform::IsFullscreen(window_), !col.windowed);
  EXPECT_EQ(g_App.device->TestCooperativeLevel(), platform::kOk);
  // Creation alone asks for no cover; a reset or a switch leaves the request set until a frame
  // draws it. The condition groups as (reset or toggles > 0) ? 1 : 0.
  EXPECT_EQ(g_App.coverRequest, col.reset || col.toggles > 0 ? 1 : 0);

  using platform::RenderState;
  auto u = [](auto e) { return static_cast<uint32_t>(e); };
  EXPECT_EQ(State(RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(State(RenderState::SrcBlend), u(platform::Blend::SrcAlpha));
  EXPECT_EQ(State(RenderState::DestBlend), u(platform::Blend::InvSrcAlpha));
  EXPECT_EQ(State(RenderState::AlphaTestEnable), 0u);
  using platform::TextureStageState;
  EXPECT_EQ(Stage(TextureStageState::ColorOp), u(platform::TextureOp::Modulate));
  EXPECT_EQ(Stage(TextureStageState::ColorArg1), u(platform::Arg::Texture));
  EXPECT_EQ(Stage(TextureStageState::ColorArg2), u(platform::Arg::Diffuse));
  EXPECT_EQ(Stage(TextureStageState::AlphaOp), u(platform::TextureOp::Modulate));
  EXPECT_EQ(Stage(TextureStageState::AlphaArg1), u(platform::Arg::Texture));
  EXPECT_EQ(Stage(TextureStageState::AlphaArg2), u(platform::Arg::Diffuse));
  EXPECT_EQ(Sampler(platform::SamplerState::AddressU), u(platform::Address::Wrap));
  EXPECT_EQ(Sampler(platform::SamplerState::AddressV), u(platform::Address::Wrap));
  EXPECT_EQ(Sampler(platform::SamplerState::MagFilter), u(col.filter));
  EXPECT_EQ(Sampler(platform::SamplerState::MinFilter), u(col.filter));

  // Look-at from (0, 0, -5) to the origin: a move of 5 along z. Perspective of pi/2, aspect 1,
  // 0.1 to 4000: x and y scale 1, z maps 0.1..4000 to 0..1.
  platform::Matrix view;
  // Only the nonzero elements are written here, so a new Matrix has to start out all zero.
  view.m[0][0] = view.m[1][1] = view.m[2][2] = view.m[3][3] = 1.0f;
  // Vectors are rows, so the move sits in the last row: the origin, 5 in front of the eye, gets a
  // view depth of 5.
  view.m[3][2] = 5.0f;
  ExpectMatrix(platform::TransformState::View, view);
  platform::Matrix projection;
  projection.m[0][0] = projection.m[1][1] = 1.0f;
  // The scale is about 1.000025 and the offset below about -0.1000025. Depth 0.1 gives 0, and
  // depth 4000 gives 4000, which the division by w, a copy of z, turns into 1.
  projection.m[2][2] = 4000.0f / (4000.0f - 0.1f);
  projection.m[2][3] = 1.0f;
  projection.m[3][2] = -0.1f * 4000.0f / (4000.0f - 0.1f);
  ExpectMatrix(platform::TransformState::Projection, projection);

  EXPECT_EQ(State(RenderState::Lighting), col.lighting);
  EXPECT_EQ(State(RenderState::Ambient), col.ambient);
  EXPECT_TRUE(LightOn(0));
  ExpectLight(0, col.light0);
  // Light 1 stays off in every row, even where its values were set.
  EXPECT_FALSE(LightOn(1));
  platform::Light unused;
  if (col.light1Set) {
    ExpectLight(1, col.light1);
  } else {
    EXPECT_EQ(g_App.device->GetLight(1, &unused), platform::kErrInvalidCall);  // never set
  }
  EXPECT_EQ(State(RenderState::CullMode), u(platform::Cull::None));
  EXPECT_EQ(State(RenderState::FogTableMode), u(col.fogMode));
  // Float states are stored as their bit pattern in 32 bits, so the value comes back unchanged and
  // can be compared exactly.
  EXPECT_EQ(platform::BitsFloat(State(RenderState::FogDensity)), col.fogDensity);
  EXPECT_EQ(State(RenderState::FogColor), 0xFF002040u);
  EXPECT_EQ(platform::BitsFloat(State(RenderState::FogStart)), col.fogStart);
  EXPECT_EQ(platform::BitsFloat(State(RenderState::FogEnd)), col.fogEnd);
  EXPECT_EQ(State(RenderState::FogEnable), col.fogOn);

  platform::Viewport vp;
  g_App.device->GetViewport(&vp);
  EXPECT_EQ(std::vector<float>({float(vp.x), float(vp.y), float(vp.width), float(vp.height), vp.minZ, vp.maxZ}),
            std::vector<float>({0, 0, 800, 600, 0, 1}));
}

// The row name becomes the end of the test name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EachRoutine, GameDeviceStateTest, testing::ValuesIn(kColumns),
                         [](const testing::TestParamInfo<StateColumn>& info) { return info.param.name; });

TEST_F(GameDeviceTest, DesktopWithoutSixteenOrThirtyTwoBitsRefuses) {
  platform::DisplayMode mode;
  mode.format = platform::Format::P8;
  platform::SetDesktopDisplayMode(mode);
  setenv("VELUNE_MSGBOX", "", 1);
  // Capture starts before CreateDevice, because the message is written to stderr during that call.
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
  back->Release();
  ASSERT_EQ(pixels.size(), 800u * 600u);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF000000u), 800 * 600);
  // The vertex layout of the 2D drawing is current after the frame.
  uint32_t fvf = 0;
  g_App.device->GetFVF(&fvf);
  EXPECT_EQ(fvf, 0x1C4u);
}

// The hook lambda captures nothing, so it records its calls in this namespace-scope vector.
std::vector<std::pair<platform::DeviceType, uint32_t>> g_tries;

TEST_F(GameDeviceTest, FourTriesThenItsMessage) {
  platform::GfxTestHooks hooks;
  hooks.acceptDevice = [](platform::DeviceType type, uint32_t flags) {
    g_tries.emplace_back(type, flags);
    return false;
  };
  platform::SetGfxTestHooks(hooks);
  setenv("VELUNE_MSGBOX", "", 1);
  testing::internal::CaptureStderr();
  bool created = g_App.CreateDevice(window_, true);
  std::string err = testing::internal::GetCapturedStderr();
  unsetenv("VELUNE_MSGBOX");
  platform::SetGfxTestHooks(platform::GfxTestHooks{});
  EXPECT_FALSE(created);
  EXPECT_EQ(err, "messagebox: : DirectXデバイスの作成に失敗しました\n");
  using platform::DeviceType;
  const uint32_t mt = platform::kCreateMultithreaded;
  // Vector equality checks the count and the order as well: hardware before software vertex
  // processing for Hal, then the same pair for Ref.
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
  // Reads the width of the current target: 800 means the back buffer, 64 the texture. The
  // reference from GetRenderTarget is released each time, so repeated calls leave none behind.
  auto targetWidth = [&] {
    platform::Surface* rt = nullptr;
    d->GetRenderTarget(0, &rt);
    platform::SurfaceDesc desc;
    rt->GetDesc(&desc);
    rt->Release();
    return desc.width;
  };
  // Without a depth surface the call changes nothing, so the back buffer stays the target.
  g_App.SetRenderTexture(target, nullptr);
  EXPECT_EQ(targetWidth(), 800u);
  g_App.SetRenderTexture(target, depth);
  EXPECT_EQ(targetWidth(), 64u);
  g_App.RestoreRenderTarget();
  EXPECT_EQ(targetWidth(), 800u);
  // Released only after the back buffer is the target again, and before TearDown shuts the device
  // down.
  target->Release();
  depth->Release();
}

}  // namespace
