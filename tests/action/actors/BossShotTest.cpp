// The boss's shots a millisecond at a time: flight, the player, the line and its fuses, claimed
// and border ground, bounces, the trailed shot's life, the freeze item, the trail's ring and the
// ribbon drawn from it. The boss here is of no kind, so that only its shots act.
#include <gtest/gtest.h>

#include <cmath>

#include "action/actors/BossRig.h"

namespace {

using velune_test::BossRig;
using velune_test::kFrameTimes;

constexpr int kNoKind = 9;

struct ShotRig : BossRig {
  ShotRig() { Setup(kNoKind); }
  BossShot& Plain(int i, float x, float y, float vx, float vy) {
    LaunchPlainShot(Shot(i), x, y, vx, vy);
    return Shot(i);
  }
  BossShot& Trailed(int i, float x, float y, float vx, float vy) {
    LaunchTrailedShot(Shot(i), x, y, vx, vy);
    return Shot(i);
  }
};

TEST(BossShotTest, FliesAndSpinsEveryMillisecond) {
  for (int f : kFrameTimes) {
    ShotRig rig;
    BossShot& shot = rig.Plain(0, 400, 300, 4, -2);
    rig.Frame(f);
    EXPECT_NEAR(shot.x, 400 + 0.2f * static_cast<float>(f), 1e-3) << f;
    EXPECT_NEAR(shot.y, 300 - 0.1f * static_cast<float>(f), 1e-3) << f;
    EXPECT_EQ(shot.spin, 4 * f);
  }
}

// Cell 21 is four cells from the left border (17): the scan finds it on the first step.
TEST(BossShotTest, PlainShotNearTheBorderVanishesAtOnce) {
  ShotRig rig;
  BossShot& near = rig.Plain(0, 43, 300, 0, 0);
  BossShot& clear = rig.Plain(1, 45, 300, 0, 0);
  rig.Frame(1);
  EXPECT_EQ(near.active, 0);
  EXPECT_EQ(clear.active, 1);
  EXPECT_EQ(rig.state->fuses[0].active, 0);
}

// The line runs down column 205; the scan's first row (cy - 4) meets it at (205, 146), where the
// line goes on up and down: the fuses run down and up from there, not from the shot's cell.
TEST(BossShotTest, StickingToTheLineLightsAFusePairWhereTheLineWasFound) {
  ShotRig rig;
  rig.PlayerCutting(205, 260);
  for (int y = 140; y <= 160; ++y) rig.state->field.Set(205, y, kCellLine);
  BossShot& shot = rig.Plain(0, 404, 300, 0, 0);
  rig.Frame(16);
  EXPECT_EQ(shot.active, 0);
  EXPECT_EQ(shot.stuck, 1);
  const FuseRecord& first = rig.state->fuses[0];
  const FuseRecord& second = rig.state->fuses[1];
  EXPECT_EQ(first.active, 1);
  EXPECT_EQ(second.active, 1);
  EXPECT_EQ(first.x, 205);
  EXPECT_EQ(first.y, 146);
  EXPECT_EQ(second.y, 146);
  EXPECT_EQ(first.direction, Direction::Down);
  EXPECT_EQ(second.direction, Direction::Up);
  EXPECT_EQ(first.speed, 3);
  EXPECT_EQ(rig.state->fuseNext, 2);
  EXPECT_EQ(rig.deaths, 0);
}

TEST(BossShotTest, GroundBeforeTheLineInScanOrderLightsNoFuse) {
  ShotRig rig;
  for (int y = 140; y <= 160; ++y) rig.state->field.Set(205, y, kCellLine);
  rig.state->field.Set(199, 146, kCellClaimed);
  BossShot& shot = rig.Plain(0, 404, 300, 0, 0);
  rig.Frame(1);
  EXPECT_EQ(shot.active, 0);
  EXPECT_EQ(shot.stuck, 0);
  EXPECT_EQ(rig.state->fuses[0].active, 0);
}

// A record that once stuck to the line is launched again: the new shot still dies near ground.
TEST(BossShotTest, ARelaunchedRecordLooksAtTheFieldAgain) {
  ShotRig rig;
  rig.Shot(0).stuck = 1;
  BossShot& shot = rig.Plain(0, 43, 300, 0, 0);
  rig.Frame(1);
  EXPECT_EQ(shot.active, 0);
}

// Claimed ground beside a trailed shot turns it back; a border cell does not.
TEST(BossShotTest, TrailedShotBouncesOffClaimedGroundOnly) {
  ShotRig rig;
  for (int y = 0; y < kFieldHeight; ++y) rig.state->field.Set(210, y, kCellClaimed);
  BossShot& bouncing = rig.Trailed(0, 418.5f, 300, 4, 0);
  BossShot& atBorder = rig.Trailed(1, 760.5f, 300, 1, 0);
  rig.Frame(1);
  EXPECT_EQ(bouncing.active, 1);
  EXPECT_EQ(bouncing.vx, -4);
  EXPECT_EQ(bouncing.vy, 0);
  EXPECT_EQ(atBorder.active, 1);
  EXPECT_EQ(atBorder.vx, 1);
}

// 3000 ms of full life, 1 more to take it below 0, then the trail shrinks 800 ms: the shot is gone
// in the frame holding its 3801st millisecond.
TEST(BossShotTest, TrailedShotLivesThreeSecondsThenFadesOut) {
  for (int f : kFrameTimes) {
    SCOPED_TRACE(f);
    ShotRig rig;
    BossShot& shot = rig.Trailed(0, 400, 300, 0, 0);
    const int lastFrame = (3801 + f - 1) / f;
    rig.Frames(lastFrame - 1, f);
    EXPECT_EQ(shot.active, 1);
    EXPECT_EQ(shot.trailLength, 800 - ((lastFrame - 1) * f - 3001));
    rig.Frame(f);
    EXPECT_EQ(shot.active, 0);
  }
}

// The shot's box (+- 8 px in cells) against the player's cell +- 4, while he cuts and no claim runs.
TEST(BossShotTest, HitsThePlayerWhileHeCuts) {
  struct Case {
    ShotType type;
    int life;
    bool claiming;
    int px;
    bool removed;
    int deaths;
  };
  const Case cases[] = {
      {ShotType::Plain, 0, false, 200, true, 1},      {ShotType::Trailed, 3000, false, 200, true, 1},
      {ShotType::Trailed, -1, false, 200, true, 0},   {ShotType::Plain, 0, true, 200, false, 0},
      {ShotType::Plain, 0, false, 207, true, 1},      {ShotType::Plain, 0, false, 208, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " life " << c.life << " x " << c.px);
    ShotRig rig;
    BossShot& shot = c.type == ShotType::Plain ? rig.Plain(0, 400, 300, 0, 0) : rig.Trailed(0, 400, 300, 0, 0);
    shot.life = c.life;
    rig.PlayerCutting(c.px, 150);
    rig.state->claiming = c.claiming;
    rig.Frame(1);
    EXPECT_EQ(shot.active, c.removed ? 0 : 1);
    EXPECT_EQ(rig.deaths, c.deaths);
  }
}

TEST(BossShotTest, TheFreezeItemHoldsEveryShotButTheEnemiesFrozenFlagDoesNot) {
  ShotRig rig;
  BossShot& shot = rig.Plain(0, 400, 300, 4, 0);
  rig.state->freezeItem = true;
  rig.Frame(16);
  EXPECT_EQ(shot.x, 400);
  EXPECT_EQ(shot.active, 1);
  rig.state->freezeItem = false;
  rig.state->enemiesFrozen = true;
  rig.Frame(16);
  EXPECT_NEAR(shot.x, 400 + 0.2f * 16, 1e-3);
}

// The ring gives the values a trail of shifted entries would hold: each millisecond entry 0 takes
// the position before the move and the others move one back.
TEST(BossShotTest, TrailRingHoldsWhatShiftingWouldHold) {
  ShotRig rig;
  for (int y = 0; y < kFieldHeight; ++y) {
    rig.state->field.Set(150, y, kCellClaimed);
    rig.state->field.Set(250, y, kCellClaimed);
  }
  BossShot& shot = rig.Trailed(0, 400, 300, 9, 3);
  std::vector<float> xs(BossShot::kTrailLength, 400), ys(BossShot::kTrailLength, 300);
  for (int ms = 0; ms < 1500; ++ms) {
    for (int j = BossShot::kTrailLength - 2; j >= 1; --j) {
      xs[j] = xs[j - 1];
      ys[j] = ys[j - 1];
    }
    xs[0] = shot.x;
    ys[0] = shot.y;
    rig.Frame(1);
  }
  ASSERT_EQ(shot.active, 1);
  for (int j = 0; j < BossShot::kTrailLength - 1; ++j) {
    ASSERT_EQ(shot.TrailX(j), xs[j]) << j;
    ASSERT_EQ(shot.TrailY(j), ys[j]) << j;
  }
}

// A shot flying right at 0.5 px a ms for 100 ms: the tip 5 px ahead, then pairs every 20th entry,
// 5 - 0.00625 j either side of entry j - 1. Beyond the first 100 entries the trail still holds
// the launch position everywhere: segments of no length, which take the direction of travel.
TEST(TrailStripTest, TipAndPairsAlongTheTrail) {
  ShotRig rig;
  BossShot& shot = rig.Trailed(0, 100, 300, 10, 0);
  rig.Frames(100, 1);
  SpriteVertex strip[kTrailStripCapacity];
  ASSERT_EQ(BuildTrailStrip(shot, strip), 81);
  EXPECT_NEAR(strip[0].x, 150 + 5, 1e-3);
  EXPECT_NEAR(strip[0].y, 300, 1e-3);
  const uint32_t alpha = (32 + shot.trailLength / 5) << 24;
  EXPECT_EQ(strip[0].diffuse, alpha | 0xFFFFFF);
  for (int pair = 0; pair < 40; ++pair) {
    const int j = 20 * pair;
    const float px = j == 0 ? 150 : std::max(100.0f, 100 + 0.5f * static_cast<float>(100 - j));
    const float w = 5 - 0.00625f * static_cast<float>(j);
    const uint32_t rg = static_cast<uint32_t>(254 - j / 4);
    const SpriteVertex& a = strip[1 + 2 * pair];
    const SpriteVertex& b = strip[2 + 2 * pair];
    EXPECT_NEAR(a.x, px, 1e-3) << j;
    EXPECT_NEAR(a.y, 300 - w, 1e-3) << j;
    EXPECT_NEAR(b.x, px, 1e-3) << j;
    EXPECT_NEAR(b.y, 300 + w, 1e-3) << j;
    EXPECT_EQ(a.diffuse, alpha | rg << 16 | rg << 8 | 0xFF) << j;
    EXPECT_EQ(a.z, 0.5f);
    EXPECT_EQ(a.rhw, 1.0f);
  }
}

TEST(TrailStripTest, AStandingShotGivesNoNaN) {
  ShotRig rig;
  BossShot& shot = rig.Trailed(0, 400, 300, 0, 0);
  rig.Frames(3, 16);
  SpriteVertex strip[kTrailStripCapacity];
  const int count = BuildTrailStrip(shot, strip);
  ASSERT_EQ(count, 81);
  for (int i = 0; i < count; ++i) {
    EXPECT_FALSE(std::isnan(strip[i].x)) << i;
    EXPECT_FALSE(std::isnan(strip[i].y)) << i;
  }
}

// The last millisecond of a trail leaves the tip alone: nothing to draw.
TEST(TrailStripTest, AnAlmostSpentTrailHasTooFewVerticesToDraw) {
  ShotRig rig;
  BossShot& shot = rig.Trailed(0, 400, 300, 1, 0);
  shot.trailLength = 1;
  SpriteVertex strip[kTrailStripCapacity];
  EXPECT_EQ(BuildTrailStrip(shot, strip), 1);
  shot.trailLength = 2;
  EXPECT_EQ(BuildTrailStrip(shot, strip), 3);
}

}  // namespace
