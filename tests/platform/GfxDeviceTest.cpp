// The device's life: creation with its fallbacks, default states, resources, loss and reset.
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/gfx/Gfx.h"
#include "platform/sys/RunControl.h"
#include "tests/platform/GfxFixture.h"

namespace velune_test {
namespace {

using namespace platform;

// Render and stage states travel as plain 32-bit values, so the scoped enums are cast before they
// are compared or listed beside numbers and float bits.
template <typename E>
uint32_t U(E e) {
  return static_cast<uint32_t>(e);
}

// Reads a device that no test has touched yet. The game sets only the states it needs, so a wrong
// default would show up as wrong drawing far from here.
TEST_F(GfxTest, StartsWithDirect3DDefaultStates) {
  struct Case {
    RenderState state;
    uint32_t value;
  } cases[] = {
      {RenderState::ZEnable, 1},  // an automatic depth buffer was asked for
      {RenderState::ZWriteEnable, 1},
      {RenderState::ZFunc, U(Cmp::LessEqual)},
      {RenderState::AlphaTestEnable, 0},
      {RenderState::AlphaFunc, U(Cmp::Always)},
      {RenderState::AlphaRef, 0},
      {RenderState::AlphaBlendEnable, 0},
      {RenderState::SrcBlend, U(Blend::One)},
      {RenderState::DestBlend, U(Blend::Zero)},
      {RenderState::BlendOp, U(BlendOp::Add)},
      {RenderState::CullMode, U(Cull::Ccw)},
      {RenderState::Lighting, 1},
      {RenderState::Ambient, 0},
      {RenderState::FogEnable, 0},
      {RenderState::FogTableMode, U(FogMode::None)},
      {RenderState::FogStart, FloatBits(0.0f)},
      {RenderState::FogEnd, FloatBits(1.0f)},
      {RenderState::FogDensity, FloatBits(1.0f)},
      {RenderState::FogColor, 0},
      {RenderState::SpecularEnable, 0},
      {RenderState::TextureFactor, 0xFFFFFFFFu},
      {RenderState::ColorVertex, 1},
      {RenderState::DiffuseMaterialSource, U(MaterialSource::Color1)},
      {RenderState::AmbientMaterialSource, U(MaterialSource::Material)},
      {RenderState::ColorWriteEnable, 0xF},
  };
  for (const Case& c : cases) {
    // A value no row expects, so a getter that reports kOk without writing its result fails the
    // comparison.
    uint32_t value = 0xDEAD;
    ASSERT_EQ(device->GetRenderState(c.state, &value), kOk);
    EXPECT_EQ(value, c.value) << U(c.state);
  }
  uint32_t value = 0;
  device->GetTextureStageState(0, TextureStageState::ColorOp, &value);
  EXPECT_EQ(value, U(TextureOp::Modulate));
  device->GetTextureStageState(0, TextureStageState::AlphaOp, &value);
  EXPECT_EQ(value, U(TextureOp::SelectArg1));
  device->GetTextureStageState(0, TextureStageState::ColorArg1, &value);
  EXPECT_EQ(value, U(Arg::Texture));
  device->GetTextureStageState(0, TextureStageState::ColorArg2, &value);
  EXPECT_EQ(value, U(Arg::Current));
  // Stage 0 modulates while stage 1 is disabled, so by default a single texture stage takes part
  // in drawing.
  device->GetTextureStageState(1, TextureStageState::ColorOp, &value);
  EXPECT_EQ(value, U(TextureOp::Disable));
  device->GetSamplerState(0, SamplerState::MagFilter, &value);
  EXPECT_EQ(value, U(Filter::Point));
  device->GetSamplerState(0, SamplerState::MinFilter, &value);
  EXPECT_EQ(value, U(Filter::Point));
  device->GetSamplerState(0, SamplerState::AddressU, &value);
  EXPECT_EQ(value, U(Address::Wrap));
  // The viewport starts out covering the whole 800 x 600 back buffer.
  Viewport vp;
  device->GetViewport(&vp);
  EXPECT_EQ(vp.x, 0u);
  EXPECT_EQ(vp.width, 800u);
  EXPECT_EQ(vp.height, 600u);
  EXPECT_EQ(vp.maxZ, 1.0f);
  Matrix m;
  device->GetTransform(TransformState::World, &m);
  EXPECT_EQ(m.m[0][0], 1.0f);
  EXPECT_EQ(m.m[3][0], 0.0f);
  // A null surface reads as 0, which differs from the opaque black of a fresh back buffer, so the
  // two results cannot be confused.
  EXPECT_EQ(ReadSurfacePixel(nullptr, 0, 0), 0u);
  EXPECT_EQ(BackBufferPixel(0, 0), 0xFF000000u);
}

TEST_F(GfxTest, StatesReadBackWhatWasSet) {
  // Float states pass through the 32-bit value bit for bit, which is why the comparison below can
  // be exact.
  ASSERT_EQ(device->SetRenderState(RenderState::FogDensity, FloatBits(0.009f)), kOk);
  uint32_t value = 0;
  device->GetRenderState(RenderState::FogDensity, &value);
  EXPECT_EQ(BitsFloat(value), 0.009f);
  Light light;
  light.type = LightType::Directional;
  light.diffuse = {1, 1, 1, 1};
  light.direction = {0, -1, -1};
  ASSERT_EQ(device->SetLight(0, light), kOk);
  ASSERT_EQ(device->LightEnable(0, true), kOk);
  Light back;
  ASSERT_EQ(device->GetLight(0, &back), kOk);
  EXPECT_EQ(back.direction.z, -1.0f);
  bool enabled = false;
  device->GetLightEnable(0, &enabled);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(device->GetLight(1, &back), kErrInvalidCall);  // never set
  // Count names no state, so it is refused like any other value out of range.
  EXPECT_EQ(device->SetRenderState(RenderState::Count, 0), kErrInvalidCall);
  EXPECT_EQ(device->SetFVF(0x1C4), kOk);
  EXPECT_EQ(device->SetFVF(0x1C2), kOk);
  // This is the two formats accepted above joined together, 0x1C4 | 0x1C2: each position is fine
  // alone, and only the pair is refused.
  EXPECT_EQ(device->SetFVF(0x1C6), kErrInvalidCall);  // two positions
  EXPECT_EQ(device->SetFVF(0x204), kErrInvalidCall);  // two texture sets
}

// Drawing and EndScene are valid only between BeginScene and its EndScene, and scenes do not nest.
// The refused calls in the middle must leave the scene open, since the strip after them still
// draws.
TEST_F(GfxTest, DrawingNeedsAScene) {
  device->SetFVF(kFvfScreenVertex);
  ScreenVertex v[4];
  SpriteQuad(v, 0, 0, 4, 4, 0xFFFFFFFFu);
  EXPECT_EQ(DrawStrip(v), kErrInvalidCall);
  EXPECT_EQ(device->EndScene(), kErrInvalidCall);
  ASSERT_EQ(device->BeginScene(), kOk);
  EXPECT_EQ(device->BeginScene(), kErrInvalidCall);
  EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, 16), kErrInvalidCall);  // stride
  // The stride is right this time, so it is the line list that is refused.
  EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::LineList, 1, v, sizeof(ScreenVertex)), kErrInvalidCall);
  EXPECT_EQ(DrawStrip(v), kOk);
  EXPECT_EQ(device->EndScene(), kOk);
}

TEST_F(GfxTest, LockedTextureRowsFollowThePitch) {
  Texture* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(7, 5, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), kOk);
  LockedRect locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), kOk);
  // Seven texels of 4 bytes with no padding: 7 * 4 = 28.
  EXPECT_EQ(locked.pitch, 28);
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), kErrInvalidCall);  // locked once at a time
  // Each texel holds its own position, row in the high hex digit and column in the low one: x = 6,
  // y = 4 stores 0x46. A wrong pitch or offset in the reads below then shows which texel was hit.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x] = y * 16 + x;
  ASSERT_EQ(texture->UnlockRect(0), kOk);
  EXPECT_EQ(texture->UnlockRect(0), kErrInvalidCall);

  // Left 2, top 1, right 5, bottom 4, with right and bottom exclusive. The pointer starts at texel
  // (2, 1), hence 0x12, while the pitch stays that of the full row. Two rows down and two texels
  // along is (4, 3), the last one inside, hence 0x34.
  const Rect part{2, 1, 5, 4};
  ASSERT_EQ(texture->LockRect(0, &locked, &part, 0), kOk);
  EXPECT_EQ(locked.pitch, 28);
  EXPECT_EQ(*static_cast<uint32_t*>(locked.bits), 0x12u);
  EXPECT_EQ(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + 2 * locked.pitch)[2], 0x34u);
  texture->UnlockRect(0);
  // The right edge at 8 is one past the width of 7; the rectangle is refused, not clipped.
  const Rect outside{5, 0, 8, 1};
  EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), kErrInvalidCall);

  Surface* level = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &level), kOk);
  EXPECT_EQ(ReadSurfacePixel(level, 6, 4), 0x46u);
  SurfaceDesc desc;
  level->GetDesc(&desc);
  EXPECT_EQ(desc.width, 7u);
  EXPECT_EQ(desc.format, Format::A8R8G8B8);
  EXPECT_EQ(desc.pool, Pool::Managed);
  // The surface shares the texture's count: the texture lives while the surface is held.
  EXPECT_EQ(texture->Release(), 1u);
  // This was the last reference, so the texture goes with it. Neither pointer may be used from
  // here on; the loop below gives texture a new object.
  EXPECT_EQ(level->Release(), 0u);

  struct Case {
    Format format;
    int pitch;
  } cases[] = {
      {Format::X8R8G8B8, 64}, {Format::A4R4G4B4, 32}, {Format::R5G6B5, 32}, {Format::A1R5G5B5, 32}, {Format::P8, 16}};
  // With 16 texels a row the pitch gives the texel size: 64 is 4 bytes, 32 is 2 and 16 is 1.
  for (const Case& c : cases) {
    ASSERT_EQ(device->CreateTexture(16, 4, 1, 0, c.format, Pool::Managed, &texture), kOk);
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), kOk);
    EXPECT_EQ(locked.pitch, c.pitch);
    texture->UnlockRect(0);
    texture->Release();
  }
  // Three refusals, each for one reason: a depth format for a texture, a width of zero, and a
  // render target outside the default pool.
  EXPECT_EQ(device->CreateTexture(16, 4, 1, 0, Format::D16, Pool::Managed, &texture), kErrInvalidCall);
  EXPECT_EQ(device->CreateTexture(0, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), kErrInvalidCall);
  EXPECT_EQ(device->CreateTexture(16, 4, 1, kUsageRenderTarget, Format::X8R8G8B8, Pool::Managed, &texture),
            kErrInvalidCall);
}

TEST_F(GfxTest, BackBufferLocksWhenAskedLockable) {
  Surface* bb = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, 0, &bb), kOk);
  device->Clear(0, nullptr, kClearTarget, 0xFF112233u, 1.0f, 0);
  LockedRect locked;
  ASSERT_EQ(bb->LockRect(&locked, nullptr, 0), kOk);
  // 800 pixels of 4 bytes. Index 799 below is therefore the last pixel of the first row, and the
  // mask drops the top byte, which carries no colour.
  EXPECT_EQ(locked.pitch, 3200);
  EXPECT_EQ(static_cast<uint32_t*>(locked.bits)[799] & 0xFFFFFFu, 0x112233u);
  bb->UnlockRect();
  // GetBackBuffer handed out a reference. Keeping it would make a later Reset fail, as the loss
  // test shows.
  bb->Release();
}

// Stands in for the window and notes what Present hands over. It copies the first pixel during the
// call and does not keep the pointer.
class RecordingSink : public PresentSink {
 public:
  void PresentFrame(const uint32_t* xrgb, int w, int h, int pitch) override {
    ++frames;
    width = w;
    height = h;
    pitchBytes = pitch;
    first = xrgb[0];
  }
  void SetDeviceWindowed(bool value) override { windowed = value; }
  int frames = 0, width = 0, height = 0, pitchBytes = 0;
  uint32_t first = 0;
  bool windowed = false;
};

// The sink hears of the windowed mode twice, at creation and at Reset. It starts as false, so the
// first check proves that the device really called it.
TEST_F(GfxTest, PresentHandsTheBackBufferToTheWindow) {
  RecordingSink sink;
  PresentParameters pp = GameParameters();
  pp.deviceWindow = &sink;
  Device* windowed = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, DeviceType::Hal, &sink, kCreateHardwareVertexProcessing, &pp, &windowed), kOk);
  EXPECT_TRUE(sink.windowed);
  windowed->Clear(0, nullptr, kClearTarget, 0xFF0A0B0Cu, 1.0f, 0);
  ASSERT_EQ(windowed->Present(), kOk);
  EXPECT_EQ(sink.frames, 1);
  EXPECT_EQ(sink.width, 800);
  EXPECT_EQ(sink.height, 600);
  EXPECT_EQ(sink.pitchBytes, 3200);
  EXPECT_EQ(sink.first & 0xFFFFFFu, 0x0A0B0Cu);
  pp.windowed = false;
  ASSERT_EQ(windowed->Reset(&pp), kOk);
  EXPECT_FALSE(sink.windowed);
  windowed->Release();
  EXPECT_EQ(device->Present(), kOk);  // no window: nowhere to go, still fine
}

// Another thread draws while the presenting one waits for the display: the device's lock is free.
class WaitingSink : public PresentSink {
 public:
  void PresentFrame(const uint32_t*, int, int, int) override { ++frames; }
  // The clear has to come from a second thread, because a lock that nests would let the presenting
  // thread in anyway. If Present still held the lock here, that clear would wait for it and the
  // join would not return: the test would hang rather than fail.
  void WaitForRefresh() override {
    ++waits;
    std::thread other([this] { clearedMeanwhile = device->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0) == kOk; });
    other.join();
  }
  // Filled in by CreateDevice through its address, before the first Present can lead to
  // WaitForRefresh.
  Device* device = nullptr;
  int frames = 0, waits = 0;
  bool clearedMeanwhile = false;
};

TEST_F(GfxTest, PresentWaitsForTheDisplayUnlessImmediate) {
  // Intervals 0 and 1 both wait once for each Present; only the immediate one skips the wait.
  const struct {
    uint32_t interval;
    int waits;
  } cases[] = {{0, 1}, {1, 1}, {kPresentIntervalImmediate, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    WaitingSink sink;
    PresentParameters pp = GameParameters();
    pp.presentationInterval = c.interval;
    // The multithreaded flag is needed here, since the sink calls the device from another thread.
    ASSERT_EQ(d3d->CreateDevice(0, DeviceType::Hal, &sink, kCreateHardwareVertexProcessing | kCreateMultithreaded, &pp,
                                &sink.device),
              kOk);
    ASSERT_EQ(sink.device->Present(), kOk);
    EXPECT_EQ(sink.frames, 1);
    EXPECT_EQ(sink.waits, c.waits);
    // Without a wait the second thread is not started, so the flag keeps its initial false.
    EXPECT_EQ(sink.clearedMeanwhile, c.waits == 1);
    sink.device->Release();
  }
}

// Hooks for acceptDevice: true lets the creation go on, false makes it fail with kErrNotAvailable.
bool RefuseHardware(DeviceType type, uint32_t) { return type != DeviceType::Hal; }
bool RefuseEverything(DeviceType, uint32_t) { return false; }

// Walks the steps down from a hardware device to the reference one, then the failures of the calls
// around it. The hooks act on the whole process, so each group is cleared before the next check
// that needs normal behaviour.
TEST_F(GfxTest, CreationFallbacksAndFailures) {
  GfxTestHooks hooks;
  hooks.acceptDevice = RefuseHardware;
  SetGfxTestHooks(hooks);
  PresentParameters pp = GameParameters();
  Device* second = nullptr;
  EXPECT_EQ(d3d->CreateDevice(0, DeviceType::Hal, nullptr, kCreateHardwareVertexProcessing | kCreateMultithreaded, &pp,
                              &second),
            kErrNotAvailable);
  // A failed creation leaves the caller's pointer null, so it can be tested or released without a
  // separate flag.
  EXPECT_EQ(second, nullptr);
  ASSERT_EQ(d3d->CreateDevice(0, DeviceType::Ref, nullptr, kCreateSoftwareVertexProcessing | kCreateMultithreaded, &pp,
                              &second),
            kOk);
  second->Release();
  hooks.acceptDevice = RefuseEverything;
  hooks.failDisplayMode = true;
  hooks.failCreateDirect3D = true;
  SetGfxTestHooks(hooks);
  EXPECT_EQ(CreateDirect3D(32), nullptr);
  DisplayMode mode;
  // The fixture's d3d was made before the hooks were set, so it is still there to ask while
  // CreateDirect3D fails.
  EXPECT_EQ(d3d->GetAdapterDisplayMode(0, &mode), kErrNotAvailable);
  SetGfxTestHooks({});
  ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), kOk);
  EXPECT_EQ(mode.format, Format::X8R8G8B8);
  SetDesktopDisplayMode(DisplayMode{1920, 1080, 60, Format::P8});
  d3d->GetAdapterDisplayMode(0, &mode);
  EXPECT_EQ(mode.format, Format::P8);
  EXPECT_EQ(mode.width, 1920u);
  // Puts the default desktop mode back, since it would otherwise carry over into later tests.
  SetDesktopDisplayMode(DisplayMode{});

  // Starts from empty hooks, so that the texture failure is the only one in force.
  hooks = {};
  hooks.createTextureResult = kErrOutOfVideoMemory;
  SetGfxTestHooks(hooks);
  Texture* texture = nullptr;
  EXPECT_EQ(device->CreateTexture(16, 16, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), kErrOutOfVideoMemory);
  EXPECT_EQ(texture, nullptr);
  SetGfxTestHooks({});
  // A colour format cannot serve as the depth buffer. The hooks are cleared by now, so the refusal
  // comes from the parameters.
  pp.autoDepthStencilFormat = Format::A8R8G8B8;
  EXPECT_EQ(d3d->CreateDevice(0, DeviceType::Hal, nullptr, kCreateHardwareVertexProcessing, &pp, &second),
            kErrInvalidCall);
}

// Device loss driven by VELUNE_FAULT, frames counted by the run control.
class GfxLossTest : public GfxTest {
 protected:
  // Replaces the fixture's device with one made while VELUNE_FAULT is set. The variable is removed
  // straight after, so the faults must be taken up during creation. Should the assertion fail, it
  // leaves the function before that line, which is why TearDown removes the variable as well.
  void CreateWithFaults(const std::string& faults) {
    setenv("VELUNE_FAULT", faults.c_str(), 1);
    SafeRelease(device);
    params = GameParameters();
    ASSERT_EQ(d3d->CreateDevice(0, DeviceType::Hal, nullptr, kCreateHardwareVertexProcessing, &params, &device), kOk);
    unsetenv("VELUNE_FAULT");
  }
  void TearDown() override {
    unsetenv("VELUNE_FAULT");
    GfxTest::TearDown();
  }
};

TEST_F(GfxLossTest, LostForTwoFramesThenNeedsAReset) {
  // Two BeginFrame calls lead to frame f. The lost entry stands second in the list, so the one
  // before it must not hide it.
  const int f = CurrentFrame() + 2;
  CreateWithFaults("nosound,lost@" + std::to_string(f));
  // Moved away from its default of 1, so that the check after the reset can tell whether the
  // states were restored.
  device->SetRenderState(RenderState::Lighting, 0);
  EXPECT_EQ(device->TestCooperativeLevel(), kOk);
  BeginFrame();
  EXPECT_EQ(device->TestCooperativeLevel(), kOk);
  BeginFrame();  // frame f
  EXPECT_EQ(device->TestCooperativeLevel(), kErrDeviceLost);
  EXPECT_EQ(device->Present(), kErrDeviceLost);
  PresentParameters pp = GameParameters();
  // A reset is refused for as long as the device is lost; it can work only once the level turns to
  // kErrDeviceNotReset.
  EXPECT_EQ(device->Reset(&pp), kErrDeviceLost);
  // Drawing while lost succeeds and changes nothing.
  device->SetFVF(kFvfScreenVertex);
  device->BeginScene();
  EXPECT_EQ(device->Clear(0, nullptr, kClearTarget, 0xFFFFFFFFu, 1.0f, 0), kOk);
  device->EndScene();
  // Still the black from before the loss, although the clear to white reported success.
  EXPECT_EQ(BackBufferPixel(0, 0), 0xFF000000u);
  BeginFrame();  // f + 1
  EXPECT_EQ(device->TestCooperativeLevel(), kErrDeviceLost);
  BeginFrame();  // f + 2
  // The loss covers frames f and f + 1. From here the device waits for a reset, and further frames
  // alone do not bring it back.
  EXPECT_EQ(device->TestCooperativeLevel(), kErrDeviceNotReset);
  BeginFrame();
  EXPECT_EQ(device->TestCooperativeLevel(), kErrDeviceNotReset);

  // A default-pool object still alive blocks the reset, as in Direct3D.
  Texture* target = nullptr;
  ASSERT_EQ(device->CreateTexture(64, 64, 1, kUsageRenderTarget, Format::X8R8G8B8, Pool::Default, &target), kOk);
  EXPECT_EQ(device->Reset(&pp), kErrInvalidCall);
  // Binding takes a reference of its own, so the Release below does not destroy the target.
  // Setting the stage to null does, and that removes this obstacle to the reset.
  device->SetTexture(0, target);
  target->Release();  // still bound: still alive
  EXPECT_EQ(device->Reset(&pp), kErrInvalidCall);
  device->SetTexture(0, nullptr);
  // So does a kept reference to the back buffer.
  Surface* bb = nullptr;
  device->GetBackBuffer(0, 0, 0, &bb);
  EXPECT_EQ(device->Reset(&pp), kErrInvalidCall);
  bb->Release();
  // The refused resets have changed nothing: the device can still be reset once the last obstacle
  // is gone.
  EXPECT_EQ(device->TestCooperativeLevel(), kErrDeviceNotReset);

  // Created before the reset, and in the managed pool, so unlike the render target it does not
  // block it.
  Texture* managed = MakeTexture(1, 1, {0xFF123456u});
  ASSERT_EQ(device->Reset(&pp), kOk);
  EXPECT_EQ(device->TestCooperativeLevel(), kOk);
  EXPECT_EQ(device->Present(), kOk);
  uint32_t lighting = 0;
  device->GetRenderState(RenderState::Lighting, &lighting);
  EXPECT_EQ(lighting, 1u);  // states back to their defaults
  Surface* level = nullptr;
  managed->GetSurfaceLevel(0, &level);
  EXPECT_EQ(ReadSurfacePixel(level, 0, 0), 0xFF123456u);  // managed textures survive
  level->Release();
  managed->Release();
  // One more frame shows that the fault does not fire again after the reset.
  BeginFrame();
  EXPECT_EQ(device->TestCooperativeLevel(), kOk);  // once only
}

// The fault waits for the first Reset in a frame later than f. That one fails and leaves the
// device needing a reset, with Present reporting it lost; the next Reset, in the same frame,
// succeeds.
TEST_F(GfxLossTest, ResetFailsOnceAfterTheFaultFrame) {
  const int f = CurrentFrame() + 1;
  CreateWithFaults("resetfail@" + std::to_string(f));
  PresentParameters pp = GameParameters();
  BeginFrame();  // frame f: not after it
  ASSERT_EQ(device->Reset(&pp), kOk);
  BeginFrame();
  EXPECT_EQ(device->Reset(&pp), kErrInvalidCall);
  EXPECT_EQ(device->TestCooperativeLevel(), kErrDeviceNotReset);
  EXPECT_EQ(device->Present(), kErrDeviceLost);
  EXPECT_EQ(device->Reset(&pp), kOk);
  EXPECT_EQ(device->TestCooperativeLevel(), kOk);
}

}  // namespace
}  // namespace velune_test
