// The round's states on the application's device at 16 ms frames: the intro's length, the clear
// with its reveal and the hand-back, time up, game over, and the frame-time cap.
#include <algorithm>

#include "action/game/GameRig.h"
#include "framework/Log.h"

namespace {

using velune_test::GameRig;
using velune_test::kBorderShown;
using velune_test::kCoverShown;
using velune_test::kPictureShown;

class RoundStateTest : public GameRig {
 protected:
  bool Logged(const std::string& text) const {
    const auto& lines = g_LogQueue.Lines();
    return std::any_of(lines.begin() + static_cast<long>(logStart_), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
  size_t logStart_ = g_LogQueue.Lines().size();
};

// 1024 + 512 + 512 + 1024 + 512 + 1024 ms of intro are 288 frames of 16 ms; the time left starts
// running on the first frame of play.
TEST_F(RoundStateTest, IntroLasts288FramesAt16Ms) {
  Open();
  g_App.StartActionGame("test");
  EXPECT_EQ(State().roundState, RoundState::IntroStage);
  EXPECT_EQ(State().hudOffset, -512);
  EXPECT_TRUE(State().enemiesFrozen);
  EXPECT_EQ(audio_.voiceStages, std::vector<int>{2});
  EXPECT_EQ(audio_.music, std::vector<std::string>{"st.ogg"});
  EXPECT_EQ(State().boss.hp, kBossMaxHp);
  Frames(63, {});
  EXPECT_EQ(State().roundState, RoundState::IntroStage);
  EXPECT_EQ(State().hudOffset, -512 + 63 * 8);
  Frame({});
  EXPECT_EQ(State().roundState, RoundState::IntroFlash);
  EXPECT_EQ(State().hudOffset, 0);
  Frames(32, {});
  EXPECT_EQ(State().roundState, RoundState::IntroHold);
  Frames(32, {});
  EXPECT_EQ(State().roundState, RoundState::IntroRound);
  Frames(64, {});
  EXPECT_EQ(State().roundState, RoundState::IntroBoth);
  Frames(32, {});
  EXPECT_EQ(State().roundState, RoundState::IntroFall);
  Frames(63, {});
  EXPECT_EQ(State().roundState, RoundState::IntroFall);
  EXPECT_EQ(State().timeLeft, 180000);
  Frame({});
  EXPECT_EQ(State().roundState, RoundState::Play);
  EXPECT_FALSE(State().enemiesFrozen);
  EXPECT_EQ(State().timeLeft, 180000);
  Frame({});
  EXPECT_EQ(State().timeLeft, 180000 - 16);
}

// The border loop of a fresh field has 2 (364 + 264) = 1256 cells: from the cell after the origin
// the sparks need 1255 steps, 42 frames at 30 a frame. The letters then bounce for 4000 ms (250
// frames), state 23 and 24 take a frame each in round 1, and 25 hands back.
TEST_F(RoundStateTest, ClearRevealsThePictureAndHandsBackToTheNextScript) {
  Open();
  StartInPlay();
  State().roundState = RoundState::ClearStart;
  Frame({});
  EXPECT_EQ(State().roundState, RoundState::Reveal);
  EXPECT_TRUE(State().inputLock);
  EXPECT_EQ(audio_.voices.back(), 9);
  for (int i = 0; i < kRevealSparks; ++i) {
    EXPECT_EQ(State().runners[i].active, 1);
    EXPECT_EQ(State().runners[i].direction, Direction::Right);
  }
  Frames(41, {});
  EXPECT_EQ(State().roundState, RoundState::Reveal);
  EXPECT_EQ(Pixel(500, 300), kCoverShown);
  Frame({});
  EXPECT_EQ(State().roundState, RoundState::ClearLetters);
  EXPECT_EQ(State().runners[0].active, 0);
  EXPECT_EQ(State().revealMinX, 17);
  EXPECT_EQ(State().revealMaxX, 381);
  EXPECT_EQ(State().revealMinY, 33);
  EXPECT_EQ(State().revealMaxY, 297);
  EXPECT_EQ(State().stateTimer, 4000);
  EXPECT_EQ(State().field.Get(200, 150), kCellClaimed);
  EXPECT_EQ(State().field.Get(17, 33), kCellClaimed);
  EXPECT_EQ(State().shardNext, 2);
  Frames(100, {});  // the cover's last shards have faded after 1275 ms
  EXPECT_EQ(State().shards[0].active, 0);
  EXPECT_EQ(Pixel(500, 300), kPictureShown);
  EXPECT_EQ(Pixel(34, 300), kPictureShown);  // the border went with the rest
  Frames(149, {});
  EXPECT_EQ(State().roundState, RoundState::ClearLetters);
  for (int i = 0; i < kClearLetters; ++i) {
    EXPECT_EQ(State().scratchY[i], 240) << i;  // settled
    EXPECT_EQ(State().scratchA[i], 90) << i;
  }
  Frame({});
  EXPECT_EQ(State().roundState, RoundState::ClearSettled);
  Frame({});
  EXPECT_EQ(State().roundState, RoundState::PictureShown);
  Frame({});
  EXPECT_EQ(State().roundState, RoundState::HandBack);
  EXPECT_EQ(Pixel(500, 300), kPictureShown);
  EXPECT_EQ(g_App.mode, kAppModeActionGame);
  Frame({});
  EXPECT_EQ(g_App.mode, kAppModeEngine);
  EXPECT_EQ(engine_->background, "STAGEDATA\\BG\\pic.png");
  EXPECT_EQ(engine_->backgroundPack, &g_SystemPack);
  EXPECT_EQ(engine_->scriptState, 0);
  EXPECT_TRUE(Logged("Load Script [next.scp]"));
  EXPECT_EQ(audio_.musicFades, 1);
  EXPECT_EQ(State().stageInfo.round, 1);  // only the third round ends the sequence
}

// A clear while cutting winds the line back first: the sparks start beside the line's start.
TEST_F(RoundStateTest, ClearWhileCuttingErasesTheLineFirst) {
  Open();
  StartInPlay();
  Frames(42, {kButtonRight});
  Frames(20, {kButtonDown, kButtonDecide});
  ASSERT_TRUE(State().player.drawing);
  State().roundState = RoundState::ClearStart;
  Frame({});
  EXPECT_FALSE(State().player.drawing);
  EXPECT_EQ(State().player.x, 101);
  EXPECT_EQ(State().player.y, 33);
  EXPECT_EQ(State().revealOrigin, (CellPoint{101, 33}));
  for (int y = 34; y < 297; ++y) EXPECT_EQ(State().field.Get(101, y), kCellFree) << y;
  EXPECT_EQ(State().runners[0].direction, Direction::Left);
  EXPECT_EQ(State().retractCount, 0);
}

// The sparks only end on the origin: a border that leads them into a dead end ends the reveal
// with a log line instead of running for ever.
TEST_F(RoundStateTest, RevealOnAnOpenBorderEnds) {
  Open();
  StartInPlay();
  State().field.Set(17, 200, kCellClaimed);  // the left side no longer closes
  State().roundState = RoundState::ClearStart;
  for (int i = 0; i < 200 && State().roundState != RoundState::ClearLetters; ++i) Frame({});
  EXPECT_EQ(State().roundState, RoundState::ClearLetters);
  EXPECT_TRUE(Logged("the reveal's spark found no way back to its start"));
  EXPECT_EQ(State().field.Get(200, 150), kCellClaimed);
}

// 6000 ms counted twice a frame: after the frame that sets it up, 188 frames of 32 ms bring the
// timer below 0 (6000 - 187 * 32 = 16); game over's letters follow at once and wait for a decide.
TEST_F(RoundStateTest, TimeUpThenGameOverHandsBackToTheGameOverScript) {
  Open();
  StartInPlay();
  State().timeLeft = 40;
  Frames(2, {});
  EXPECT_EQ(State().roundState, RoundState::Play);
  Frame({});
  EXPECT_EQ(State().timeLeft, -8);
  EXPECT_EQ(State().roundState, RoundState::TimeUp);
  Frame({});
  EXPECT_EQ(State().roundState, RoundState::TimeUpLetters);
  EXPECT_EQ(State().stateTimer, 6000);
  const size_t hits = audio_.fieldSounds.size();
  Frames(187, {});
  EXPECT_EQ(State().roundState, RoundState::TimeUpLetters);
  EXPECT_EQ(audio_.fieldSounds.size(), hits + kTimeUpLetters);
  EXPECT_EQ(State().timeLeft, -8);  // the time only runs in play
  Frame({});
  EXPECT_EQ(State().roundState, RoundState::GameOver);
  EXPECT_EQ(audio_.voices.back(), 10);
  Frame({});
  EXPECT_EQ(State().roundState, RoundState::GameOverWait);
  Frames(100, {});
  EXPECT_EQ(State().roundState, RoundState::GameOverWait);
  EXPECT_EQ(g_App.mode, kAppModeActionGame);
  State().input.triggered[kButtonDecide] = true;
  g_App.device->BeginScene();
  game_->Step(16);
  g_App.device->EndScene();
  EXPECT_EQ(g_App.mode, kAppModeEngine);
  EXPECT_TRUE(engine_->background.empty());
  EXPECT_TRUE(Logged("Load Script [over.scp]"));
  EXPECT_EQ(State().stageInfo.round, 0);
}

TEST_F(RoundStateTest, LivesAndTimeRunningOutTogetherEndInTimeUp) {
  Open();
  StartInPlay();
  State().player.lives = 0;
  Frame({});
  EXPECT_EQ(State().roundState, RoundState::GameOver);
  EXPECT_EQ(State().stateTimer, 2560);
  StartInPlay();
  State().player.lives = 0;
  State().timeLeft = 10;
  Frame({});
  EXPECT_EQ(State().roundState, RoundState::TimeUp);
}

// A 200 ms frame moves timers by 66 ms only, and the player by one step (two with the speed item).
TEST_F(RoundStateTest, FrameTimeIsCappedAt66Ms) {
  Open();
  StartInPlay();
  Frame({kButtonRight}, 200);
  EXPECT_EQ(State().dt, 66);
  EXPECT_EQ(State().timeLeft, 180000 - 66);
  EXPECT_EQ(State().idleTime, 66);
  EXPECT_EQ(State().player.x, 19);
  State().speedItem = true;
  State().speedTimer = 100;
  Frame({kButtonRight}, 200);
  EXPECT_EQ(State().player.x, 23);
  EXPECT_EQ(State().speedTimer, 34);
  Frame({kButtonRight}, 200);
  EXPECT_EQ(State().player.x, 27);
  EXPECT_FALSE(State().speedItem);
  Frame({}, 5);
  EXPECT_EQ(State().dt, 5);
}

// Walking the border for more than 20 s calls for a cut, then again every further 20 s.
TEST_F(RoundStateTest, IdleVoiceEveryTwentySecondsOfPlay) {
  Open();
  StartInPlay();
  Frames(1250, {});
  EXPECT_TRUE(audio_.voices.empty());
  Frame({});
  EXPECT_EQ(audio_.voices, std::vector<int>{6});
  EXPECT_EQ(State().idleTime, 0);
}

TEST_F(RoundStateTest, LoadedProgressIsClampedAndSetsTheLoadedTimeLimit) {
  Open();
  game_->ApplyProgress({-5, 7, 40000, -1});
  EXPECT_EQ(game_->Progress(), (GameProgressRecord{0, 3, kBossMaxHp, 0}));
  EXPECT_EQ(State().boss.shownHp, kBossMaxHp);
  EXPECT_EQ(State().timeLimit, 999000);
  EXPECT_EQ(State().timeLeft, 999000);
  EXPECT_TRUE(Logged("loaded score -5 clamped to 0"));
  game_->ApplyProgress({123456789, 2, 1000, 4});
  EXPECT_EQ(g_App.ActionGame().Progress(), (GameProgressRecord{123456789, 2, 1000, 4}));
  EXPECT_EQ(g_App.ActionGame().RoundNumber(), 2);
  StartInPlay();
  EXPECT_EQ(State().timeLeft, 180000);  // the stage's own time
}

}  // namespace
