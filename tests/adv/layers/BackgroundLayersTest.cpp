#include <cmath>
#include <cstring>

#include "adv/layers/Shake.h"
#include "tests/adv/layers/LayersFixture.h"

namespace layers_test {
namespace {

// The texel (x, y) of a background atlas.
uint32_t AtlasTexel(CTexture& atlas, int x, int y) {
  platform::LockedRect locked;
  EXPECT_EQ(atlas.GetTexture()->LockRect(0, &locked, nullptr, 0), platform::kOk);
  const auto* row = static_cast<const uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(locked.pitch) * y;
  uint32_t texel = 0;
  std::memcpy(&texel, row + 4 * x, 4);
  atlas.GetTexture()->UnlockRect(0);
  return texel;
}

// Tile (c, r) is cell 50r + c: atlas k div 256, cell k mod 256 at (16 (i mod 16), 16 (i div 16)).
// A picture taller than the screen is cut at row 599, one wider at column 799.
TEST_F(LayersTest, TilesLandInTheirAtlasCells) {
  adv_.SubBGLoadFromPNG(0, "BG\\tall.png");
  CTileLayer& channel = adv_.Background().Channel(0);
  struct Probe {
    int column, row, dx, dy;
  };
  for (const Probe& p : {Probe{0, 0, 0, 0}, Probe{5, 5, 15, 3}, Probe{6, 5, 0, 0}, Probe{49, 36, 15, 15},
                         Probe{21, 10, 7, 9}, Probe{49, 37, 4, 7}}) {
    const int k = 50 * p.row + p.column;
    const int cell = k % 256;
    const uint32_t texel =
        AtlasTexel(channel.Atlas(k / 256), 16 * (cell % 16) + p.dx, 16 * (cell / 16) + p.dy);
    EXPECT_EQ(texel, 0xFF000000u | Coded(16 * p.column + p.dx, 16 * p.row + p.dy)) << p.column << "," << p.row;
  }
  // Tile (49, 37) is cell 107 of atlas 7: its rows below picture row 599 and the cells after it
  // stay transparent.
  EXPECT_EQ(AtlasTexel(channel.Atlas(7), 16 * 11 + 4, 16 * 6 + 8), 0u);
  EXPECT_EQ(AtlasTexel(channel.Atlas(7), 16 * 12, 16 * 6), 0u);
  EXPECT_EQ(AtlasTexel(channel.Atlas(7), 255, 255), 0u);
  // Shown as a whole, each screen pixel is its picture pixel.
  Frame(16);
  for (auto [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}, {417, 593}, {255, 256}})
    EXPECT_EQ(At(x, y), Coded(x, y)) << x << "," << y;
}

// @bg_change 1000 with channel 0 in front: channel 1 at 255 - timer x 255 / 1000, the timer
// falling 16 ms a frame; below 1 the fade ends with channel 1 in front and opaque.
TEST_F(LayersTest, CrossFadeFollowsItsTimer) {
  adv_.SubBGLoadFromPNG(0, "BG\\red.png");
  Run({"@bg_load blue.png", "@bg_change 1000"});
  AdvState& state = adv_.State();
  EXPECT_EQ(state.ScriptState, 4);
  EXPECT_TRUE(state.EffectBusy);
  Frame(16);
  EXPECT_EQ(At(100, 100), kRed);
  for (int f = 2; f <= 32; ++f) Frame(16);
  // Frame 32: timer 504, alpha trunc(255 - 128.52) = 126.
  EXPECT_TRUE(Near(At(100, 100), Rgb(255 * 129 / 255.0, 0, 126)));
  for (int f = 33; f <= 63; ++f) Frame(16);
  EXPECT_TRUE(adv_.Background().ChangeActive());
  Frame(16);  // timer -8
  EXPECT_FALSE(adv_.Background().ChangeActive());
  EXPECT_FALSE(state.EffectBusy);
  EXPECT_EQ(adv_.Background().FrontChannel(), 1);
  EXPECT_EQ(At(799, 599), kBlue);

  // Back to channel 0: channel 1 fades out and ends transparent.
  Run({"@bg_load red.png", "@bg_change 100"});
  for (int f = 1; f <= 8; ++f) Frame(16);
  EXPECT_EQ(adv_.Background().FrontChannel(), 0);
  EXPECT_EQ(adv_.Background().Channel(1).Tile(3, 3).GetAlpha(0), 0);
  EXPECT_EQ(At(10, 10), kRed);
}

// Effect speed 2 and skip held end a cross-fade in the next frame; the menu holds it.
TEST_F(LayersTest, CrossFadeClockHeldAndHurried) {
  AdvState& state = adv_.State();
  Run({"@bg_load blue.png", "@bg_change 1000"});
  state.SystemMenuOpen = true;
  for (int f = 0; f < 100; ++f) Frame(16);
  EXPECT_TRUE(adv_.Background().ChangeActive());
  state.SystemMenuOpen = false;
  state.SkipHeld = true;
  Frame(16);
  Frame(16);
  EXPECT_FALSE(adv_.Background().ChangeActive());
}

// @bg_scroll up,1000: 0.6 pixels a ms, 600 pixels; the new picture comes up from below.
TEST_F(LayersTest, ScrollMovesBothChannels) {
  adv_.SubBGLoadFromPNG(0, "BG\\coded.png");
  Run({"@bg_load blue.png", "@bg_scroll up,1000"});
  AdvState& state = adv_.State();
  EXPECT_TRUE(state.ScrollRunning);
  EXPECT_TRUE(state.ScrollSync);
  Frame(16);
  EXPECT_EQ(At(10, 599), Coded(10, 599));
  Frame(16);  // progress 9.6: 9 pixels up
  EXPECT_EQ(At(10, 100), Coded(10, 109));
  EXPECT_EQ(At(10, 590), Coded(10, 599));
  EXPECT_EQ(At(10, 591), kBlue);
  for (int f = 3; f <= 63; ++f) Frame(16);
  EXPECT_TRUE(state.ScrollRunning);
  EXPECT_EQ(At(10, 0), Coded(10, 595));
  Frame(16);  // progress clamped to 600
  EXPECT_EQ(At(10, 0), kBlue);
  EXPECT_FALSE(state.ScrollRunning);
  EXPECT_FALSE(state.EffectBusy);
  EXPECT_EQ(adv_.Background().FrontChannel(), 1);

  // Right, with channel 1 in front: channel 0 comes in from the left.
  Run({"@bg_load coded.png", "@bg_scroll right,800"});
  Frame(16);
  Frame(16);  // progress 16: channel 1 at x 16, channel 0 at 16 - 800
  EXPECT_EQ(At(15, 10), Coded(799, 10));
  EXPECT_EQ(At(16, 10), kBlue);
}

// @bg_wipe3 1000: tiles start at 255 + 10 (49 - c) in the outer bands and 255 + 10 c in the
// middle one and lose trunc(16 x 0.755) = 12 a frame; the front channel is drawn over the new
// picture at its tile's alpha and, with nothing else running, once more at the end.
TEST_F(LayersTest, ThreeBandWipe) {
  adv_.SubBGLoadFromPNG(0, "BG\\red.png");
  Run({"@bg_load blue.png", "@bg_wipe3 1000"});
  for (int f = 1; f <= 10; ++f) Frame(16);
  // Tile (49, 0) at 135: red at 135 over blue, then red at 135 again.
  const double a = 135 / 255.0;
  EXPECT_TRUE(Near(At(49 * 16 + 5, 5), Rgb(255 * a + 255 * a * (1 - a), 0, 255 * (1 - a) * (1 - a)), 2));
  EXPECT_EQ(At(0, 0), kRed);          // 745 - 120
  EXPECT_TRUE(Near(At(5, 12 * 16 + 5), At(49 * 16 + 5, 5)));  // middle band, column 0: 135 too
  for (int f = 11; f <= 22; ++f) Frame(16);
  EXPECT_EQ(At(49 * 16 + 5, 5), kBlue);        // 255 - 264
  EXPECT_EQ(At(5, 12 * 16 + 5), kBlue);        // middle band, column 0
  EXPECT_EQ(At(49 * 16 + 5, 25 * 16 + 5), kRed);  // middle band, column 49: 745 - 264
  EXPECT_EQ(At(5, 37 * 16 + 2), kRed);            // outer band, column 0
  for (int f = 23; f <= 62; ++f) Frame(16);
  EXPECT_EQ(adv_.Background().FrontChannel(), 0);
  Frame(16);  // the timer falls below 0 at frame 63
  EXPECT_FALSE(adv_.Background().WipeActive());
  EXPECT_EQ(adv_.State().ScriptState, 0);
  EXPECT_EQ(adv_.Background().FrontChannel(), 1);
  EXPECT_EQ(At(5, 5), kBlue);
}

// @bg_raster 90,1000,3000,0: the amplitude grows 1600 a 16 ms frame, so after 30 frames the rows
// swing by sin(90 r) x 48 pixels with phase 2520 mod 360 = 0; each row is sheared to meet the
// next. The boundary of the halves picture at x 400 shows the shift.
TEST_F(LayersTest, RasterShearsRowsBySine) {
  adv_.SubBGLoadFromPNG(0, "BG\\halves.png");
  Run({"@bg_raster 90,1000,3000,0"});
  AdvState& state = adv_.State();
  EXPECT_EQ(adv_.Scene().bgRaster, 1);
  EXPECT_EQ(adv_.Scene().chrRaster, 0);
  state.FrameTime = 16;
  for (int f = 0; f < 30; ++f) adv_.UpdateRasterClocks();
  EXPECT_FLOAT_EQ(adv_.Background().RasterAmplitude(), 48000);
  EXPECT_NEAR(adv_.Background().RasterOffset(1), 48, 1e-3);
  EXPECT_NEAR(adv_.Background().RasterOffset(3), -48, 1e-3);
  Frame(16);
  // Row 1's top pixel line lies 1/32 down the row: shifted by about 46.5.
  EXPECT_EQ(At(420, 16), kRed);
  EXPECT_EQ(At(470, 16), kBlue);
  // Row 3 the other way.
  EXPECT_EQ(At(330, 48), kRed);
  EXPECT_EQ(At(380, 48), kBlue);
  // Row 0: 1.5 pixels at its top.
  EXPECT_EQ(At(398, 0), kRed);
  EXPECT_EQ(At(404, 0), kBlue);
  // The timer falls below 0 after 188 frames of 16 ms; both flags clear.
  for (int f = 30; f < 187; ++f) adv_.UpdateRasterClocks();
  EXPECT_EQ(adv_.Scene().bgRaster, 1);
  adv_.UpdateRasterClocks();
  EXPECT_EQ(adv_.Scene().bgRaster, 0);
  EXPECT_FALSE(state.EffectBusy);
  EXPECT_EQ(state.ScriptState, 0);
}

// Horizontal shake of 1000 ms: offset trunc(8 cos(q) (1 - e / 1000)), q = (20 e 360 / 1000) / 180
// in integers, e the elapsed time before the frame's 16 ms are added.
TEST_F(LayersTest, ShakeOffsetsAndTheirPicture) {
  adv_.SubBGLoadFromPNG(0, "BG\\coded.png");
  AdvState& state = adv_.State();
  state.ShakeActive = true;
  state.EffectBusy = true;
  state.ShakeType = 1;
  state.ShakeLength = 1000;
  state.ShakeCycles = kShakeCycles;
  state.ShakeElapsed = 0;
  state.FrameTime = 16;
  const int expected[] = {8, 7, 4, 4, -3, -7, -7};
  for (int i = 0; i < 7; ++i) {
    adv_.UpdateShake();
    EXPECT_EQ(state.ShakeX, expected[i]) << i;
    EXPECT_EQ(state.ShakeY, 0);
    if (i == 0) {
      Frame(16);
      EXPECT_EQ(At(8, 100), Coded(0, 100));
      EXPECT_EQ(At(799, 100), Coded(791, 100));
    }
  }
  state.ShakeElapsed = 1000;
  adv_.UpdateShake();
  EXPECT_EQ(state.ShakeX, 0);
  EXPECT_FALSE(state.ShakeActive);
  EXPECT_FALSE(state.EffectBusy);
}

// The rectangle lies at the engine's sprite depth, yet shows over the background's tiles (depth 0)
// as on a cleared frame, and leaves the depth test as it found it.
TEST_F(LayersTest, PlainRectangleAtTheSpriteDepth) {
  platform::Device* device = g_App.device;
  auto draw = [&](bool scene) {
    device->Clear(0, nullptr, platform::kClearTarget | platform::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    if (scene) adv_.DrawScene();
    adv_.DrawColorRect(100, 100, 50, 20, kBlue, 255);
    device->EndScene();
    platform::Surface* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, 0, &back), platform::kOk);
    pixels_ = platform::ReadSurfacePixels(back);
    platform::SafeRelease(back);
  };
  adv_.SubBGLoadFromPNG(0, "BG\\red.png");
  device->SetFVF(platform::kFvfScreenVertex);
  draw(false);
  EXPECT_EQ(At(100, 100), kBlue);
  EXPECT_EQ(At(149, 119), kBlue);
  EXPECT_EQ(At(150, 119), 0u);
  EXPECT_EQ(At(100, 120), 0u);
  EXPECT_EQ(g_LastTexture, nullptr);
  draw(true);
  EXPECT_EQ(At(120, 110), kBlue);
  EXPECT_EQ(At(160, 110), kRed);
  uint32_t depthTest = 0;
  device->GetRenderState(platform::RenderState::ZEnable, &depthTest);
  EXPECT_EQ(depthTest, 1u);
}

// Loading what a channel holds in script play only logs; elsewhere it loads again.
TEST_F(LayersTest, NameCacheInScriptPlayOnly) {
  adv_.SubBGLoadFromPNG(0, "BG\\red.png");
  g_LogQueue = CLogQueue{};
  adv_.SubBGLoadFromPNG(0, "BG\\red.png");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"@bg_load PNG load cache."}));
  adv_.State().Mode = FrameMode::Title;
  g_LogQueue = CLogQueue{};
  adv_.SubBGLoadFromPNG(0, "BG\\red.png");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("@bg_load load time. ", 0), 0u);
}

// The stage's picture comes from the package the application names.
TEST_F(LayersTest, PackageFormReadsTheGivenPackage) {
  WriteFileBytes(dir_.path() / "system.pkd",
                 BuildPackage({{"STAGEDATA\\BG\\pic.png", Picture(800, 600, Blue)}}));
  ASSERT_TRUE(g_SystemPack.Open("system.pkd"));
  adv_.Background().StartChange(500);
  g_App.EndActionGame("pic", "");
  EXPECT_FALSE(adv_.Background().ChangeActive());
  Frame(16);
  EXPECT_EQ(At(300, 300), kBlue);
  EXPECT_EQ(adv_.Background().Channel(0).name, "STAGEDATA\\BG\\pic.png");
}

}  // namespace
}  // namespace layers_test

namespace layers_test {
namespace {

// The movie quad covers the screen at the sprite depth with the texture's rows reversed; with no
// movie playing the engine draws neither the quad nor, while one plays, the background.
TEST_F(LayersTest, MovieQuadStartValues) {
  const SpriteVertex* quad = adv_.Movie().Vertices();
  const float corners[4][4] = {{0, 0, 0, 1}, {800, 0, 1, 1}, {0, 600, 0, 0}, {800, 600, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(quad[i].x, corners[i][0]) << i;
    EXPECT_EQ(quad[i].y, corners[i][1]) << i;
    EXPECT_EQ(quad[i].u, corners[i][2]) << i;
    EXPECT_EQ(quad[i].v, corners[i][3]) << i;
    EXPECT_EQ(quad[i].z, 0.9f);
    EXPECT_EQ(quad[i].rhw, 1.0f);
    EXPECT_EQ(quad[i].diffuse, 0xFFFFFFFFu);
  }
  adv_.SubBGLoadFromPNG(0, "BG\\red.png");
  adv_.State().MoviePlaying = true;
  Frame(16);
  EXPECT_EQ(At(5, 5), 0u);
  adv_.State().MoviePlaying = false;
  adv_.State().MovieFinished = false;
  adv_.DrawMovie();
  EXPECT_FALSE(adv_.State().MovieFinished);
  Frame(16);
  EXPECT_EQ(At(5, 5), kRed);
}

}  // namespace
}  // namespace layers_test
