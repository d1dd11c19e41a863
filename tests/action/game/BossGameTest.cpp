// The boss inside the whole game at 16 ms frames: its defeat clearing the round, its touch ending
// the last life in a game over that hands back to the game-over script, no late damage once a
// round is lost, and the last round's display leaving also at frames of 1 ms or less.
#include "action/actors/Boss.h"
#include "action/game/GameRig.h"

namespace {

using velune_test::GameRig;

class BossGameTest : public GameRig {};

// Beaten at round 1's threshold: 500 ms to the first explosion (32 frames) and 30 more at four
// frames each; the finale's frame pauses the game and the round states start the reveal in it.
TEST_F(BossGameTest, DefeatClearsTheRoundOnItsFinaleFrame) {
  Open();
  StartInPlay();
  State().boss.hp = 24480;
  Frame({});
  EXPECT_EQ(State().boss.alive, 0);
  EXPECT_TRUE(State().inputLock);
  Frames(32 + 30 * 4 - 2, {});
  EXPECT_EQ(State().roundState, RoundState::Play);
  Frame({});
  const int32_t timeLeft = State().timeLeft;
  EXPECT_TRUE(State().paused);
  EXPECT_EQ(State().roundState, RoundState::Reveal);
  EXPECT_EQ(audio_.voices.back(), 9);
  Frames(10, {});
  EXPECT_EQ(State().timeLeft, timeLeft);
}

// A cut down column 101 runs into the boss put at cell (101, 100): its box reaches the player at
// row 79. The last life goes, and game over waits for a decide to hand back to "over.scp".
TEST_F(BossGameTest, TheBossTouchTakesTheLastLifeAndTheGameHandsBack) {
  Open();
  StartInPlay();
  State().player.lives = 1;
  State().boss.x = 202;
  State().boss.y = 200;
  Frames(42, {kButtonRight});
  for (int i = 0; i < 40 && !State().dying; ++i) Frame({kButtonDown, kButtonDecide});
  ASSERT_TRUE(State().dying);
  EXPECT_EQ(State().player.y, 79);
  for (int i = 0; i < 1000 && State().roundState != RoundState::GameOver; ++i) Frame({});
  ASSERT_EQ(State().roundState, RoundState::GameOver);
  State().stateTimer = 1;  // past the letters' squash-in, which the round-state tests show
  Frame({});
  ASSERT_EQ(State().roundState, RoundState::GameOverWait);
  EXPECT_EQ(State().player.lives, 0);
  EXPECT_EQ(audio_.voices.back(), 10);
  State().input.triggered[kButtonDecide] = true;
  g_App.device->BeginScene();
  game_->Step(16);
  g_App.device->EndScene();
  EXPECT_EQ(g_App.mode, kAppModeEngine);
  EXPECT_TRUE(engine_->background.empty());
  EXPECT_EQ(State().stageInfo.round, 0);
}

// A particle landing after the round is lost takes no strength, and a strength at the threshold
// then does not beat the boss: the game over stays a game over.
TEST_F(BossGameTest, ALostRoundsBossIsNeitherHurtNorBeaten) {
  Open();
  StartInPlay();
  EXPECT_TRUE(DamageBoss(State(), 100));
  EXPECT_EQ(State().boss.hp, 36620);
  for (RoundState lost : {RoundState::GameOver, RoundState::GameOverWait, RoundState::TimeUpLetters}) {
    State().roundState = lost;
    EXPECT_FALSE(DamageBoss(State(), 20000));
    EXPECT_EQ(State().boss.hp, 36620);
  }
  State().roundState = RoundState::GameOverWait;
  State().boss.hp = 24480;
  Frames(20, {});
  EXPECT_EQ(State().boss.alive, 1);
  EXPECT_EQ(State().roundState, RoundState::GameOverWait);
  State().roundState = RoundState::Play;
  EXPECT_TRUE(DamageBoss(State(), 90000));
  EXPECT_EQ(State().boss.hp, 0);
}

// After the third round the display slides up until it is more than 128 pixels above its place:
// at frames of 1 ms and of 0 ms it still moves a pixel a frame.
TEST_F(BossGameTest, LastRoundsDisplayLeavesAtFramesOfOneMillisecondOrLess) {
  for (int f : {1, 0}) {
    SCOPED_TRACE(f);
    Open();
    StartInPlay();
    State().stageInfo.round = 3;
    State().roundState = RoundState::PictureShown;
    State().hudOffset = 0;
    for (int i = 0; i < 128; ++i) Frame({}, f);
    EXPECT_EQ(State().roundState, RoundState::PictureShown);
    EXPECT_EQ(State().hudOffset, -128);
    Frame({}, f);
    EXPECT_EQ(State().roundState, RoundState::HandBack);
    if (f == 1) TearDown();  // the fixture closes the last one
  }
}

}  // namespace
