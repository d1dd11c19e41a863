/*
 * Checks the vertices, blend factors and texture binds that sprites send to a device, and how a
 * texture holder creates and fills its texture. A fake device records each draw and bind, so the
 * tests read back what arrived instead of looking at pixels. Sprites share g_LastTexture, the
 * holder bound last, and skip a bind when it is their own; the order of draws therefore decides
 * what a test sees.
 */
#include "framework/Sprite.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/Log.h"
#include "framework/Texture.h"
#include "support/FakeDevice.h"

namespace {

using velune_test::FakeDevice;

uint32_t B(platform::Blend b) { return static_cast<uint32_t>(b); }

class SpriteTest : public ::testing::Test {
 protected:
  // g_LastTexture outlives a test, so it is cleared before and after each one; otherwise it could
  // keep the address of a holder that is already destroyed, and a new holder at the same address
  // would look bound.
  void SetUp() override {
    g_LastTexture = nullptr;
    ASSERT_TRUE(texture.Create(&device, 256, 256, platform::Format::A8R8G8B8));
  }
  void TearDown() override { g_LastTexture = nullptr; }
  FakeDevice device;
  CTexture texture;
};

TEST_F(SpriteTest, FullScreenQuadCornersSitHalfAPixelUpLeft) {
  CSprite s;
  // Position and size come first, then the left, top, right and bottom texture coordinates: u runs
  // from 0.25 to 0.75 and v from 0.5 to 1.
  s.Setup(0, 0, 800, 600, 0.25f, 0.5f, 0.75f, 1.0f, &texture);
  s.SetZ(0.9f);
  // The top byte 0x12 must not reach the vertices. Alpha is kept per corner, 255 unless set, so
  // corner 2 becomes 0x07345678 and the others 0xFF345678.
  s.SetColor(0x12345678);
  s.SetVertexAlpha(2, 7);
  EXPECT_TRUE(s.DrawAt());  // no device stored: the vertices are still built
  s.SetDevice(&device);
  EXPECT_TRUE(s.DrawAt());
  ASSERT_EQ(device.draws.size(), 1u);
  const SpriteVertex* v = device.draws[0].vertices;
  // Corners go top left, top right, bottom left, bottom right, each moved by -0.5: the right edge
  // is 0 + 800 - 0.5 = 799.5.
  const float xs[4] = {-0.5f, 799.5f, -0.5f, 799.5f}, ys[4] = {-0.5f, -0.5f, 599.5f, 599.5f};
  const float us[4] = {0.25f, 0.75f, 0.25f, 0.75f}, vs[4] = {0.5f, 0.5f, 1.0f, 1.0f};
  const uint32_t diffuse[4] = {0xFF345678, 0xFF345678, 0x07345678, 0xFF345678};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, xs[i]);
    EXPECT_FLOAT_EQ(v[i].y, ys[i]);
    EXPECT_FLOAT_EQ(v[i].z, 0.9f);
    EXPECT_FLOAT_EQ(v[i].rhw, 1.0f);
    EXPECT_EQ(v[i].diffuse, diffuse[i]);
    EXPECT_EQ(v[i].specular, 0u);
    EXPECT_FLOAT_EQ(v[i].u, us[i]);
    EXPECT_FLOAT_EQ(v[i].v, vs[i]);
  }
}

TEST_F(SpriteTest, AlphasClampToAByte) {
  CSprite s;
  EXPECT_EQ(s.SetAlpha(-5), 0);
  EXPECT_EQ(s.SetAlpha(300), 255);
  s.SetVertexAlpha(0, 250);
  s.SetVertexAlpha(1, 0);
  s.SetVertexAlpha(2, 10);
  s.SetVertexAlpha(3, 255);
  // Each corner is raised and clamped by itself: 250 + 20 stops at 255, while 0 and 10 become 20
  // and 30.
  EXPECT_EQ(s.AddAlpha(20), 255);
  const int expected[4] = {255, 20, 30, 255};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.GetAlpha(i), expected[i]);
  s.SetVertexAlpha(1, -9);
  EXPECT_EQ(s.GetAlpha(1), 0);
}

TEST_F(SpriteTest, BlendModesSetTheirFactorsAndOthersLeaveThem) {
  struct Case {
    int mode;
    uint32_t src, dest;
  } cases[] = {{0, B(platform::Blend::SrcAlpha), B(platform::Blend::InvSrcAlpha)},
               {1, B(platform::Blend::Zero), B(platform::Blend::InvSrcAlpha)},
               {2, B(platform::Blend::SrcAlpha), B(platform::Blend::One)},
               {3, B(platform::Blend::One), B(platform::Blend::One)},
               {7, B(platform::Blend::One), B(platform::Blend::One)}};  // left as mode 3 set them
  CSprite s;
  s.Setup(0, 0, 8, 8, 0, 0, 1, 1, &texture);
  // The order of the cases matters: mode 7 sets nothing, so it shows the factors of mode 3 only
  // when it runs right after it.
  for (const Case& c : cases) {
    s.SetBlendMode(c.mode);
    s.Draw(&device, 0, 0, 8, 8);
    EXPECT_EQ(device.draws.back().srcBlend, c.src) << c.mode;
    EXPECT_EQ(device.draws.back().destBlend, c.dest) << c.mode;
  }
}

TEST_F(SpriteTest, SameTextureIsBoundOnceUntilSomethingElseBindsStageZero) {
  CSprite a, b, plain;
  a.Setup(0, 0, 8, 8, 0, 0, 1, 1, &texture);
  b.Setup(0, 0, 8, 8, 0, 0, 1, 1, &texture);
  plain.SetupUntextured(0, 0, 8, 8);
  a.Draw(&device, 0, 0, 8, 8);
  b.Draw(&device, 0, 0, 8, 8);  // another sprite, the same holder
  EXPECT_EQ(device.binds.size(), 1u);
  EXPECT_EQ(g_LastTexture, &texture);
  // Whoever binds stage 0 behind the sprites' back and does not clear the memory gets the skip.
  device.SetTexture(0, nullptr);
  // g_LastTexture still names this holder, so the draw binds nothing and goes out with the null
  // texture set above.
  a.Draw(&device, 0, 0, 8, 8);
  EXPECT_EQ(device.draws.back().texture, nullptr);
  // An untextured draw unbinds and clears it; the next textured draw binds again.
  plain.Draw(&device, 0, 0, 8, 8);
  EXPECT_EQ(device.draws.back().texture, nullptr);
  EXPECT_EQ(g_LastTexture, nullptr);
  a.Draw(&device, 0, 0, 8, 8);
  EXPECT_EQ(device.draws.back().texture, texture.GetTexture());
  // A holder released and created again while remembered binds its new texture.
  platform::Texture* old = texture.GetTexture();
  // The holder keeps its address while its texture changes, so comparing holders alone would skip
  // the bind that is needed here.
  texture.ReleaseInterface();
  ASSERT_TRUE(texture.Create(&device, 256, 256, platform::Format::A8R8G8B8));
  // The two textures have to differ, or the last check could not tell a new bind from a skipped
  // one.
  ASSERT_NE(texture.GetTexture(), old);
  a.Draw(&device, 0, 0, 8, 8);
  EXPECT_EQ(device.draws.back().texture, texture.GetTexture());
}

TEST_F(SpriteTest, FailedDrawIsLoggedByNameOnlyFromDraw) {
  CSprite s;
  s.Setup(0, 0, 8, 8, 0, 0, 1, 1, &texture);
  // The device now refuses its draws. Draw still returns true and adds one log line; the rotated
  // and explicit quads return true as well but log nothing.
  device.drawResult = platform::kErrInvalidCall;
  const size_t before = g_LogQueue.Lines().size();
  EXPECT_TRUE(s.Draw(&device, 0, 0, 8, 8));
  ASSERT_EQ(g_LogQueue.Lines().size(), before + 1);
  EXPECT_NE(g_LogQueue.Lines().back().find("D3DERR_INVALIDCALL"), std::string::npos);
  EXPECT_TRUE(s.DrawRotated(&device, 0, 0, 8, 8, 45));
  EXPECT_TRUE(s.DrawQuad(&device, 0, 0, 8, 0, 0, 8, 8, 8));
  EXPECT_EQ(g_LogQueue.Lines().size(), before + 1);
}

TEST_F(SpriteTest, RotatedAndExplicitQuads) {
  CSprite s;
  s.Setup(0, 0, 10, 10, 0, 0, 1, 1, &texture);
  s.Draw(&device, 100, 50, 10, 10);
  // A copy, because the draws that follow append to the same list and back() then means another
  // one.
  const velune_test::DrawCall straight = device.draws.back();
  s.DrawRotated(&device, 100, 50, 10, 10, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(device.draws.back().vertices[i].x, straight.vertices[i].x, 1e-4);
    EXPECT_NEAR(device.draws.back().vertices[i].y, straight.vertices[i].y, 1e-4);
  }
  // The quad turns about its own centre, here (105, 55): the corner at (100, 50) lands on (110,
  // 50), or (109.5, 49.5) after the half-pixel shift.
  s.DrawRotated(&device, 100, 50, 10, 10, 90);
  // Clockwise on screen: the top-left corner goes where the top-right one was.
  EXPECT_NEAR(device.draws.back().vertices[0].x, straight.vertices[1].x, 1e-3);
  EXPECT_NEAR(device.draws.back().vertices[0].y, straight.vertices[1].y, 1e-3);
  s.DrawQuad(&device, 1, 2, 3, 4, 5, 6, 7, 8);
  // The four points are used in the order given, each coordinate less 0.5, without sorting them
  // into a rectangle.
  const float expected[8] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(device.draws.back().vertices[i].x, expected[2 * i]);
    EXPECT_FLOAT_EQ(device.draws.back().vertices[i].y, expected[2 * i + 1]);
  }
}

TEST(TextureTest, CreateRefusesUnknownFormatsAndFailuresWithoutAHolder) {
  setenv("VELUNE_MSGBOX", "ok", 1);
  FakeDevice device;
  CTexture t;
  // The format is refused before the device is asked for anything, which the empty texture list
  // shows.
  EXPECT_FALSE(t.Create(&device, 16, 16, platform::Format::X1R5G5B5));
  EXPECT_TRUE(device.textures.empty()) << "nothing is made for a format without a texel size";
  EXPECT_TRUE(t.Create(&device, 16, 16, platform::Format::P8));
  EXPECT_EQ(t.GetBytesPerTexel(), 1);
  t.ReleaseInterface();
  // A holder without a texture answers -1 to uploads, both after a release and after a failed
  // Create, as the loop below checks.
  EXPECT_EQ(t.Upload("x"), -1);
  for (platform::HResult hr : {platform::kErrOutOfVideoMemory, platform::kErrInvalidCall, platform::HResult{-1}}) {
    device.failWith = hr;
    EXPECT_FALSE(t.Create(&device, 16, 16, platform::Format::A4R4G4B4));
    EXPECT_EQ(t.UploadRect("xx", 0, 0, 1, 1), -1);
  }
  unsetenv("VELUNE_MSGBOX");
}

TEST(TextureTest, FailuresNameThemselvesInTheBoxTitle) {
  setenv("VELUNE_MSGBOX", "ok", 1);
  struct Case {
    platform::HResult hr;
    const char* title;  // UTF-8, as the box prints it
  } cases[] = {{platform::kErrOutOfVideoMemory, "ビデオメモリーが足りない"},
               {platform::kErrOutOfMemory, "メモリ不足"},
               {platform::kErrNotAvailable, "テクスチャーデータではない"},
               {platform::kErrInvalidCall, "読み込めるフォーマットではない"},
               {platform::kErrInvalidData, "テクスチャーデータが壊れている"}};
  FakeDevice device;
  CTexture t;
  for (const Case& c : cases) {
    device.failWith = c.hr;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(t.Create(&device, 16, 16, platform::Format::A8R8G8B8));
    // The box has a title but no text, so the line ends with a colon, a space and the line break.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("messagebox: ") + c.title + ": \n");
  }
  // A failure code that is not in the table above: Create still returns false, but nothing is
  // printed.
  device.failWith = static_cast<platform::HResult>(0x80004005u);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(t.Create(&device, 16, 16, platform::Format::A8R8G8B8));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "other failures show no box";
  unsetenv("VELUNE_MSGBOX");
}

TEST(TextureTest, UploadsRowByRowIntoAWiderPitch) {
  FakeDevice device;
  // A row of four 16-bit texels takes 8 bytes and the padding makes the pitch larger, so copying
  // the image in one block would put rows 1 and 2 in the wrong place.
  device.pitchPadding = 8;
  CTexture t;
  ASSERT_TRUE(t.Create(&device, 4, 3, platform::Format::A4R4G4B4));
  std::vector<uint16_t> image(4 * 3);  // exactly the image: reading past it would be caught
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint16_t>(0x100 + i);
  ASSERT_EQ(t.Upload(image.data()), 0);
  velune_test::FakeTexture* tex = device.Last();
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(tex->Texel16(x, y), 0x100 + 4 * y + x);
    // Byte 8 of a row is the first one after its texels; it must keep the 0xCD it held before the
    // upload.
    EXPECT_EQ(tex->memory[static_cast<size_t>(y) * tex->pitch + 8], 0xCD) << "padding untouched";
  }
  const uint16_t block[4] = {1, 2, 3, 4};
  // The block is packed at its own width of 2 and lands at column 2, row 1: 1 and 2 go to row 1, 3
  // and 4 to row 2. The texel to the left, (1, 1), keeps 0x105.
  ASSERT_EQ(t.UploadRect(block, 2, 1, 2, 2), 0);
  EXPECT_EQ(tex->Texel16(2, 1), 1);
  EXPECT_EQ(tex->Texel16(3, 1), 2);
  EXPECT_EQ(tex->Texel16(2, 2), 3);
  EXPECT_EQ(tex->Texel16(3, 2), 4);
  EXPECT_EQ(tex->Texel16(1, 1), 0x100 + 5);
  const int locks = tex->locks;
  // Columns 3 and 4 and rows 2 and 3 would be needed, but the texture is 4 by 3. The call still
  // returns 0, so only the unchanged lock count shows that nothing was written.
  EXPECT_EQ(t.UploadRect(block, 3, 2, 2, 2), 0);
  EXPECT_EQ(tex->locks, locks) << "a rectangle leaving the texture is not copied";
}

}  // namespace
