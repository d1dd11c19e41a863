// The cover's composition of one row as quads, and the shards as transformed triangles.
#include <cmath>

#include "action/field/CoverPicture.h"
#include "action/field/Shards.h"
#include "action/game/GameRig.h"
#include "support/FakeDevice.h"

namespace {

using velune_test::DrawCall;
using velune_test::FakeDevice;
using velune_test::GameRig;

struct Quad {
  float left, top, right, bottom;
  uint32_t rgb;
  float u0, v0, u1, v1;
};

Quad QuadOf(const DrawCall& call) {
  const SpriteVertex* v = call.vertices;
  return {v[0].x, v[0].y, v[3].x, v[3].y, v[0].diffuse & 0xFFFFFF, v[0].u, v[0].v, v[3].u, v[3].v};
}

// Row 100 of a fresh field with a line of cells 40..59, a white cell at 70 and the free cells
// carried on to the right edge from 390: claimed 0..16, border 17, free, line, free, white, free,
// border 381, claimed 382..389, free 390..398 and the last cell alone.
TEST(CoverRowTest, RunsBecomeQuadsWithTheCoverInPlace) {
  auto field = std::make_unique<CField>();
  field->Init();
  for (int x = 40; x < 60; ++x) field->Set(x, 100, kCellLine);
  field->Set(70, 100, kCellWhite);
  for (int x = 390; x < 400; ++x) field->Set(x, 100, kCellFree);
  auto assets = std::make_unique<ActionAssets>();
  assets->cell.SetupUntextured(0, 0, 1, 1);
  assets->cover.SetupUntextured(0, 0, 1, 1);
  assets->cover.SetColor(kCoverColour);
  assets->cover.SetTexture(&assets->coverTexture);
  FakeDevice device;
  ComposeCoverRow(&device, *field, 100, *assets);

  const float t = 1.0f / 1024.0f;
  // A quad at (2s - 1, 2y - 1) of 2n x 2 covers pixels from 2s - 1.5 on; the cover's texels are
  // those of the same cells, 2s / 1024 to 2 (s + n) / 1024.
  auto cover = [&](int s, int n) {
    return Quad{2.0f * s - 1.5f, 198.5f, 2.0f * (s + n) - 1.5f, 200.5f, kCoverColour,
                2.0f * s * t, 200 * t, 2.0f * (s + n) * t, 202 * t};
  };
  auto cell = [&](int s, int n, uint32_t rgb) {
    return Quad{2.0f * s - 1.5f, 198.5f, 2.0f * (s + n) - 1.5f, 200.5f, rgb, 0, 0, 1, 1};
  };
  const Quad expected[] = {
      cell(17, 1, 0xcc3300), cover(18, 22), cell(40, 20, 0xcccc55), cover(60, 10), cell(70, 1, 0xFFFFFF),
      cover(71, 310), cell(381, 1, 0xcc3300), cover(390, 9),
      {797.5f, 198.5f, 799.5f, 200.5f, kCoverColour, 798 * t, 200 * t, 800 * t, 202 * t},
  };
  ASSERT_EQ(device.draws.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Quad q = QuadOf(device.draws[i]);
    const Quad& e = expected[i];
    EXPECT_FLOAT_EQ(q.left, e.left) << i;
    EXPECT_FLOAT_EQ(q.top, e.top) << i;
    EXPECT_FLOAT_EQ(q.right, e.right) << i;
    EXPECT_FLOAT_EQ(q.bottom, e.bottom) << i;
    EXPECT_EQ(q.rgb, e.rgb) << i;
    if (e.rgb != kCoverColour) continue;
    EXPECT_FLOAT_EQ(q.u0, e.u0) << i;
    EXPECT_FLOAT_EQ(q.v0, e.v0) << i;
    EXPECT_FLOAT_EQ(q.u1, e.u1) << i;
    EXPECT_FLOAT_EQ(q.v1, e.v1) << i;
  }
}

class ShardTest : public GameRig {};

// A shard of the rectangle of cells (100, 100) to (150, 120) without turns: its triangle covers
// the rectangle's lower-left half from the corner (200, 200), legs 100 right and 40 down, in the
// white cover at alpha (2550 - 2 x 16) / 10 = 251 over the black of the frame.
TEST_F(ShardTest, ShardIsALitOffTriangleOfTheCover) {
  Open();
  StartInPlay();
  State().shardNext = 0;
  LaunchShardPair(State(), 100, 100, 150, 120);
  State().shardNext = 1;
  CoverShard& shard = State().shards[0];
  shard.rotX = shard.rotY = shard.rotZ = 0;
  shard.spinX = shard.spinY = shard.spinZ = 0;
  shard.vx = 0;
  platform::Device* device = g_App.device;
  device->BeginScene();
  device->Clear(0, nullptr, platform::kClearTarget, 0xFF000000u, 1.0f, 0);
  device->SetRenderState(platform::RenderState::ZEnable, 0);
  device->SetRenderState(platform::RenderState::Lighting, 1);
  State().dt = 16;
  UpdateShards(State(), device, game_->Assets().coverTexture);
  device->EndScene();
  uint32_t lighting = 1, fvf = 0;
  device->GetRenderState(platform::RenderState::Lighting, &lighting);
  device->GetFVF(&fvf);
  EXPECT_EQ(lighting, 0u);
  EXPECT_EQ(fvf, platform::kFvfScreenVertex);
  EXPECT_EQ(g_LastTexture, nullptr);
  EXPECT_EQ(shard.fade, 2550 - 32);
  EXPECT_FLOAT_EQ(shard.y, 200 + 16 * 0.0098f);
  EXPECT_FLOAT_EQ(shard.vy, 2 * 0.0098f);
  auto channel = [](uint32_t pixel) { return static_cast<int>(pixel & 0xFF); };
  EXPECT_NEAR(channel(Pixel(205, 230)), 251, 1);  // near the vertical leg
  EXPECT_NEAR(channel(Pixel(250, 205)), 251, 1);  // near the horizontal leg
  EXPECT_EQ(Pixel(290, 236), 0xFF000000u);        // beyond the hypotenuse
  EXPECT_EQ(Pixel(195, 220), 0xFF000000u);        // left of the corner
}

}  // namespace
