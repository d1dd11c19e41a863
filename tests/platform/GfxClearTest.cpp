/*
 * Checks Clear by building the expected picture on the CPU and comparing the full 800 by 600
 * colour and depth buffers with it. Each parameterised case first fills both buffers with a known
 * mark, then sets a viewport and clears a list of rectangles, so a pixel missed and a pixel
 * wrongly touched both show. A separate test clears a small render-target texture, where the alpha
 * byte must survive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gfx/Gfx.h"
#include "tests/platform/GfxFixture.h"

namespace velune_test {
namespace {

using namespace platform;

struct ClearCase {
  const char* name;
  Viewport viewport;
  std::vector<Rect> rects;  // none: the whole viewport
  uint32_t color;
  float z;
};

// The test framework finds this by argument-dependent lookup, so it has to stay in the namespace
// of ClearCase. Failures then show the case's name.
void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

// A clear sets the colour (the unused byte of X8 reading 0xFF) and the 16-bit depth, rounded to
// nearest, inside the viewport and the rectangles, and touches nothing outside them.
class GfxClearTest : public GfxTest, public testing::WithParamInterface<ClearCase> {};

TEST_P(GfxClearTest, FillsExactlyItsArea) {
  const ClearCase& c = GetParam();
  // Start from a colour and depth that no case clears to, so that a stray write shows.
  ASSERT_EQ(device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF5A5A5Au, 0.5f, 0), kOk);
  // Comes after the marking clear, which would otherwise be cut to this viewport and leave the
  // rest of the buffers unmarked.
  ASSERT_EQ(device->SetViewport(c.viewport), kOk);
  ASSERT_EQ(device->Clear(static_cast<uint32_t>(c.rects.size()), c.rects.empty() ? nullptr : c.rects.data(),
                          kClearTarget | kClearZBuffer, c.color, c.z, 0),
            kOk);

  const uint32_t depthBefore = 32768;  // 0.5 x 65535 rounded
  // Adding 0.5 before truncation rounds to nearest: a z of 0.25 gives 16383.75, which becomes
  // 16384.
  const uint32_t depthAfter = c.z >= 1.0f ? 65535u : static_cast<uint32_t>(c.z * 65535.0 + 0.5);
  std::vector<uint32_t> colour(800 * 600, 0xFF5A5A5Au);
  std::vector<uint32_t> depth(800 * 600, depthBefore);
  std::vector<Rect> areas = c.rects;
  if (areas.empty()) areas.push_back({0, 0, 800, 600});
  // Right and bottom are exclusive, as in the rectangles: x 10 with width 300 covers columns 10 to
  // 309.
  const Rect view{static_cast<int>(c.viewport.x), static_cast<int>(c.viewport.y),
                  static_cast<int>(c.viewport.x + c.viewport.width), static_cast<int>(c.viewport.y + c.viewport.height)};
  for (const Rect& a : areas) {
    // Intersects each rectangle with the viewport. With columns 10 to 309 in view, a rectangle
    // from 250 to 400 is filled only from 250 to 309.
    for (int y = std::max(a.top, view.top); y < std::min(a.bottom, view.bottom); ++y) {
      for (int x = std::max(a.left, view.left); x < std::min(a.right, view.right); ++x) {
        colour[static_cast<size_t>(y) * 800 + x] = c.color | 0xFF000000u;
        depth[static_cast<size_t>(y) * 800 + x] = depthAfter;
      }
    }
  }

  Surface* back = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, 0, &back), kOk);
  EXPECT_TRUE(ReadSurfacePixels(back) == colour);
  back->Release();
  Surface* zs = nullptr;
  ASSERT_EQ(device->GetDepthStencilSurface(&zs), kOk);
  EXPECT_TRUE(ReadSurfacePixels(zs) == depth);
  zs->Release();
}

const Viewport kFull{0, 0, 800, 600, 0, 1};

INSTANTIATE_TEST_SUITE_P(
    Areas, GfxClearTest,
    testing::Values(ClearCase{"WholeBufferOpaqueBlack", kFull, {}, 0xFF000000u, 1.0f},
                    ClearCase{"WholeBufferOneByteValue", kFull, {}, 0xFFFFFFFFu, 0.0f},
                    ClearCase{"WholeRowsBand", kFull, {{0, 100, 800, 103}}, 0x00123456u, 0.25f},
                    ClearCase{"NarrowerThanACopy", kFull, {{797, 0, 800, 600}, {5, 7, 6, 8}}, 0x00ABCDEFu, 0.75f},
                    ClearCase{"InsetOnEverySide", kFull, {{1, 1, 799, 599}}, 0xFF102030u, 0.1f},
                    ClearCase{"ViewportCutsTheRects", {10, 20, 300, 200, 0, 1}, {{0, 0, 50, 50}, {250, 150, 400, 400}},
                              0xFF0000FFu, 1.0f},
                    ClearCase{"ViewportOnly", {33, 1, 17, 598, 0, 1}, {}, 0xFFC0FFEEu, 0.3f}),
    [](const testing::TestParamInfo<ClearCase>& info) { return info.param.name; });

// A render-target texture keeps the alpha of the clear colour.
TEST_F(GfxTest, ClearOfAnAlphaTargetKeepsAlpha) {
  Texture* target = nullptr;
  ASSERT_EQ(device->CreateTexture(37, 5, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, &target), kOk);
  Surface* level = nullptr;
  ASSERT_EQ(target->GetSurfaceLevel(0, &level), kOk);
  ASSERT_EQ(device->SetRenderTarget(0, level), kOk);
  ASSERT_EQ(device->Clear(0, nullptr, kClearTarget, 0x80FF0000u, 1.0f, 0), kOk);
  EXPECT_TRUE(ReadSurfacePixels(level) == std::vector<uint32_t>(37 * 5, 0x80FF0000u));
  Surface* back = nullptr;
  device->GetBackBuffer(0, 0, 0, &back);
  // The back buffer goes back in place before the texture is released, so the device no longer
  // draws to it.
  device->SetRenderTarget(0, back);
  back->Release();
  level->Release();
  target->Release();
}

}  // namespace
}  // namespace velune_test
