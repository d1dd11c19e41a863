/*
 * Drives the message window on a fake device with fake glyph shapes, so that texels, vertices and
 * alphas can be computed beforehand. The fixture packs test pictures into a temporary package,
 * sets the global device and package, and builds one box. Tests set lines or a name, type the
 * lines with Advance, which renders glyphs into two cache textures, and call Draw with the elapsed
 * milliseconds that move the cursor frames and transitions. Advance(0) types one character and
 * Advance(1) runs on; the result is 2 at a pause mark and 1 at the end.
 */
#include "framework/TextBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/DeviceGlobal.h"
#include "framework/GlyphCell.h"
#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/Random.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Path.h"
#include "support/FakeDevice.h"
#include "support/FakeGlyphSource.h"
#include "support/PackBuilder.h"
#include "support/PngWriter.h"
#include "support/TempDir.h"

namespace {

using velune_test::FakeGlyphSource;

const std::string kA = "\x82\x60", kB = "\x82\x61", kC = "\x82\x62", kD = "\x82\x63";  // Ａ Ｂ Ｃ Ｄ
const std::string kPause = "\x81\xa4";                                                  // ▽

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The 4-bit special-glyph BMP: 118 bytes of headers and palette, then 128 rows of 64 bytes, bottom row first.
std::string SpecialBmp(uint16_t bitCount, int32_t height, size_t pixelBytes) {
  // The 118 bytes are a 14-byte file header, a 40-byte info header and 16 palette entries of 4
  // bytes. At 4 bits a row of 128 pixels takes 64 bytes, so a full picture needs 128 * 64 = 8192.
  std::string s(118, '\0');
  s[0] = 'B';
  s[1] = 'M';
  s[14] = 40;
  s[18] = static_cast<char>(128);
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(22 + i)] = static_cast<char>((height >> (8 * i)) & 0xFF);
  s[26] = 1;
  s[28] = static_cast<char>(bitCount);
  std::string pixels(pixelBytes, '\0');
  if (pixelBytes >= 8192) {
    pixels[127 * 64] = static_cast<char>(0x90);  // the file's last row is the picture's top row
    pixels[0] = 0x05;                            // and its first row the bottom one
  }
  return s + pixels;
}

class TextBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Device = &device;
    g_LastTexture = nullptr;
    std::vector<uint8_t> table(256 * 256 * 2);
    // A row has 512 bytes, and 512 * 13 is a multiple of 256. Without i / 512 all rows would be
    // alike and a texel from the wrong row would pass.
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i * 13 + i / 512);
    tableWords_ = table;
    WriteFileBytes(dir_.path() / "system.pkd",
                   BuildPackage({{"textbox\\textbox_bg1.png", MakePicture(1)},
                                 {"textbox\\textbox_bg2.png", MakePicture(2)},
                                 {"textbox\\text_table1.png", velune_test::MakePng(256, 256, 0, 16, table)},
                                 {"SYSTEM\\maru.bmp", SpecialBmp(4, 128, 8192)},
                                 {"SYSTEM\\maru8.bmp", SpecialBmp(8, 128, 8192)},
                                 {"SYSTEM\\short.bmp", SpecialBmp(4, 128, 8191)},
                                 {"SYSTEM\\tall.bmp", SpecialBmp(4, 256, 8192)}}));
    ASSERT_TRUE(g_SystemPack.Open(platform::FromHostPath(dir_ / "system.pkd")));
    // The global device and package must be set by now, since Create reads its pictures from the
    // one and makes its textures on the other. The two caches are the last of the four textures.
    box = std::make_unique<CTEXTBOX>();
    ASSERT_TRUE(box->Create());
    ASSERT_EQ(device.textures.size(), 4u);
    cacheA = device.textures[2].get();
    cacheB = device.textures[3].get();
    box->SetPos(0, 472);
    box->Advance(-1);
  }
  void TearDown() override {
    // The box goes first, while the global device and its textures are still there.
    box.reset();
    g_SystemPack.Open("");
    g_Device = nullptr;
    g_LastTexture = nullptr;
  }
  static std::string MakePicture(int seed) {
    std::vector<uint8_t> rgba(256 * 256 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * seed);
    return velune_test::MakePng(256, 256, 6, 8, rgba);
  }
  // The alpha of the last draw whose vertex 0 sits at (x - 0.5, y - 0.5).
  int AlphaDrawnAt(float x, float y) const {
    // The search starts at the newest draw, so older frames left in the list do not count. Whole
    // numbers less a half are exact in a float, which makes == enough. The result is -1 if nothing
    // was drawn there.
    for (auto it = device.draws.rbegin(); it != device.draws.rend(); ++it)
      if (it->vertices[0].x == x - 0.5f && it->vertices[0].y == y - 0.5f) return static_cast<int>(it->vertices[0].diffuse >> 24);
    return -1;
  }
  void ExpectGlyphCell(velune_test::FakeTexture* cache, int cell, unsigned code) {
    // A cache texture holds 8 cells of 32 pixels in a row, so cell 25 starts at (32, 96).
    const int x0 = 32 * (cell % 8), y0 = 32 * (cell / 8);
    const int top = FakeGlyphSource::Ascent(24) - 15;
    // The fake glyph's size follows from its code: 0x8260 is 33376, which gives 5 columns and 7
    // rows.
    const int w = static_cast<int>(4 + code % 5), h = static_cast<int>(6 + code % 3);
    for (int r = 0; r < 32; ++r)
      for (int c = 0; c < 32; ++c) {
        uint16_t expected = 0;
        const int br = r - top, bc = c - 1;
        if (code != 0x8140 && br >= 0 && bc >= 0 && br < h && bc < w) {
          unsigned level = FakeGlyphSource::Gray4(code, static_cast<unsigned>(br), static_cast<unsigned>(bc));
          // The sum wraps at 16 bits: colour 0xFFFF with level 9 gives 0x8FFF, with level 1 it
          // gives 0x0FFF. The colour is read at the time of the check, so call this before
          // changing the colour that the text was typed in.
          if (level) expected = static_cast<uint16_t>(box->GetColor() + (level > 15 ? 15 : level) * 0x1000);
        }
        ASSERT_EQ(cache->Texel16(x0 + c, y0 + r), expected) << "cell " << cell << " at " << r << "," << c;
      }
  }

  TempDir dir_;
  std::vector<uint8_t> tableWords_;
  velune_test::ScopedFakeGlyphs fake;
  velune_test::FakeDevice device;
  std::unique_ptr<CTEXTBOX> box;
  velune_test::FakeTexture* cacheA = nullptr;
  velune_test::FakeTexture* cacheB = nullptr;
};

TEST_F(TextBoxTest, CreateLaysOutPanelTilesAndCaches) {
  // Cache B holds text_table1's samples with their bytes in file order.
  EXPECT_EQ(cacheB->Texel16(0, 0), tableWords_[0] | tableWords_[1] << 8);
  EXPECT_EQ(cacheB->Texel16(255, 255), tableWords_[131070] | tableWords_[131071] << 8);
  EXPECT_EQ(cacheA->Texel16(100, 100), 0);
  // Panel tile (row 1, column 9) is sprite 37 and shows bg1's bottom half.
  box->Draw(0);
  // Sprites are numbered down the columns, four to a column, hence 4 * 9 + 1 = 37. A picture of
  // 256 pixels holds 8 tiles across, so column 9 starts over at u = 1/8.
  const SpriteVertex* v = box->GetPanelTile(37).GetVertices();
  EXPECT_FLOAT_EQ(v[0].u, 1 / 8.0f);
  EXPECT_FLOAT_EQ(v[0].v, 0.5f + 1 / 8.0f);
  EXPECT_FLOAT_EQ(v[0].x, 32 * 9 - 0.5f);
  EXPECT_FLOAT_EQ(v[0].y, 32 + 472 - 0.5f);
  EXPECT_EQ(box->GetPanelTile(37).GetTexture(), box->GetPanelTile(3).GetTexture());
  EXPECT_NE(box->GetPanelTile(4 * 24).GetTexture(), box->GetPanelTile(3).GetTexture());
  EXPECT_EQ(box->GetTextStyle(), 1);
  EXPECT_EQ(box->GetBoxAlpha(), 255);
}

TEST_F(TextBoxTest, MissingPicturesAreLoggedAndTheWindowStillBuilds) {
  WriteFileBytes(dir_.path() / "empty.pkd", BuildPackage({}));
  ASSERT_TRUE(g_SystemPack.Open(platform::FromHostPath(dir_ / "empty.pkd")));
  // The log queue is shared by the tests, so only the lines added from here on are searched.
  const size_t before = g_LogQueue.Lines().size();
  CTEXTBOX other;
  EXPECT_TRUE(other.Create());
  std::string logged;
  for (size_t i = before; i < g_LogQueue.Lines().size(); ++i) logged += g_LogQueue.Lines()[i];
  EXPECT_NE(logged.find("textbox_bg1.png Load failed."), std::string::npos);
  EXPECT_NE(logged.find("textbox_bg2.png Load failed."), std::string::npos);
  EXPECT_NE(logged.find("text_table1.png Load failed."), std::string::npos);
  EXPECT_NE(logged.find("CTEXTBOX::Create"), std::string::npos);
}

TEST_F(TextBoxTest, PauseMarkStopsTypingAndPlacesTheCursor) {
  box->SetColor(0xFFFF);
  box->SetLine(0, kA + kB + kPause + kC + kD);
  // The mark itself counts as a typed character, which makes 3 after two letters.
  EXPECT_EQ(box->Advance(1), 2);
  EXPECT_EQ(box->GetTypedCount(), 3);
  // At the pause the cursor covers the blank cell of the mark, 40 + 24 * 2 = 88. At the end of the
  // text it stands behind the last glyph, 40 + 24 * 5 = 160.
  EXPECT_EQ(box->GetCursorX(), 88);
  EXPECT_EQ(box->GetCursorY(), 482);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(box->GetGlyphX(i), 24 * i);
    EXPECT_EQ(box->GetGlyphY(i), 0);
  }
  ExpectGlyphCell(cacheA, 0, 0x8260);
  ExpectGlyphCell(cacheA, 1, 0x8261);
  ExpectGlyphCell(cacheA, 2, 0x8140);  // the pause mark types as a blank cell
  EXPECT_EQ(box->Advance(1), 1);
  EXPECT_EQ(box->GetTypedCount(), 5);
  // One mark and the end of the text make 2.
  EXPECT_EQ(box->GetPauseCount(), 2);
  EXPECT_EQ(box->GetCursorX(), 40 + 24 * 5);
  EXPECT_EQ(box->Advance(0), 1);
}

TEST_F(TextBoxTest, OneCharacterAtATimeAndHalfWidthTakesNoCell) {
  // The half-width letter and space are passed over in the step that types the next full-width
  // character, so the count goes from 1 to 2 and that glyph stands at 24.
  box->SetLine(0, kA + "a " + kB);
  box->SetLine(1, kC);
  EXPECT_EQ(box->Advance(0), 0);
  EXPECT_EQ(box->GetTypedCount(), 1);
  EXPECT_EQ(box->Advance(0), 0);
  EXPECT_EQ(box->GetTypedCount(), 2);
  EXPECT_EQ(box->GetGlyphX(1), 24);
  EXPECT_EQ(box->Advance(0), 0);
  EXPECT_EQ(box->GetGlyphX(2), 0) << "a new line starts at column 0";
  EXPECT_EQ(box->GetGlyphY(2), 32);
  EXPECT_EQ(box->GetCursorY(), 472 + 32 + 10);
  // One character at a time, the end is reported by the call after the last character, not by the
  // one that types it.
  EXPECT_EQ(box->Advance(0), 1);
}

TEST_F(TextBoxTest, OverlongLineAndNameAreReplaced) {
  // A line holds 30 characters. With 31 an error text is stored in its place and the call still
  // returns 0; the -1 is for a line index outside 0 to 2.
  EXPECT_EQ(box->SetLine(0, Repeat(kA, 31)), 0);
  EXPECT_EQ(box->GetLine(0), kTextBoxLineOverflow);
  EXPECT_EQ(box->GetLineCount(0), 11);
  EXPECT_EQ(box->SetLine(1, Repeat(kA, 30)), 0);
  EXPECT_EQ(box->GetLineCount(1), 30);
  EXPECT_EQ(box->SetLine(3, kA), -1);
  EXPECT_EQ(box->SetLine(-1, kA), -1);
  const int locks = cacheB->locks;
  EXPECT_FALSE(box->SetName(Repeat(kB, 8)));
  EXPECT_EQ(box->GetName(), kTextBoxNameOverflow);
  EXPECT_EQ(box->GetNameCount(), 8);
  EXPECT_EQ(cacheB->locks, locks) << "no name cell is rendered";
  box->SetNameVisible(true);
  device.draws.clear();
  box->Draw(0);
  // The start moves with the length: 16 + 12 * (7 - n) is 4 for these eight characters and 64 for
  // a name of three.
  EXPECT_FLOAT_EQ(box->GetNameSprite(7).GetVertices()[0].x, 16 - 12 + 28 * 7 - 0.5f) << "eight name cells drawn";
}

TEST_F(TextBoxTest, NinetyGlyphsTheLastTwentySixFromCacheB) {
  // Three full lines fill the 64 cells of cache A and 26 of cache B, so glyph 89 lies in cell 25.
  // One more would run into the cursor picture.
  for (int i = 0; i < 3; ++i) box->SetLine(i, Repeat(kD, 30));
  EXPECT_EQ(box->Advance(1), 1);
  EXPECT_EQ(box->GetTypedCount(), 90);
  EXPECT_EQ(box->GetGlyphSprite(63).GetTexture(), &box->GetCacheA());
  EXPECT_EQ(box->GetGlyphSprite(64).GetTexture(), &box->GetCacheB());
  EXPECT_EQ(box->GetGlyphSprite(89).GetTexture(), &box->GetCacheB());
  ExpectGlyphCell(cacheB, 25, 0x8263);
  EXPECT_EQ(box->GetGlyphX(89), 24 * 29);
  EXPECT_EQ(box->GetGlyphY(89), 64);
  // Cell 26 onwards is still the cursor picture.
  EXPECT_EQ(cacheB->Texel16(64, 96), tableWords_[2 * (96 * 256 + 64)] | tableWords_[2 * (96 * 256 + 64) + 1] << 8);
}

TEST_F(TextBoxTest, BoxAlphaDrivesPanelShadowGlyphAndTileAlphas) {
  box->SetLine(0, kA);
  box->Advance(1);
  box->SetNameVisible(true);
  box->SetName(kA + kB + kC);
  struct Case {
    int boxAlpha, panel, shadow, transition;
  } cases[] = {{255, 204, 153, 170}, {0, 0, 0, 0}, {100, 80, 60, 66}};
  // The panel gets 80 percent of the box alpha and the shadow 60 percent: 100 gives 80 and 60.
  for (const Case& c : cases) {
    box->SetAlpha(c.boxAlpha);
    device.draws.clear();
    box->Draw(0);
    EXPECT_EQ(AlphaDrawnAt(0, 472), c.panel) << c.boxAlpha;
    EXPECT_EQ(AlphaDrawnAt(0, 472 - 48), c.panel) << "name plate";
    EXPECT_EQ(AlphaDrawnAt(30, 472 + 14), c.shadow) << "shadow of the first glyph";
    EXPECT_EQ(AlphaDrawnAt(28, 472 + 12), c.boxAlpha) << "the glyph";
    // A name of three characters starts at 16 + 48 and goes on 28 apart.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(AlphaDrawnAt(64.0f + 28 * i, 472 - 37), c.boxAlpha) << i;
    EXPECT_EQ(AlphaDrawnAt(66, 472 - 35), c.shadow);
  }
  box->SetShadowMode(2);
  box->SetAlpha(255);
  device.draws.clear();
  box->Draw(0);
  // The first glyph stands at (28, 484). This style puts four shadow copies one pixel off it
  // diagonally, in place of the single copy two pixels right and down.
  for (float dx : {27.0f, 29.0f})
    for (float dy : {11.0f, 13.0f}) EXPECT_EQ(AlphaDrawnAt(dx, 472 + dy), 153) << dx << "," << dy;
  EXPECT_EQ(AlphaDrawnAt(30, 472 + 14), -1) << "no drop shadow with the outline style";
  EXPECT_EQ(box->SetAlpha(300), 255);
  EXPECT_EQ(box->SetAlpha(-3), 0);
  box->SetAlpha(255);
  box->StartTransition(0);
  device.draws.clear();
  box->Draw(0);
  EXPECT_EQ(AlphaDrawnAt(16, 472 + 16), 170);
  box->SetAlpha(0);
  box->Draw(0);
  EXPECT_EQ(AlphaDrawnAt(16, 472 + 16), 0);
}

TEST_F(TextBoxTest, WaitCursorFramesFollowTheClock) {
  platform::UseVirtualTime(1);
  box->ShowWaitCursor(true);
  EXPECT_TRUE(box->IsWaitCursorShown());
  std::vector<uint32_t> changes;
  uint32_t last = platform::GetTickMs();
  const uint32_t start = last;
  int frame = box->GetCursorFrame();
  // The changes come at 3 ms and every 33 ms after that, up to 3 + 33 * 14 = 465, which makes 15.
  // With 14 frames counted from 0, the last change lands on frame 1.
  while (platform::GetTickMs() - start < 3 + 33 * 14) {
    platform::SleepMs(1);
    const uint32_t now = platform::GetTickMs();
    box->Draw(static_cast<int>(now - last));
    last = now;
    if (box->GetCursorFrame() != frame) {
      frame = box->GetCursorFrame();
      changes.push_back(now - start);
    }
  }
  // Real time is back before the first ASSERT, which would leave the test on failure and keep the
  // virtual clock running for later tests.
  platform::UseRealTime();
  ASSERT_GE(changes.size(), 15u);
  EXPECT_EQ(changes[0], 3u);
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_EQ(changes[i] - changes[i - 1], 33u) << i;
  EXPECT_EQ(frame, 1) << "after thirteen comes frame 0 again";
  EXPECT_FLOAT_EQ(box->GetCursorSprite(0).GetVertices()[0].x, 40 - 0.5f);
}

TEST_F(TextBoxTest, RestoredStateTypesAgainToThePause) {
  box->SetColor(0xFFF0);
  box->SetName(kC);
  box->SetNameVisible(true);
  box->SetLine(0, kA + kB + kPause + kC);
  box->SetLine(1, kD);
  ASSERT_EQ(box->Advance(1), 2);
  box->ShowWaitCursor(true);
  box->SaveState();
  box->Advance(-1);
  box->SetColor(0x0001);
  box->ShowWaitCursor(false);
  box->SetNameVisible(false);
  // Typing other text overwrites the cache cells, so the old glyph in cell 1 after the restore
  // shows that the text was rendered again and not just the counters put back.
  box->SetLine(0, kD + kD + kD + kD + kD);
  box->Advance(1);
  box->RestoreState();
  EXPECT_EQ(box->GetTypedCount(), 3);
  EXPECT_EQ(box->GetPauseCount(), 1);
  EXPECT_EQ(box->GetLine(0), kA + kB + kPause + kC);
  EXPECT_EQ(box->GetColor(), 0xFFF0);
  EXPECT_TRUE(box->IsWaitCursorShown());
  EXPECT_TRUE(box->IsNameVisible());
  ExpectGlyphCell(cacheA, 1, 0x8261);
  EXPECT_EQ(box->Advance(1), 1);
  EXPECT_EQ(box->GetTypedCount(), 5);
  EXPECT_EQ(box->GetGlyphY(4), 32);
  box->SetColor(0);
  EXPECT_EQ(box->GetColor(), 1);
}

TEST_F(TextBoxTest, TransitionDelaysComeFromTheGenerator) {
  for (int type : {0, 1, 2, 3}) {
    // This copy of the generator's state is stepped alongside the one the box uses. The order of
    // the loops matters: the numbers are drawn along each row, although the tile index runs down
    // the columns.
    uint32_t state = g_RandomState;
    box->StartTransition(type);
    EXPECT_TRUE(box->IsTransitionActive());
    for (int j = 0; j < 8; ++j)
      for (int k = 0; k < 50; ++k) {
        state = state * 214013u + 2531011u;
        const int r = static_cast<int>((state >> 16) & 0x7FFF) % 64;
        const int i = j + 8 * k;
        const bool closing = type == 0 || type == 2;
        // For r = 10, row 3 waits 202 when closing and 266 when opening. Closing therefore begins
        // at the top row and opening at the bottom one.
        EXPECT_EQ(box->GetTileDelay(i), closing ? r + 64 * j : r + 448 - 64 * j) << type << " tile " << i;
        EXPECT_EQ(box->GetTileAlpha(i), closing ? 255 : 0);
      }
  }
}

TEST_F(TextBoxTest, ClosingTilesNarrowOrShrinkThenTheTransitionEnds) {
  for (int type : {0, 2}) {
    box->StartTransition(type);
    // The longest delay is 63 + 448 = 511, so 1000 ends them all. A tile's alpha begins to move in
    // the draw after the one in which its delay ends.
    box->Draw(1000);  // every delay runs out; all drawn whole
    box->Draw(10);    // alpha 255 -> 235, still the whole square
    const int i = 3 + 8 * 5;  // row 3, column 5
    const SpriteVertex* v = box->GetTransitionTile(i).GetVertices();
    EXPECT_FLOAT_EQ(v[0].x, 80 - 0.5f);
    EXPECT_EQ(v[0].diffuse >> 24, 127u);
    EXPECT_EQ(v[2].diffuse >> 24, 170u);
    box->Draw(10);  // from alpha 235: e = -1.25
    // The value is (235 - 255) / 16. Type 0 makes the tile narrower and taller, 14.75 by 21
    // pixels; type 2 shrinks it to 13.5 by 13.5.
    const float e = -1.25f;
    const float x = type == 0 ? 80 - e / 2 : 80 - 2 * e;
    const float y = type == 0 ? 48 + 2 * e + 472 : 48 - e + 472;
    const float w = type == 0 ? 16 + e : 16 + 2 * e;
    const float h = type == 0 ? 16 - 4 * e : 16 + 2 * e;
    EXPECT_FLOAT_EQ(v[0].x, x - 0.5f) << type;
    EXPECT_FLOAT_EQ(v[0].y, y - 0.5f) << type;
    EXPECT_FLOAT_EQ(v[3].x, x - 0.5f + w) << type;
    EXPECT_FLOAT_EQ(v[3].y, y - 0.5f + h) << type;
    EXPECT_EQ(v[0].diffuse >> 24, 117u);
    EXPECT_EQ(box->GetTransitionTile(i).GetBlendMode(), 2);
    int frames = 0;
    // The limit turns a transition that does not end into a failed check instead of a hang.
    while (box->IsTransitionActive() && frames < 100) {
      box->Draw(10);
      ++frames;
    }
    EXPECT_FALSE(box->IsTransitionActive());
    device.draws.clear();
    box->Draw(10);
    // The panel is 25 by 4 tiles. No text is typed and no cursor shown, so nothing else is drawn.
    EXPECT_EQ(device.draws.size(), 100u) << "the panel again";
  }
}

TEST_F(TextBoxTest, OpeningEndsWhenEveryTileIsWhole) {
  box->StartTransition(3);
  device.draws.clear();
  // The bottom row's delays, 0 to 63, are over within these 100 ms, but its tiles still have alpha
  // 0 and first show in a later draw.
  box->Draw(100);
  EXPECT_TRUE(device.draws.empty()) << "nothing shows before the delays run out";
  box->Draw(1000);
  int frames = 0;
  while (box->IsTransitionActive() && frames < 100) {
    box->Draw(20);
    ++frames;
  }
  EXPECT_FALSE(box->IsTransitionActive());
  EXPECT_EQ(frames, 8) << "alpha grows 40 a frame: 255 is reached in the seventh and counted in the eighth";
  // A type outside 0 to 3 draws neither tiles nor panel and stays active.
  box->StartTransition(7);
  device.draws.clear();
  box->Draw(10);
  EXPECT_TRUE(device.draws.empty());
  EXPECT_TRUE(box->IsTransitionActive());
}

TEST_F(TextBoxTest, SpecialGlyphTableIsFlippedAndRaisesItsGlyph) {
  // Each name fails for one reason: 8 bits per pixel, one pixel byte too few, a height of 256, no
  // such entry. The table stays null.
  EXPECT_FALSE(box->LoadSpecialGlyphs("SYSTEM\\maru8.bmp"));
  EXPECT_FALSE(box->LoadSpecialGlyphs("SYSTEM\\short.bmp"));
  EXPECT_FALSE(box->LoadSpecialGlyphs("SYSTEM\\tall.bmp"));
  EXPECT_FALSE(box->LoadSpecialGlyphs("SYSTEM\\none.bmp"));
  EXPECT_EQ(box->GetSpecialGlyphs(), nullptr);
  ASSERT_TRUE(box->LoadSpecialGlyphs("SYSTEM\\maru.bmp"));
  const uint8_t* table = box->GetSpecialGlyphs();
  EXPECT_EQ(table[0], 0x90);
  EXPECT_EQ(table[127 * 64], 0x05);
  box->SetColor(0xFFFF);
  box->SetLine(0, kA + "\x87\x40");  // Ａ①
  box->Advance(1);
  EXPECT_EQ(box->GetGlyphY(0), 0);
  EXPECT_EQ(box->GetGlyphY(1), -8);
  // The high half of a table byte is the left pixel, so 0x90 gives level 9 at x 32, where cell 1
  // begins, and nothing at x 33.
  EXPECT_EQ(cacheA->Texel16(32, 0), static_cast<uint16_t>(0xFFFF + 9 * 0x1000));
  EXPECT_EQ(cacheA->Texel16(33, 0), 0);
}

}  // namespace
