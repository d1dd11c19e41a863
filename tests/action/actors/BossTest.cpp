// The boss on the virtual clock: its set-up, its threshold in each round, the spinning cores'
// timetable, moves and fire, the serpents' steering and series, the ring's bursts and phases,
// the warp and the contact box. Time-dependent cases run at 10, 16 and 33 ms frames and the cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "action/actors/BossRig.h"

namespace {

using velune_test::BossRig;
using velune_test::CosD;
using velune_test::FramesBelowZero;
using velune_test::kFrameTimes;
using velune_test::Lcg;
using velune_test::SinD;

TEST(BossSetupTest, PlacesTheBossByTheGeneratorAndClearsItsShots) {
  BossRig rig;
  rig.Shot(7) = BossShot{};
  rig.Shot(7).active = 1;
  rig.Shot(7).type = ShotType::Trailed;
  rig.Shot(7).life = -5;
  Lcg lcg;
  const int rx = lcg.Next(), ry = lcg.Next(), rd = lcg.Next(), rh = lcg.Next();
  rig.boss.Setup(*rig.state, 4);
  const BossRecord& boss = rig.Boss();
  EXPECT_EQ(boss.alive, 1);
  EXPECT_EQ(boss.x, static_cast<float>(10 * (rx % 40) + 200));
  EXPECT_EQ(boss.y, static_cast<float>(10 * (ry % 30) + 100));
  EXPECT_EQ(boss.moveDir, rd % 4);
  EXPECT_EQ(boss.heading, static_cast<float>(10 * (rh % 36)));
  EXPECT_NEAR(boss.dirX, SinD(boss.heading), 1e-6);
  EXPECT_NEAR(boss.dirY, -CosD(boss.heading), 1e-6);
  EXPECT_EQ(boss.historyX[159], boss.x);
  EXPECT_EQ(boss.historyY[0], boss.y);
  EXPECT_EQ(boss.timerA, 4500);
  EXPECT_EQ(boss.fireTimer, 5000);
  EXPECT_EQ(boss.hp, 36720);
  EXPECT_EQ(boss.shownHp, 36720);
  EXPECT_EQ(rig.ActiveShots(), 0);
  EXPECT_EQ(rig.Shot(7).life, 3000);
  EXPECT_EQ(rig.Shot(7).type, ShotType::Plain);

  rig.state->bossRefill = false;  // *BOSSHP CONTINUE
  rig.Boss().hp = rig.Boss().shownHp = 20000;
  rig.boss.Setup(*rig.state, 0);
  EXPECT_EQ(rig.Boss().hp, 20000);
  EXPECT_EQ(rig.Boss().heading, 0);
}

// A round ends at (3 - round) x 12240: the boss is beaten at its threshold, not above it.
TEST(BossThresholdTest, BeatenAtTheThresholdOfEachRound) {
  struct Case {
    int round;
    int32_t hp;
    bool beaten;
  };
  const Case cases[] = {{1, 24481, false}, {1, 24480, true}, {2, 12241, false},
                        {2, 12240, true},  {3, 1, false},    {3, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "round " << c.round << " hp " << c.hp);
    BossRig rig;
    rig.state->stageInfo.round = c.round;
    rig.Setup(0);
    rig.Boss().hp = c.hp;
    rig.state->enemyCount = 2;
    rig.state->enemies[0].x = 100;
    rig.state->enemies[0].y = 80;
    rig.state->enemies[1].dead = 1;
    rig.Frame(16);
    EXPECT_EQ(rig.Boss().alive, c.beaten ? 0 : 1);
    EXPECT_EQ(rig.state->inputLock, c.beaten);
    EXPECT_EQ(rig.state->enemies[0].dead, c.beaten ? 1 : 0);
    if (!c.beaten) {
      EXPECT_TRUE(rig.audio.se.empty());
      continue;
    }
    EXPECT_EQ(rig.audio.se, (std::vector<int>{12, 13}));
    EXPECT_EQ(rig.Boss().counterB, 0);
    EXPECT_EQ(rig.Boss().timerA, 500 - 16);
    ASSERT_EQ(rig.state->sparkNext, 1);  // the live enemy's explosion only
    EXPECT_EQ(rig.state->sparks[0].x, 200);
    EXPECT_EQ(rig.state->sparks[0].y, 160);
    EXPECT_EQ(rig.state->sparks[0].w, 64);
  }
}

// The first idle step lasts 4500 ms; the move that follows draws its direction (up or down on the
// first move) and covers 0.15 px a ms for every frame of its 500 ms.
TEST(SpinningCoreTest, IdlesThenMovesOnOneAxis) {
  for (int f : kFrameTimes) {
    SCOPED_TRACE(f);
    BossRig rig;
    rig.Setup(0);
    Lcg lcg;
    rig.Frames(FramesBelowZero(4500, f) - 1, f);
    EXPECT_EQ(rig.Boss().counterB, 0);
    EXPECT_EQ(rig.Boss().y, 300);
    const int dir = lcg.Next() % 2;
    const int moveFrames = FramesBelowZero(500, f);
    rig.Frames(moveFrames, f);
    EXPECT_EQ(rig.Boss().counterB, 1);
    EXPECT_EQ(rig.Boss().moveAxis, 1);
    EXPECT_EQ(rig.Boss().moveDir, dir);
    const float travel = static_cast<float>(moveFrames) * 0.15f * static_cast<float>(f);
    EXPECT_NEAR(rig.Boss().y, dir == 0 ? 300 - travel : 300 + travel, 1e-3);
    EXPECT_EQ(rig.Boss().x, 400);
    EXPECT_LT(rig.Boss().spin, 0);
    rig.Frame(f);
    EXPECT_EQ(rig.Boss().counterB, 2);
  }
}

TEST(SpinningCoreTest, AMoveOntoGroundThatIsNotFreeEndsTheStep) {
  BossRig rig;
  rig.Setup(0);
  for (int x = 196; x <= 204; ++x)
    for (int y = 146; y <= 154; ++y)
      if (x != 200 || y != 150) rig.state->field.Set(x, y, kCellClaimed);
  rig.Frames(FramesBelowZero(4500, 16), 16);
  EXPECT_EQ(rig.Boss().counterB, 1);
  EXPECT_EQ(rig.Boss().timerA, 0);
  EXPECT_EQ(rig.Boss().x, 400);
  EXPECT_EQ(rig.Boss().y, 300);
  rig.Frame(16);
  EXPECT_EQ(rig.Boss().counterB, 2);
}

// Frames until the fire step starts: the set-up's 4500 ms, then steps 1 to 5, each lasting from
// the frame it starts in until its time goes below 0.
int FramesToFire(const int (&durations)[5], int f) {
  int frames = FramesBelowZero(4500, f);
  for (int d : durations) frames += FramesBelowZero(d, f);
  return frames;
}

// Kind 0 fires a spiral of plain shots into records trunc(t / 150), kind 3 into trunc(t / 75),
// t the ms left in the fire step, at -0.2 degrees per ms of t; a busy record is left alone.
TEST(SpinningCoreTest, SpiralFillsOneRecordPerSliceOfTheFireStep) {
  const int durations[5] = {500, 700, 1000, 500, 2000};
  for (int kind : {0, 3}) {
    for (int f : kFrameTimes) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " at " << f << " ms");
      BossRig rig;
      rig.Setup(kind);
      BossShot& busy = rig.Shot(4);
      busy.active = 1;
      busy.x = 400;
      busy.y = 120;
      rig.Frames(FramesToFire(durations, f) - 1, f);
      EXPECT_EQ(rig.Boss().counterB, 5);
      EXPECT_EQ(rig.audio.se, std::vector<int>{11});  // the charge's warning, started once
      // 0.01 a frame while charging, not below 0.5
      const int charging = FramesBelowZero(2000, f);
      EXPECT_NEAR(rig.Boss().green, std::max(0.5f, 1 - 0.01f * static_cast<float>(charging)), 1e-4);
      const float bx = rig.Boss().x, by = rig.Boss().y;
      rig.Frame(f);
      ASSERT_EQ(rig.Boss().counterB, 6);
      const int first = 1725 / (kind == 0 ? 150 : 75);
      const float theta = -0.2f * 1725;
      const BossShot& shot = rig.Shot(first);
      ASSERT_EQ(shot.active, 1);
      EXPECT_EQ(shot.type, ShotType::Plain);
      EXPECT_NEAR(shot.vx, 5 * SinD(theta), 1e-4);
      EXPECT_NEAR(shot.vy, -5 * CosD(theta), 1e-4);
      const float flown = 0.05f * 5 * static_cast<float>(f);
      EXPECT_NEAR(shot.x, bx + (48 + flown) * SinD(theta), 1e-2);
      EXPECT_NEAR(shot.y, by - (48 + flown) * CosD(theta), 1e-2);
      std::set<int> launched;
      for (int frame = 0; frame < 200 && rig.Boss().counterB == 6; ++frame) {
        for (int i = 0; i < kBossShotCapacity; ++i)
          if (rig.Shot(i).active && i != 4) launched.insert(i);
        rig.Frame(f);
      }
      EXPECT_EQ(static_cast<int>(launched.size()), first);  // every slice but the busy record's
      EXPECT_EQ(*launched.rbegin(), first);
      EXPECT_EQ(launched.count(4), 0u);
      EXPECT_EQ(busy.x, 400);
      EXPECT_EQ(busy.y, 120);
    }
  }
}

// Kinds 2 and 5: one volley of trailed shots per fire step, four at 45 - 90i degrees and speed 10,
// or eight at 22.5 - 45i and speed 7; kind 2 keeps its own, slower timetable.
TEST(VolleyCoreTest, OneVolleyOfTrailedShotsPerFireStep) {
  struct Case {
    int kind;
    int durations[5];
    int shots;
    float first, apart, speed;
  };
  const Case cases[] = {{2, {1000, 1400, 2000, 1000, 2000}, 4, 45, 90, 10},
                        {5, {500, 700, 1000, 500, 2000}, 8, 22.5f, 45, 7}};
  for (const Case& c : cases) {
    for (int f : kFrameTimes) {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << f << " ms");
      BossRig rig;
      rig.Setup(c.kind);
      rig.Frames(FramesToFire(c.durations, f) - 1, f);
      rig.PutDown();
      rig.Frame(f);
      ASSERT_EQ(rig.Boss().counterB, 6);
      EXPECT_EQ(rig.Boss().auxC, 1);
      for (int i = 0; i < c.shots; ++i) {
        const BossShot& shot = rig.Shot(i);
        const float a = c.first - c.apart * static_cast<float>(i);
        ASSERT_EQ(shot.active, 1) << i;
        EXPECT_EQ(shot.type, ShotType::Trailed);
        EXPECT_EQ(shot.life, 3000 - f);
        EXPECT_EQ(shot.trailLength, 800);
        EXPECT_NEAR(shot.vx, c.speed * SinD(a), 1e-4);
        EXPECT_NEAR(shot.vy, -c.speed * CosD(a), 1e-4);
        const float reach = 48 + 0.05f * c.speed * static_cast<float>(f);
        EXPECT_NEAR(shot.x, rig.Boss().x + reach * SinD(a), 1e-2);
        EXPECT_NEAR(shot.y, rig.Boss().y - reach * CosD(a), 1e-2);
      }
      EXPECT_EQ(rig.ActiveShots(), c.shots);
      int launches = 0;
      for (int frame = 0; frame < 200 && rig.Boss().counterB == 6; ++frame) {
        bool before[kBossShotCapacity];
        for (int i = 0; i < kBossShotCapacity; ++i) before[i] = rig.Shot(i).active;
        rig.Frame(f);
        for (int i = 0; i < kBossShotCapacity; ++i) launches += !before[i] && rig.Shot(i).active;
      }
      EXPECT_EQ(launches, 0);
      EXPECT_EQ(rig.Boss().counterB, 7);
      EXPECT_EQ(rig.Boss().auxC, 0);
    }
  }
}

TEST(SpinningCoreTest, FrozenCoreOnlyTurns) {
  BossRig rig;
  rig.Setup(0);
  rig.Boss().spin = -5;
  rig.state->enemiesFrozen = true;
  rig.Frames(3, 16);
  EXPECT_EQ(rig.Boss().timerA, 4500);
  EXPECT_FLOAT_EQ(rig.Boss().heading, -15);
}

// The serpent's heading, worked out here a millisecond at a time: the wobble of its two clocks
// (timerA starting at the set-up's 4500) on free ground, and 0.075 px a ms along it (kind 4 0.15).
TEST(SerpentTest, WobblesAlongItsHeading) {
  for (int kind : {1, 4}) {
    for (int f : kFrameTimes) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " at " << f << " ms");
      BossRig rig;
      rig.Setup(kind);
      float heading = rig.Boss().heading, x = 400, y = 300;
      int a = 4500, b = 0;
      const int frames = 500 / f;  // far enough from the border for its feelers
      for (int ms = 0; ms < frames * f; ++ms) {
        a = (a + 1) % 36000;
        b = (b + 1) % 36000;
        heading += 0.03f * std::cos(0.001f * static_cast<float>(b)) - 0.015f +
                   0.06f * std::sin(0.01f * static_cast<float>(a));
        if (heading > 360) heading = std::fmod(heading, 360.0f);
        if (heading < 0) heading += 360;
        const float speed = kind == 1 ? 0.075f : 0.15f;
        x += speed * SinD(heading);
        y -= speed * CosD(heading);
      }
      rig.Frames(frames, f);
      EXPECT_NEAR(rig.Boss().heading, heading, 1e-2);
      EXPECT_NEAR(rig.Boss().x, x, 1e-2);
      EXPECT_NEAR(rig.Boss().y, y, 1e-2);
      EXPECT_NEAR(rig.Boss().historyX[0], rig.Boss().x, 0.15f * 16);
    }
  }
}

// Heading 0 with claimed ground up and to the left: the left feeler's claimed samples turn it
// right by half their count.
TEST(SerpentTest, FeelsClaimedGroundAndTurnsAway) {
  BossRig rig;
  rig.Setup(1);
  rig.Boss().heading = 0;
  for (int x = 150; x < 200; ++x)
    for (int y = 60; y < 140; ++y) rig.state->field.Set(x, y, kCellClaimed);
  const float h = 0.03f * std::cos(0.001f) - 0.015f + 0.06f * std::sin(0.01f * 4501);
  int left = 0, right = 0;
  for (int d = 128; d >= 0; d -= 2) {
    const int lx = static_cast<int>(400 + static_cast<float>(d) * SinD(h - 20)) / 2;
    const int ly = static_cast<int>(300 - static_cast<float>(d) * CosD(h - 20)) / 2;
    left += lx >= 150 && lx < 200 && ly >= 60 && ly < 140;
    const int rx = static_cast<int>(400 + static_cast<float>(d) * SinD(h + 20)) / 2;
    const int ry = static_cast<int>(300 - static_cast<float>(d) * CosD(h + 20)) / 2;
    right += rx >= 150 && rx < 200 && ry >= 60 && ry < 140;
  }
  ASSERT_GT(left, 0);
  ASSERT_EQ(right, 0);
  rig.Frame(1);
  EXPECT_NEAR(rig.Boss().heading, h + 0.5f * static_cast<float>(left), 1e-4);
}

TEST(SerpentTest, TurnsRoundAndStepsBackWhenItsCellIsClaimed) {
  BossRig rig;
  rig.Setup(1);
  rig.Boss().heading = 0;
  rig.Boss().historyX[1] = 390;
  rig.Boss().historyY[1] = 310;
  rig.state->field.Set(200, 150, kCellClaimed);
  rig.Frame(1);
  const float h = 0.03f * std::cos(0.001f) - 0.015f + 0.06f * std::sin(0.01f * 4501) + 180;
  EXPECT_NEAR(rig.Boss().heading, h, 1e-4);
  EXPECT_NEAR(rig.Boss().x, 390 + 0.075f * SinD(h), 1e-4);
  EXPECT_NEAR(rig.Boss().y, 310 - 0.075f * CosD(h), 1e-4);
}

// 5000 ms after the set-up a series of eight shots (kind 4: volleys of three) 400 ms apart, then
// ten seconds of rest; the warning sounds in the last second before it.
TEST(SerpentTest, FiresASeriesThenRests) {
  for (int kind : {1, 4}) {
    for (int f : kFrameTimes) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " at " << f << " ms");
      BossRig rig;
      rig.Setup(kind);
      rig.Frames(4000 / f, f);
      EXPECT_TRUE(rig.audio.se.empty());
      rig.Frame(f);
      EXPECT_EQ(rig.audio.se, std::vector<int>{11});
      const int fire = 5000 - FramesBelowZero(4000, f) * f;
      EXPECT_NEAR(rig.Boss().green, 0.75f + 0.25f * std::sin(static_cast<float>(fire) * 0.0349066f), 1e-5);
      rig.Frames(FramesBelowZero(5000, f) - FramesBelowZero(4000, f) - 1, f);
      EXPECT_EQ(rig.ActiveShots(), 0);
      rig.PutDown();
      rig.Frame(f);
      const int volley = kind == 1 ? 1 : 3;
      ASSERT_EQ(rig.ActiveShots(), volley);
      for (int k = 0; k < volley; ++k) {
        const float a = rig.Boss().heading + (kind == 1 ? -12.5f : 12.5f * static_cast<float>(k - 1));
        EXPECT_NEAR(rig.Shot(k).vx, 5 * SinD(a), 1e-3) << k;
        EXPECT_NEAR(rig.Shot(k).vy, -5 * CosD(a), 1e-3) << k;
      }
      EXPECT_EQ(rig.Boss().burstCount, 1);
      const int lastFrame = FramesBelowZero(5000 + 7 * 400, f);
      rig.Frames(lastFrame - FramesBelowZero(5000, f) - 1, f);
      EXPECT_EQ(rig.Boss().burstCount, 7);
      rig.Frame(f);
      EXPECT_EQ(rig.Boss().burstCount, 0);
      EXPECT_EQ(rig.Boss().fireTimer, 10000);
    }
  }
}

// The satellites' vector (0, R, z) times RotationZ, RotationX and RotationY as row vector and
// matrices: Z turns +y toward -x, X turns +y toward +z, Y turns +z toward +x.
TEST(RingBossTest, TurnsTheRingVectorAsRowVectorTimesMatrices) {
  struct Case {
    float z, rz, rx, ry;
    bool tumbling;
    float x, y, depth;
  };
  const Case cases[] = {{0, 90, 0, 0, false, -80, 0, 0},  {0, 0, 90, 0, true, 0, 0, 80},
                        {0, 0, 90, 90, true, 80, 0, 0},   {1, 180, 0, 0, false, 0, -80, 1},
                        {0, 0, 30, 0, true, 0, 80 * CosD(30), 80 * SinD(30)}};
  for (const Case& c : cases) {
    const RingPoint p = TurnRingVector(80, c.z, c.rz, c.tumbling, c.rx, c.ry);
    EXPECT_NEAR(p.x, c.x, 1e-3);
    EXPECT_NEAR(p.y, c.y, 1e-3);
    EXPECT_NEAR(p.depth, c.depth, 1e-3);
  }
}

// Three bursts of ten plain shots outward from the tumbling ring, 800 ms apart, the first 5000 ms
// after the set-up; then 7200 ms of rest. The ring's phase moves on every 7200 ms.
TEST(RingBossTest, BurstsFromTheTumblingRing) {
  for (int f : kFrameTimes) {
    SCOPED_TRACE(f);
    BossRig rig;
    rig.Setup(6);
    const int first = FramesBelowZero(5000, f);
    rig.Frames(first - 1, f);
    const int t = (first - 1) * f;
    EXPECT_EQ(rig.Boss().auxC, t);
    rig.PutDown();
    rig.Frame(f);
    ASSERT_EQ(rig.ActiveShots(), kRingSatellites);
    for (int k = 0; k < kRingSatellites; ++k) {
      const float z = -36.0f * static_cast<float>(k) + static_cast<float>(t / 10);
      EXPECT_NEAR(rig.Shot(k).vx, -5 * SinD(z), 1e-3) << k;
      EXPECT_NEAR(rig.Shot(k).vy, 5 * CosD(z), 1e-3) << k;
      EXPECT_EQ(rig.Shot(k).type, ShotType::Plain);
    }
    EXPECT_EQ(rig.Boss().burstCount, 1);
    rig.Frames(FramesBelowZero(5000 + 2 * 800, f) - first, f);
    EXPECT_EQ(rig.Boss().burstCount, 0);
    EXPECT_EQ(rig.Boss().fireTimer, 7200);
    EXPECT_EQ(rig.Boss().phase, 0);
    rig.Frames(7200 / f + 1 - FramesBelowZero(5000 + 2 * 800, f), f);
    EXPECT_EQ(rig.Boss().phase, 1);
    EXPECT_EQ(rig.Boss().auxC, (7200 / f + 1) * f % 7200);
  }
}

// In the flat phase one burst of trailed shots aimed at the core, then the rest.
TEST(RingBossTest, FlatRingFiresTrailedShotsInward) {
  BossRig rig;
  rig.Setup(6);
  rig.Boss().phase = 3;
  rig.Boss().fireTimer = 0;
  rig.Frame(16);
  ASSERT_EQ(rig.ActiveShots(), kRingSatellites);
  for (int k = 0; k < kRingSatellites; ++k) {
    const float z = -36.0f * static_cast<float>(k);
    EXPECT_EQ(rig.Shot(k).type, ShotType::Trailed);
    EXPECT_NEAR(rig.Shot(k).vx, 10 * SinD(z), 1e-3) << k;
    EXPECT_NEAR(rig.Shot(k).vy, -10 * CosD(z), 1e-3) << k;
  }
  EXPECT_EQ(rig.Boss().burstCount, 0);
  EXPECT_EQ(rig.Boss().fireTimer, 7200);
}

// A warp of 2560 ms: the boss stands, fades to red 0.5, neither shoots nor touches, then appears
// at the target.
TEST(BossWarpTest, StandsFadedThenAppearsAtTheTarget) {
  for (int kind : {0, 1, 6}) {
    for (int f : kFrameTimes) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " at " << f << " ms");
      BossRig rig;
      rig.Setup(kind);
      rig.Boss().fireTimer = 0;
      rig.Boss().warping = 1;
      rig.Boss().warpTimer = 2560;
      rig.Boss().targetX = 300;
      rig.Boss().targetY = 200;
      rig.PlayerCutting(200, 150);
      rig.Frames(FramesBelowZero(2560, f) - 1, f);
      EXPECT_EQ(rig.Boss().warping, 1);
      EXPECT_EQ(rig.Boss().x, 400);
      EXPECT_EQ(rig.Boss().historyX[100], 400);
      EXPECT_EQ(rig.Boss().red, 0.5f);
      EXPECT_EQ(rig.ActiveShots(), 0);
      EXPECT_EQ(rig.deaths, 0);
      rig.Frame(f);
      EXPECT_EQ(rig.Boss().warping, 0);
      EXPECT_EQ(rig.Boss().x, 300);
      EXPECT_EQ(rig.Boss().y, 200);
    }
  }
}

// Only the box of the boss's cell +- 16 kills, against the player's cell +- 6, strictly
// overlapping, while he cuts a line and no claim runs.
TEST(BossContactTest, TheBoxRoundTheCentreCellKills) {
  struct Case {
    int x, y;
    bool drawing, claiming, frozen, warping;
    int deaths;
  };
  const Case cases[] = {
      {221, 150, true, false, false, false, 1}, {222, 150, true, false, false, false, 0},
      {179, 150, true, false, false, false, 1}, {178, 150, true, false, false, false, 0},
      {200, 171, true, false, false, false, 1}, {200, 172, true, false, false, false, 0},
      {200, 150, false, false, false, false, 0}, {200, 150, true, true, false, false, 0},
      {200, 150, true, false, true, false, 0},  {200, 150, true, false, false, true, 0},
  };
  for (int kind : {0, 4, 6}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " at " << c.x << "," << c.y);
      BossRig rig;
      rig.Setup(kind);
      rig.PlayerCutting(c.x, c.y);
      rig.state->player.drawing = c.drawing;
      rig.state->claiming = c.claiming;
      rig.state->enemiesFrozen = c.frozen;
      if (c.warping) {
        rig.Boss().warping = 1;
        rig.Boss().warpTimer = 2560;
        rig.Boss().targetX = 400;
        rig.Boss().targetY = 300;
      }
      rig.state->dt = 0;
      rig.Frame(0);
      EXPECT_EQ(rig.deaths, c.deaths);
    }
  }
}

}  // namespace
