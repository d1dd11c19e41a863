// Block particles from a real claim fly to the boss and land: each brings 5 p + 5 points and takes
// DamageTable[p] (20 with fever) from the boss, at every frame time.
#include <gtest/gtest.h>

#include <memory>

#include "action/ActionAssets.h"
#include "action/field/FieldRig.h"
#include "action/round/BlockParticles.h"
#include "action/round/RoundStates.h"

namespace {

using velune_test::FieldRig;

constexpr int kDamage[6] = {10, 11, 12, 14, 16, 20};

// The left side of a cut from the top border down at column 101.
int ClaimLeftSide(FieldRig& rig) {
  rig.Frames(42, {kButtonRight});
  rig.Frames(132, {kButtonDown, kButtonDecide});
  EXPECT_TRUE(rig.RunClaim());
  int blocks = 0;
  for (int32_t entry : rig.state->field.blocks) blocks += entry == kBlockClaimed ? 1 : 0;
  return blocks;
}

// Particles until every one has landed; false when some still fly after a minute of frames.
bool LandAll(FieldRig& rig, ActionAssets& assets, int frameMs) {
  rig.state->dt = frameMs;
  for (int i = 0; i < 60000 / frameMs; ++i) {
    UpdateBlockParticles(*rig.state, assets, rig.audio, nullptr);
    if (rig.state->particlesInFlight == 0) return true;
  }
  return false;
}

void PlaceBoss(ActionState& state, float x = 600, float y = 400) {
  state.boss.kind = 7;  // a kind without behaviour: it stays where it is put
  state.boss.alive = 1;
  state.boss.x = x;
  state.boss.y = y;
  state.boss.hp = state.boss.maxHp = kBossMaxHp;
}

TEST(ParticleTest, EveryParticleOfAClaimLandsWithItsScoreAndDamage) {
  auto assets = std::make_unique<ActionAssets>();
  const float places[][2] = {{600, 400}, {150, 120}, {760, 560}, {400, 300}};
  for (int frameMs : {10, 16, 33, 66}) {
    for (int power = 0; power <= 5; ++power) {
      FieldRig rig;
      PlaceBoss(*rig.state, places[power % 4][0], places[power % 4][1]);
      rig.state->powerLevel = power;
      const int blocks = ClaimLeftSide(rig);
      ASSERT_GT(blocks, 0);
      rig.state->powerLevel = 0;  // the power a particle was launched with counts
      ASSERT_TRUE(LandAll(rig, *assets, frameMs)) << frameMs << " ms, power " << power;
      EXPECT_EQ(rig.state->score, blocks * (5 * power + 5)) << frameMs << " ms, power " << power;
      EXPECT_EQ(rig.state->boss.hp, kBossMaxHp - blocks * kDamage[power]) << frameMs << " ms, power " << power;
    }
  }
}

TEST(ParticleTest, FeverDoesTwentyAndAnEmptyBossExplodesTheEnemies) {
  auto assets = std::make_unique<ActionAssets>();
  FieldRig rig;
  PlaceBoss(*rig.state);
  rig.state->fever = true;
  const int blocks = ClaimLeftSide(rig);
  ASSERT_TRUE(LandAll(rig, *assets, 16));
  EXPECT_EQ(rig.state->boss.hp, kBossMaxHp - 20 * blocks);
  EXPECT_EQ(rig.state->score, 5 * blocks);

  FieldRig empty;
  PlaceBoss(*empty.state);
  empty.state->boss.hp = 0;
  empty.state->enemyCount = 2;
  empty.state->enemies[0].x = 100;
  empty.state->enemies[0].y = 100;
  empty.state->enemies[1].dead = 1;
  const int emptyBlocks = ClaimLeftSide(empty);
  ASSERT_TRUE(LandAll(empty, *assets, 16));
  EXPECT_EQ(empty.state->boss.hp, 0);
  EXPECT_EQ(empty.state->score, 5 * emptyBlocks);
  EXPECT_EQ(empty.state->enemies[0].dead, 1);
  bool exploded = false;
  for (const SparkRecord& spark : empty.state->sparks)
    exploded = exploded || (spark.active && spark.x == 200 && spark.y == 200 && spark.w == 64);
  EXPECT_TRUE(exploded);
}

// The hit sound plays at most every 50 ms however many particles land together.
TEST(ParticleTest, HitSoundThrottled) {
  auto assets = std::make_unique<ActionAssets>();
  ActionState state;
  PlaceBoss(state);
  state.dt = 16;
  state.hitThrottle = -1;
  for (int i = 0; i < 10; ++i) {
    BlockParticle& particle = NextParticle(state);
    particle.active = 1;
    particle.x = 600;
    particle.y = 400;
  }
  FieldRig rig;
  UpdateBlockParticles(state, *assets, rig.audio, nullptr);
  EXPECT_EQ(rig.audio.fieldSounds.size(), 1u);
  EXPECT_EQ(state.hitThrottle, 50);
  EXPECT_EQ(state.score, 50);
}

// A particle landing after the round is lost, or while the beaten boss explodes, does no damage:
// it would otherwise beat the boss of a game that is over, or carry into the next round.
TEST(ParticleTest, LateParticlesBeatNoBoss) {
  auto assets = std::make_unique<ActionAssets>();
  const RoundState lost[] = {RoundState::GameOver, RoundState::GameOverWait, RoundState::TimeUp,
                             RoundState::TimeUpLetters};
  for (RoundState roundState : lost) {
    ActionState state;
    PlaceBoss(state);
    state.boss.hp = 24481;  // one particle above round 1's threshold
    state.roundState = roundState;
    state.dt = 16;
    BlockParticle& particle = NextParticle(state);
    particle.active = 1;
    particle.x = 600;
    particle.y = 400;
    FieldRig rig;
    UpdateBlockParticles(state, *assets, rig.audio, nullptr);
    EXPECT_EQ(state.particlesInFlight, 1);
    EXPECT_EQ(particle.active, 0);
    EXPECT_EQ(state.boss.hp, 24481) << static_cast<int>(roundState);
    EXPECT_EQ(state.score, 5);
  }
  ActionState defeat;
  PlaceBoss(defeat);
  defeat.boss.alive = 0;  // beaten: its defeat runs
  defeat.boss.hp = 24480;
  defeat.dt = 16;
  BlockParticle& particle = NextParticle(defeat);
  particle.active = 1;
  particle.x = 600;
  particle.y = 400;
  FieldRig rig;
  UpdateBlockParticles(defeat, *assets, rig.audio, nullptr);
  EXPECT_EQ(defeat.boss.hp, 24480);
}

}  // namespace

namespace {

// The bonus's 612 particles go into free records: the 100 still flying from a claim are kept.
TEST(ParticleTest, BonusKeepsTheParticlesInFlight) {
  auto assets = std::make_unique<ActionAssets>();
  velune_test::RecordingAudio audio;
  CRoundStates rounds(*assets, audio);
  auto state = std::make_unique<ActionState>();
  PlaceBoss(*state);
  for (int i = 0; i < 100; ++i) {
    BlockParticle& particle = NextParticle(*state);
    particle.active = 1;
    particle.x = 7;
    particle.y = static_cast<float>(i);
  }
  state->roundState = RoundState::Bonus;
  state->bonusTimer = 10;
  state->bonusRadius = 1280;
  state->dt = 16;
  rounds.Update(*state, nullptr, RoundHooks{});
  ASSERT_EQ(state->roundState, RoundState::Play);
  int active = 0;
  for (const BlockParticle& particle : state->particles) active += particle.active;
  EXPECT_EQ(active, 712);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(state->particles[i].x, 7) << i;
    EXPECT_EQ(state->particles[i].y, static_cast<float>(i)) << i;
  }
  EXPECT_EQ(state->particles[100].power, 4);
}

}  // namespace
