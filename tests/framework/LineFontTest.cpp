/*
 * Draws lines, sprites and fonts on the software device and checks the state they leave behind.
 * The fixture creates a device and opens a scene for each test, and the wrappers under test draw
 * into it. They share g_LastTexture, the record of the texture bound last, which has to agree with
 * what the device really has bound. The pattern table is checked by arithmetic alone, without a
 * device.
 */
#include <gtest/gtest.h>

#include "framework/Font.h"
#include "framework/Line.h"
#include "framework/Sprite.h"
#include "framework/Texture.h"
#include "platform/gfx/Gfx.h"

namespace {

// The software device, headless: 800 x 600 with the automatic depth buffer.
class RealDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d3d = platform::CreateDirect3D(32);
    ASSERT_NE(d3d, nullptr);
    platform::PresentParameters pp;
    pp.backBufferWidth = 800;
    pp.backBufferHeight = 600;
    pp.enableAutoDepthStencil = true;
    ASSERT_EQ(d3d->CreateDevice(0, platform::DeviceType::Hal, nullptr, platform::kCreateHardwareVertexProcessing,
                                &pp, &device),
              platform::kOk);
    ASSERT_EQ(device->SetFVF(platform::kFvfScreenVertex), platform::kOk);
    ASSERT_EQ(device->BeginScene(), platform::kOk);
    // The record is global and could still name a texture of an earlier test's device.
    g_LastTexture = nullptr;
  }
  // The scene is ended before the device goes, and the device is released before the object that
  // created it.
  void TearDown() override {
    device->EndScene();
    g_LastTexture = nullptr;
    platform::SafeRelease(device);
    platform::SafeRelease(d3d);
  }
  // GetTexture hands out an added reference, which is given back at once to leave the count
  // unchanged. The returned pointer is thus only for comparing, not for keeping.
  platform::Texture* Bound() {
    platform::Texture* t = nullptr;
    device->GetTexture(0, &t);
    if (t) t->Release();
    return t;
  }
  platform::Direct3D* d3d = nullptr;
  platform::Device* device = nullptr;
};

TEST_F(RealDeviceTest, LineDrawClearsTheLastBoundTextureSoTheSpriteBindsAgain) {
  CTexture texture;
  ASSERT_TRUE(texture.Create(device, 64, 64, platform::Format::A8R8G8B8));
  CSprite sprite;
  sprite.Setup(0, 0, 8, 8, 0, 0, 1, 1, &texture);
  CLine line;
  ASSERT_TRUE(line.Create(3.0f, 0.5f, device));
  sprite.Draw(device, 0, 0, 8, 8);
  EXPECT_EQ(Bound(), texture.GetTexture());
  const platform::Vec2 points[2] = {{10, 10}, {100, 10}};
  line.Draw(device, points, 2, 0xFFFFFFFF);
  // Drawing a line unbinds the texture. If g_LastTexture still named it, the next sprite would
  // take it as bound and draw without it.
  EXPECT_EQ(Bound(), nullptr);
  EXPECT_EQ(g_LastTexture, nullptr);
  sprite.Draw(device, 0, 0, 8, 8);
  EXPECT_EQ(Bound(), texture.GetTexture());
  line.Release();
  texture.ReleaseInterface();
}

TEST_F(RealDeviceTest, LineScrollWrapsAboveSevenHundred) {
  CLine line;
  ASSERT_TRUE(line.Create(2.0f, 0.5f, device));
  const platform::Vec2 points[2] = {{10, 10}, {100, 10}};
  // The phase is the scroll in whole hundreds: 650 gives 6. Adding 60 makes 710, which is above
  // 700, so 700 is taken off and 10 remains, phase 0.
  line.DrawAnimated(device, points, 2, 0xFFFFFFFF, 650);
  EXPECT_EQ(line.GetScroll(), 650);
  EXPECT_EQ(line.GetPhase(), 6);
  line.DrawAnimated(device, points, 2, 0xFFFFFFFF, 60);
  EXPECT_EQ(line.GetScroll(), 10);
  EXPECT_EQ(line.GetPhase(), 0);
  // 10 + 630 + 60 is exactly 700. The wrap happens only above that, so phase 7 is reached.
  line.DrawAnimated(device, points, 2, 0xFFFFFFFF, 630);
  line.DrawAnimated(device, points, 2, 0xFFFFFFFF, 60);
  EXPECT_EQ(line.GetScroll(), 700);
  EXPECT_EQ(line.GetPhase(), 7);
  EXPECT_EQ(line.GetStyle(), 0);
  line.Release();
  CLine none;
  none.DrawAnimated(device, points, 2, 0xFFFFFFFF, 120);  // no line: the scroll moves, nothing is drawn
  EXPECT_EQ(none.GetScroll(), 120);
}

TEST_F(RealDeviceTest, LineIsCreatedAntialiasedWithItsWidthAndScale) {
  CLine line;
  ASSERT_TRUE(line.Create(3.0f, 0.5f, device));
  platform::Line* l = line.Get();
  EXPECT_FLOAT_EQ(l->GetWidth(), 3.0f);
  EXPECT_TRUE(l->GetAntialias());
  EXPECT_FALSE(l->GetGLLines());
  EXPECT_FLOAT_EQ(l->GetPatternScale(), 0.5f);
  // An odd pattern is planted first, so the solid one found afterwards must have been set by Draw
  // itself.
  l->SetPattern(0x12345678);
  const platform::Vec2 points[2] = {{10, 10}, {100, 10}};
  line.Draw(device, points, 2, 0xFFFFFFFF);
  EXPECT_EQ(l->GetPattern(), 0xFFFFFFFFu) << "style 0 draws solid";
  // A failed Create also lets go of the line held before, so the wrapper ends up empty.
  EXPECT_FALSE(line.Create(3.0f, 0.5f, nullptr));
  EXPECT_EQ(line.Get(), nullptr) << "the old line is released, not leaked";
}

TEST(LinePatternTest, EachPhaseIsTheBaseRotatedLeftByFourBitsAPhase) {
  for (int style = 0; style < kLineStyles; ++style)
    for (int phase = 0; phase < kLinePhases; ++phase) {
      const uint32_t base = kLinePatterns[style][0];
      // Bits pushed out on the left come back on the right: a base of 0xFF000000 would give
      // 0xF000000F at phase 1. Phase 0 is kept apart because shifting a 32-bit value by 32 is
      // undefined.
      const uint32_t rotated = phase == 0 ? base : (base << (4 * phase)) | (base >> (32 - 4 * phase));
      EXPECT_EQ(kLinePatterns[style][phase], rotated) << style << "," << phase;
    }
}

TEST_F(RealDeviceTest, FontDrawsWhenCreatedAndAnswersZeroWithout) {
  CFont none;
  platform::Rect rect{0, 0, 200, 40};
  EXPECT_EQ(none.DrawText("x", &rect, 0xFFFFFFFF, platform::kDtLeft), 0);
  CFont font;
  ASSERT_TRUE(font.Create(device, 24, false, true, "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e"));
  // The text is one two-byte Shift-JIS character; a result above 0 is the height drawn.
  EXPECT_GT(font.DrawText("\x82\xa0", &rect, 0xFFFFFFFF, platform::kDtLeft), 0);
  font.ReleaseInterface();
  EXPECT_EQ(font.Get(), nullptr);
}

}  // namespace
