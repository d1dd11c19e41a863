// The beaten boss's sequences: for each kind the pace and count of its small explosions, where
// they go, their sounds, and the finale that pauses the game and clears the round, at 10, 16 and
// 33 ms frames and the cap.
#include <gtest/gtest.h>

#include "action/actors/BossRig.h"

namespace {

using velune_test::BossRig;
using velune_test::FramesBelowZero;
using velune_test::kFrameTimes;
using velune_test::Lcg;
using velune_test::SinD;
using velune_test::CosD;

// The boss of round 1 at its threshold: beaten on the next frame.
void Beat(BossRig& rig, int kind) {
  rig.Setup(kind);
  rig.Boss().hp = 24480;
}

TEST(BossDefeatTest, EachKindExplodesItsCountThenClearsTheRound) {
  struct Case {
    int kind;
    int intervalMs;
    int count;
    bool hitSound;
    int finaleSound;
  };
  const Case cases[] = {{0, 50, 30, false, 14}, {3, 50, 30, false, 14}, {2, 50, 30, true, 14},
                        {5, 50, 30, true, 14},  {1, 150, 15, true, 14}, {4, 150, 15, true, 14},
                        {6, 50, 49, true, 13}};
  for (const Case& c : cases) {
    for (int f : kFrameTimes) {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << f << " ms");
      BossRig rig;
      Beat(rig, c.kind);
      // The first explosion 500 ms after the defeat, then one per interval; the finale in place
      // of the one after the last.
      const int finale = FramesBelowZero(500, f) + c.count * FramesBelowZero(c.intervalMs, f);
      rig.Frames(finale - 1, f);
      EXPECT_EQ(rig.state->roundState, RoundState::Play);
      EXPECT_EQ(rig.Boss().counterB, c.count);
      EXPECT_EQ(rig.state->sparkNext, c.count);
      EXPECT_EQ(rig.audio.fieldSounds.size(), c.hitSound ? static_cast<size_t>(c.count) : 0u);
      EXPECT_EQ(rig.audio.se, (std::vector<int>{12, 13}));
      EXPECT_FALSE(rig.state->paused);
      rig.Frame(f);
      EXPECT_EQ(rig.state->roundState, RoundState::ClearStart);
      EXPECT_TRUE(rig.state->paused);
      EXPECT_EQ(rig.Boss().alive, 0);
      EXPECT_EQ(rig.audio.se, (std::vector<int>{12, 13, c.finaleSound}));
      ASSERT_EQ(rig.state->sparkNext, c.count + 5);
      const float sizes[5][2] = {{256, 256}, {192, 256}, {256, 192}, {64, 64}, {512, 512}};
      for (int k = 0; k < 5; ++k) {
        const SparkRecord& spark = rig.state->sparks[c.count + k];
        EXPECT_EQ(spark.x, rig.Boss().x);
        EXPECT_EQ(spark.y, rig.Boss().y);
        EXPECT_EQ(spark.w, sizes[k][0]);
        EXPECT_EQ(spark.h, sizes[k][1]);
      }
      rig.Frames(100, f);  // paused: the sequence is over
      EXPECT_EQ(rig.state->sparkNext, c.count + 5);
    }
  }
}

TEST(BossDefeatTest, CoreExplosionsScatterRoundTheCentre) {
  for (int kind : {0, 5}) {
    SCOPED_TRACE(kind);
    BossRig rig;
    Beat(rig, kind);
    rig.PutDown(400.7f, 300.9f);
    Lcg lcg;
    const int rx = lcg.Next() % 32, ry = lcg.Next() % 32, rs = lcg.Next() % 4;
    rig.Frames(FramesBelowZero(500, 16), 16);
    ASSERT_EQ(rig.state->sparkNext, 1);
    const SparkRecord& spark = rig.state->sparks[0];
    if (kind == 0) {
      EXPECT_FLOAT_EQ(spark.x, 400.7f + static_cast<float>(5 * rx - 80));
      EXPECT_FLOAT_EQ(spark.y, 300.9f + static_cast<float>(5 * ry - 80));
    } else {
      EXPECT_EQ(spark.x, static_cast<float>(400 + 5 * (rx - 16)));
      EXPECT_EQ(spark.y, static_cast<float>(300 + 5 * (ry - 16)));
    }
    EXPECT_EQ(spark.w, static_cast<float>(24 * rs));
    EXPECT_EQ(spark.h, spark.w);
  }
}

// The serpent's chain runs from history entry 140 to 0, growing from 8 to 64 pixels.
TEST(BossDefeatTest, SerpentChainRunsFromTailToHead) {
  BossRig rig;
  Beat(rig, 1);
  for (int i = 0; i < kBossHistory; ++i) rig.Boss().historyX[i] = static_cast<float>(i);
  rig.Frames(FramesBelowZero(500, 16) + 14 * FramesBelowZero(150, 16), 16);
  ASSERT_EQ(rig.state->sparkNext, 15);
  for (int n = 1; n <= 15; ++n) {
    const SparkRecord& spark = rig.state->sparks[n - 1];
    EXPECT_EQ(spark.x, static_cast<float>(150 - 10 * n)) << n;
    EXPECT_EQ(spark.w, static_cast<float>(4 * (n + 1))) << n;
  }
}

// The ring's explosions go round its flat ring, satellite counterB mod 10, 64 x 64.
TEST(BossDefeatTest, RingExplosionsGoRoundTheFlatRing) {
  BossRig rig;
  Beat(rig, 6);
  rig.Frames(FramesBelowZero(500, 16) + 10 * FramesBelowZero(50, 16), 16);
  ASSERT_EQ(rig.state->sparkNext, 11);
  for (int n = 1; n <= 11; ++n) {
    const float turn = -36.0f * static_cast<float>(n % 10);
    const SparkRecord& spark = rig.state->sparks[n - 1];
    EXPECT_NEAR(spark.x, 400 - 80 * SinD(turn), 1e-3) << n;
    EXPECT_NEAR(spark.y, 300 + 80 * CosD(turn), 1e-3) << n;
    EXPECT_EQ(spark.w, 64);
  }
}

// The boss's shots stop with it: neither moved nor kept in play once it is beaten.
TEST(BossDefeatTest, ShotsStandStillOnceTheBossIsBeaten) {
  BossRig rig;
  Beat(rig, 0);
  LaunchPlainShot(rig.Shot(0), 400, 200, 4, 0);
  rig.Frames(5, 16);
  EXPECT_EQ(rig.Shot(0).x, 400);
}

}  // namespace
