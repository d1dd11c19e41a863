// The D3DX line and font helpers on the software device.
#include <algorithm>

#include "platform/gfx/Font.h"
#include "platform/gfx/Gfx.h"
#include "platform/gfx/Line.h"
#include "tests/platform/GfxFixture.h"

namespace velune_test {
namespace {

using namespace platform;

const char kPGothic[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ Ｐゴシック

// Tests start inside an open scene, on a black target with depth 1.0. TearDown ends that scene, so
// a test that calls EndScene itself opens another before it returns.
class GfxHelperTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), kOk);
  }
  void TearDown() override {
    device->EndScene();
    // The helpers were created from the device, so they go before the base class releases it.
    SafeRelease(line);
    SafeRelease(font);
    GfxTest::TearDown();
  }
  void MakeLine(float width, bool antialias = false) {
    // The pointer is overwritten without a release, so a test that wants a second line must
    // release the first. The same holds for MakeFont.
    ASSERT_EQ(CreateLine(device, &line), kOk);
    line->SetWidth(width);
    line->SetAntialias(antialias);
  }
  void MakeFont(const std::string& face, int height, uint32_t weight = 400) {
    ASSERT_EQ(CreateFont(device, height, 0, weight, 0, false, kShiftJisCharset, 0, 0, 0, face, &font), kOk);
  }
  // The lit pixels' extent inside a rectangle; right and bottom inclusive, left > right when none.
  Rect LitExtent(const Rect& area) {
    // Starts inside out so that the first lit pixel sets all four sides. For the area {25, 35, 36,
    // 56} with nothing lit, left stays 36 and right stays 24.
    Rect r{area.right, area.bottom, area.left - 1, area.top - 1};
    const std::vector<uint32_t> pixels = BackBuffer();
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (pixels[y * 800 + x] & 0xFFFFFFu) {
          r.left = std::min(r.left, x);
          r.right = std::max(r.right, x);
          r.top = std::min(r.top, y);
          r.bottom = std::max(r.bottom, y);
        }
    return r;
  }
  int LitCount(const Rect& area) {
    int n = 0;
    const std::vector<uint32_t> pixels = BackBuffer();
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += (pixels[y * 800 + x] & 0xFFFFFFu) != 0;
    return n;
  }

  Line* line = nullptr;
  Font* font = nullptr;
};

TEST_F(GfxHelperTest, LineBandsCoverWholePixels) {
  MakeLine(1);
  // The end point is exclusive: from 10 to 20 lights pixels 10 to 19 of row 20 alone. The checks
  // around it would catch a band that is too long or too thick.
  const Vec2 horizontal[2] = {{10, 20}, {20, 20}};
  ASSERT_EQ(line->Begin(), kOk);
  ASSERT_EQ(line->Draw(horizontal, 2, 0xFFFFFFFFu), kOk);
  ASSERT_EQ(line->End(), kOk);
  for (int x = 10; x < 20; ++x) EXPECT_EQ(BackBufferPixel(x, 20), 0xFFFFFFFFu) << x;
  EXPECT_EQ(BackBufferPixel(20, 20), 0xFF000000u);
  EXPECT_EQ(BackBufferPixel(9, 20), 0xFF000000u);
  EXPECT_EQ(BackBufferPixel(15, 19), 0xFF000000u);
  EXPECT_EQ(BackBufferPixel(15, 21), 0xFF000000u);

  line->SetWidth(3);
  // Width 3 about x = 30 spans 28.5 to 31.5, which holds the centres of columns 29, 30 and 31.
  // This Draw stands outside Begin and End and must work all the same.
  const Vec2 vertical[2] = {{30, 40}, {30, 50}};
  line->Draw(vertical, 2, 0xFF00FF00u);
  EXPECT_EQ(LitExtent(Rect{25, 35, 36, 56}).left, 29);
  EXPECT_EQ(LitExtent(Rect{25, 35, 36, 56}).right, 31);
  EXPECT_EQ(LitExtent(Rect{25, 35, 36, 56}).top, 40);
  EXPECT_EQ(LitExtent(Rect{25, 35, 36, 56}).bottom, 49);
}

TEST_F(GfxHelperTest, LinePatternAndScale) {
  MakeLine(1);
  // The pattern is read from its lowest bit: four pixels off, then four on. The corner at x = 10
  // falls inside an off run, so a pattern that restarted there would leave pixels 12 and 13 dark,
  // where the check wants them lit.
  line->SetPattern(0xF0F0F0F0u);
  const Vec2 points[3] = {{0, 5}, {10, 5}, {16, 5}};  // the pattern runs on across the corner
  line->Draw(points, 3, 0xFFFFFFFFu);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(BackBufferPixel(x, 5) == 0xFFFFFFFFu, (x / 4) % 2 == 1) << x;
  // At half scale a pixel advances two pattern bits, so the runs shrink to two pixels: x = 2 reads
  // bit 4, the first that is set.
  line->SetPatternScale(0.5f);
  const Vec2 scaled[2] = {{0, 7}, {16, 7}};
  line->Draw(scaled, 2, 0xFFFFFFFFu);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(BackBufferPixel(x, 7) == 0xFFFFFFFFu, (x / 2) % 2 == 1) << x;
  EXPECT_EQ(line->SetPatternScale(0), kErrInvalidCall);
}

TEST_F(GfxHelperTest, AntialiasedLineSharesAPixelBetweenRows) {
  MakeLine(1, true);
  // A one-pixel band centred at 20.5 covers half of row 20 and half of row 21, so white over black
  // gives about 0x80 in both. Centred on row 30 it covers that row fully and must not leak into
  // row 31.
  const Vec2 between[2] = {{10, 20.5f}, {20, 20.5f}};
  line->Draw(between, 2, 0xFFFFFFFFu);
  EXPECT_TRUE(NearColor(BackBufferPixel(15, 20), 0xFF808080u));
  EXPECT_TRUE(NearColor(BackBufferPixel(15, 21), 0xFF808080u));
  const Vec2 onRow[2] = {{10, 30}, {20, 30}};
  line->Draw(onRow, 2, 0xFFFFFFFFu);
  EXPECT_EQ(BackBufferPixel(15, 30), 0xFFFFFFFFu);
  EXPECT_EQ(BackBufferPixel(15, 31), 0xFF000000u);
}

TEST_F(GfxHelperTest, HelpersLeaveDeviceStatesAlone) {
  MakeLine(2);
  MakeFont("Arial", 12);
  // Blending is switched off and a texture is bound first, so a helper that changes these for its
  // own drawing and does not put them back is caught.
  device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(Blend::One));
  device->SetRenderState(RenderState::AlphaBlendEnable, 0);
  Texture* texture = MakeTexture(1, 1, {0xFFFFFFFFu});
  device->SetTexture(0, texture);
  const Vec2 points[2] = {{0, 0}, {50, 50}};
  line->Draw(points, 2, 0x80FF0000u);
  Rect rect{0, 100, 200, 120};
  font->DrawText("Abc", -1, &rect, kDtLeft, 0xFFFFFFFFu);
  uint32_t value = 0;
  device->GetRenderState(RenderState::SrcBlend, &value);
  EXPECT_EQ(value, static_cast<uint32_t>(Blend::One));
  device->GetRenderState(RenderState::AlphaBlendEnable, &value);
  EXPECT_EQ(value, 0u);
  Texture* bound = nullptr;
  // GetTexture adds a reference of its own, which is released separately from the one MakeTexture
  // returned.
  device->GetTexture(0, &bound);
  EXPECT_EQ(bound, texture);
  bound->Release();
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(GfxHelperTest, HelpersDrawAtDepthZero) {
  MakeLine(1);
  const Vec2 points[2] = {{10, 10}, {20, 10}};
  line->Draw(points, 2, 0xFFFFFFFFu);
  Surface* depth = nullptr;
  ASSERT_EQ(device->GetDepthStencilSurface(&depth), kOk);
  // The line writes depth 0. The row below keeps the cleared depth 1.0, which D16 stores as
  // 0xFFFF.
  EXPECT_EQ(ReadSurfacePixel(depth, 15, 10), 0u);
  EXPECT_EQ(ReadSurfacePixel(depth, 15, 11), 0xFFFFu);
  depth->Release();
  // A later sprite at 0.5 loses there.
  UseSpriteStates();
  device->SetTexture(0, nullptr);
  ScreenVertex v[4];
  // The sprite covers rows 8 to 11. On row 10 its depth 0.5 fails against the line's 0; on row 9
  // it passes against 1.0.
  SpriteQuad(v, 10, 8, 10, 4, 0xFF0000FFu, 0.5f);
  DrawStrip(v);
  EXPECT_EQ(BackBufferPixel(15, 10), 0xFFFFFFFFu);
  EXPECT_EQ(BackBufferPixel(15, 9), 0xFF0000FFu);
}

TEST_F(GfxHelperTest, HelpersBlockAResetUntilLostOrReleased) {
  MakeLine(1);
  MakeFont(kPGothic, 16);
  // The scene is closed first, so that the helpers are what decides the Reset results below.
  device->EndScene();
  PresentParameters pp = GameParameters();
  EXPECT_EQ(device->Reset(&pp), kErrInvalidCall);
  line->OnLostDevice();
  // The font still holds its device resources, so freeing the line's alone is not enough.
  EXPECT_EQ(device->Reset(&pp), kErrInvalidCall);
  font->OnLostDevice();
  Rect rect{0, 0, 100, 20};
  EXPECT_EQ(font->DrawText("x", -1, &rect, 0, 0xFFFFFFFFu), 0);  // lost: nothing
  ASSERT_EQ(device->Reset(&pp), kOk);
  line->OnResetDevice();
  font->OnResetDevice();
  // OnResetDevice makes the helpers hold resources again, and a further Reset is refused until
  // they are released.
  EXPECT_EQ(device->Reset(&pp), kErrInvalidCall);
  SafeRelease(line);
  SafeRelease(font);
  EXPECT_EQ(device->Reset(&pp), kOk);
  // Gives the EndScene in TearDown a scene to close.
  device->BeginScene();
}

TEST_F(GfxHelperTest, HelpersNeedAScene) {
  MakeLine(1);
  MakeFont("Arial", 12);
  device->EndScene();
  const Vec2 points[2] = {{0, 0}, {5, 0}};
  // Outside a scene the line reports an error code, while the font, whose result is a text height,
  // reports 0.
  EXPECT_EQ(line->Draw(points, 2, 0xFFFFFFFFu), kErrInvalidCall);
  Rect rect{0, 0, 100, 20};
  EXPECT_EQ(font->DrawText("x", -1, &rect, 0, 0xFFFFFFFFu), 0);
  Rect calc{0, 0, 100, 20};
  EXPECT_EQ(font->DrawText("x", -1, &calc, kDtCalcRect, 0xFFFFFFFFu), 12);  // measuring needs none
  device->BeginScene();
}

TEST_F(GfxHelperTest, FontHeightIsTheCellHeight) {
  for (int height : {12, 14, 16, 18, 20}) {
    MakeFont(kPGothic, height);
    // Top and bottom are equal, so the measured height has to come from the font and not from the
    // rectangle passed in.
    Rect rect{10, 10, 400, 10};
    EXPECT_EQ(font->DrawText("\x82\xa0\x82\xa2 Ag", -1, &rect, kDtCalcRect, 0xFFFFFFFFu), height);
    EXPECT_EQ(rect.bottom, 10 + height);
    EXPECT_GT(rect.right, 10);
    // The next MakeFont overwrites the pointer, so this size's font must go first.
    SafeRelease(font);
  }
  EXPECT_EQ(CreateFont(device, 0, 0, 400, 0, false, kShiftJisCharset, 0, 0, 0, "Arial", &font), kErrInvalidCall);
}

TEST_F(GfxHelperTest, TextAlignsInItsRectangle) {
  MakeFont("Arial", 12);
  const Rect area{51, 144, 207, 156};  // a gallery count box, 156 wide
  Rect rect = area;
  font->DrawText("12/30", -1, &rect, kDtRight, 0xFFFFFFFFu);
  Rect lit = LitExtent(area);
  // The rectangle's right side is exclusive, so column 206 is the last one allowed. The few
  // columns of slack leave room for the blank margin a glyph may carry.
  EXPECT_LE(lit.right, 206);
  EXPECT_GE(lit.right, 203);
  // Without this clear LitExtent would join the old text and the new into one extent.
  device->Clear(0, nullptr, kClearTarget, 0xFF000000u, 1.0f, 0);
  rect = area;
  font->DrawText("12/30", -1, &rect, kDtLeft, 0xFFFFFFFFu);
  lit = LitExtent(area);
  EXPECT_GE(lit.left, 51);
  EXPECT_LE(lit.left, 54);
  const int width = lit.right - lit.left;
  device->Clear(0, nullptr, kClearTarget, 0xFF000000u, 1.0f, 0);
  rect = area;
  font->DrawText("12/30", -1, &rect, kDtCenter, 0xFFFFFFFFu);
  lit = LitExtent(area);
  EXPECT_NEAR((lit.left + lit.right) / 2.0, (51 + 206) / 2.0, 2.0);
  // Alignment may shift the text but must not change its shape, so the lit width matches that of
  // the left-aligned text.
  EXPECT_EQ(lit.right - lit.left, width);
}

TEST_F(GfxHelperTest, LinesBreakAtNewlinesAndWords) {
  MakeFont("Arial", 12);
  Rect rect{0, 0, 1000, 0};
  EXPECT_EQ(font->DrawText("aaa bbb", -1, &rect, kDtCalcRect, 0), 12);
  const int oneLine = rect.right;
  // One pixel too narrow for the whole text, so the second word must move to a second line of 12.
  rect = Rect{0, 0, oneLine - 1, 0};
  EXPECT_EQ(font->DrawText("aaa bbb", -1, &rect, kDtCalcRect | kDtWordBreak, 0), 24);
  EXPECT_LT(rect.right, oneLine);
  rect = Rect{0, 0, 1000, 0};
  // A carriage return and line feed together make one break: three lines of 12 give 36, where
  // counting them apart would give 48.
  EXPECT_EQ(font->DrawText("aaa\r\nbbb\nccc", -1, &rect, kDtCalcRect, 0), 36);
  rect = Rect{0, 0, 1000, 0};
  EXPECT_EQ(font->DrawText("aaa\nbbb", -1, &rect, kDtCalcRect | kDtSingleLine, 0), 12);
  rect = Rect{0, 0, 1000, 0};
  EXPECT_EQ(font->DrawText("aaa bbb", 3, &rect, kDtCalcRect, 0), 12);  // the count limits the text
  EXPECT_LT(rect.right, oneLine);
  EXPECT_EQ(font->DrawText("", -1, &rect, 0, 0), 0);
  // Japanese text breaks between characters.
  rect = Rect{0, 0, 30, 0};
  // Four two-byte characters without a space cannot fit in 30 pixels, so at least two lines
  // result. The remainder check asks for whole lines without fixing how many.
  EXPECT_EQ(font->DrawText("\x82\xa0\x82\xa2\x82\xa4\x82\xa6", -1, &rect, kDtCalcRect | kDtWordBreak, 0) % 12, 0);
  EXPECT_GE(rect.bottom, 24);
}

TEST_F(GfxHelperTest, TextTakesTheColourAndStaysInsideItsRectangle) {
  MakeFont(kPGothic, 20);
  Rect rect{100, 100, 200, 120};
  // A full-width black square: its inside is fully covered.
  font->DrawText("\x81\xa1", -1, &rect, kDtLeft, 0xFF3366CCu);
  const Rect lit = LitExtent(Rect{90, 90, 220, 130});
  // LitExtent returns left > right when nothing was drawn, and the centre below would then mean
  // nothing.
  ASSERT_LT(lit.left, lit.right);
  const int cx = (lit.left + lit.right) / 2, cy = (lit.top + lit.bottom) / 2;
  EXPECT_EQ(BackBufferPixel(cx, cy), 0xFF3366CCu);
  device->Clear(0, nullptr, kClearTarget, 0xFF000000u, 1.0f, 0);
  // The same glyph in the same place, so cx and cy still hit its full inside. Alpha 0x80 of white
  // over black gives about 0x80.
  font->DrawText("\x81\xa1", -1, &rect, kDtLeft, 0x80FFFFFFu);
  EXPECT_TRUE(NearColor(BackBufferPixel(cx, cy), 0xFF808080u));

  device->Clear(0, nullptr, kClearTarget, 0xFF000000u, 1.0f, 0);
  // Five pixels by ten, less than one glyph needs. Clipped text ends at column 104 and row 109,
  // while kDtNoClip lets it run on past column 110.
  Rect narrow{100, 100, 105, 110};
  font->DrawText("\x81\xa1\x81\xa1", -1, &narrow, kDtLeft, 0xFFFFFFFFu);
  const Rect clipped = LitExtent(Rect{90, 90, 220, 130});
  EXPECT_GE(clipped.left, 100);
  EXPECT_LE(clipped.right, 104);
  EXPECT_LE(clipped.bottom, 109);
  device->Clear(0, nullptr, kClearTarget, 0xFF000000u, 1.0f, 0);
  font->DrawText("\x81\xa1\x81\xa1", -1, &narrow, kDtLeft | kDtNoClip, 0xFFFFFFFFu);
  EXPECT_GT(LitExtent(Rect{90, 90, 220, 130}).right, 110);
}

TEST_F(GfxHelperTest, VerticalPlacementAndBold) {
  MakeFont("Arial", 12);
  Rect rect{0, 0, 200, 40};
  // The result is measured from the rectangle's top to the text's bottom: (40 - 12) / 2 = 14 above
  // the line, plus its 12.
  EXPECT_EQ(font->DrawText("Hi", -1, &rect, kDtVCenter | kDtSingleLine, 0xFFFFFFFFu), 14 + 12);
  rect = Rect{0, 100, 200, 140};
  EXPECT_EQ(font->DrawText("Hi", -1, &rect, kDtBottom | kDtSingleLine, 0xFFFFFFFFu), 40);
  // Bottom alignment puts the 12-pixel line at 140 - 12 = 128, so nothing may be lit above that
  // row.
  EXPECT_GE(LitExtent(Rect{0, 100, 200, 140}).top, 128);
  const int regular = LitCount(Rect{0, 100, 200, 140});
  SafeRelease(font);
  MakeFont("Arial", 12, 700);
  // A separate area of the same size, so the regular text can stay on the target without being
  // counted.
  rect = Rect{0, 200, 200, 240};
  font->DrawText("Hi", -1, &rect, kDtBottom | kDtSingleLine, 0xFFFFFFFFu);
  EXPECT_GT(LitCount(Rect{0, 200, 200, 240}), regular);
}

}  // namespace
}  // namespace velune_test
