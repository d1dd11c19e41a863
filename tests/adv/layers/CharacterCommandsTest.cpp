/*
 * Runs single script lines through the engine and uses the counter $[1], raised by the line after
 * them, to see how far the script got. One parameterised test checks whether a command lets that
 * line run in the same frame, another that faulty or extreme arguments leave the script running
 * and the slot positions within 0 to 4. A last test drives the animation with patterns and waits
 * outside the usual range. The fixture builds a fresh engine for each case and moves its clock 16
 * ms a frame.
 */
#include "tests/adv/layers/CharacterFixture.h"

namespace chars_test {
namespace {

// Parts of the engine's log lines in UTF-8: a problem with the command's arguments, an abnormal
// number, and a number that must lie between 0 and 2.
const std::string kArgument = "コマンド引数に問題があります。";
const std::string kNumber = "数値が異常です";
const std::string kSlotRange = "引数に指定できる数値は、(0-2)の間です。";

// Each command either goes on with the next one in the same step or ends the step; the ones
// that start an effect hold the script until it ends.
struct StepCase {
  const char* line;
  // True where the command ends the step, so that $[1] is still 0 after the first frame.
  bool waits;
};

class CharacterStepTest : public CharacterTest, public testing::WithParamInterface<StepCase> {};

TEST_P(CharacterStepTest, GoesOnOrEndsTheStep) {
  Start({GetParam().line, "$[1]++"});
  Frame();
  EXPECT_EQ(adv_.Scene().vars[1], GetParam().waits ? 0 : 1) << GetParam().line;
  // A waiting command must let go within 200 frames, 3200 ms; FramesUntilFlag gives -1 if it does
  // not. For the others the line above has already seen the flag, and the bound -2 accepts either
  // result.
  EXPECT_GT(FramesUntilFlag(), GetParam().waits ? 0 : -2);
}

// No case loads a picture beforehand, so the effects run on empty slots. The slide-out at 10 takes
// (608 / 10) x 10 = 600 ms in integers, well inside the 200 frames.
INSTANTIATE_TEST_SUITE_P(
    Commands, CharacterStepTest,
    testing::Values(StepCase{"@chr_load A,r.png", true}, StepCase{"@chr_change A,100", true},
                    StepCase{"@chr_slide_in B,left,2,30", true}, StepCase{"@chr_slide_out C,bottom,10", true},
                    StepCase{"@chr_turn AC,300", true}, StepCase{"@chr_move A,2,10", true},
                    StepCase{"@chr_setpos A,2", false}, StepCase{"@chr_show A", false},
                    StepCase{"@chr_hide B", false}, StepCase{"@chr_fade_in A,300", true},
                    StepCase{"@chr_fade_out A,300", true}, StepCase{"@chr_swap_screen B", false},
                    StepCase{"@chr_shadow A,on", false}, StepCase{"@anime_init", true},
                    StepCase{"@anime_set 0,1,100", false}, StepCase{"@anime_start", true},
                    StepCase{"@anime_pause", true}, StepCase{"@anime_play", true}, StepCase{"@anime_stop", true},
                    StepCase{"@anime_load 0,r.png", true}));

// Bad arguments: the message (or a line that names the fault), and the script goes on.
struct BadCase {
  std::string line;
  std::string message;  // a part of one logged line; empty: any
};

class CharacterBadInputTest : public CharacterTest, public testing::WithParamInterface<BadCase> {};

TEST_P(CharacterBadInputTest, LogsAndGoesOn) {
  const BadCase& c = GetParam();
  Start({"@chr_load A,r.png", "@chr_load B,b.png", "@chr_load C,g.png", "@chr_show A", "@chr_show B", "@chr_show C",
         c.line, "$[1]++"});
  // The default 200 frames would be too few: a slide-in at speed 1 covers 656 pixels in (656 / 1)
  // x 10 = 6560 ms, 410 frames.
  EXPECT_GT(FramesUntilFlag(500), 0) << c.line;
  if (!c.message.empty()) {
    EXPECT_TRUE(LoggedPart(c.message)) << c.line;
  }
  // A refused position such as 5 or -1 must not have been stored in a slot.
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_GE(Layers().position[static_cast<size_t>(slot)], 0);
    EXPECT_LE(Layers().position[static_cast<size_t>(slot)], 4);
  }
  Frames(2);
}

// Speeds of 0 are refused because the slide and move times divide by them, while a duration of 0
// is accepted by change, turn and fade. The failed load of A names channel 1, the hidden buffer,
// as nothing has swapped A. Animation number 3 is slot C (2), buffer 1. With its third argument
// left out, @anime_set logs the second as the wait too.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CharacterBadInputTest,
    testing::Values(
        BadCase{"@chr_load A", kArgument}, BadCase{"@chr_load Q,r.png", kArgument},
        BadCase{"@chr_load A,missing.png", "@chr_load failed. no(0) channel(1) : missing.png"},
        BadCase{"@chr_change A,-5", kNumber}, BadCase{"@chr_change A", kArgument},
        BadCase{"@chr_change D,100", kArgument}, BadCase{"@chr_change A,0", ""}, BadCase{"@chr_change A,1", ""},
        BadCase{"@chr_slide_in B,left,2,0", kNumber}, BadCase{"@chr_slide_in B,left,2,-3", kNumber},
        BadCase{"@chr_slide_in B,left,2,1", ""}, BadCase{"@chr_slide_in B,left,5,30", "position 5 is outside 0..4"},
        BadCase{"@chr_slide_in B,left,-1,30", "position -1 is outside"},
        BadCase{"@chr_slide_in B,up,2,30", "direction 'up'"}, BadCase{"@chr_slide_in B,left", kArgument},
        BadCase{"@chr_slide_in X,left,2,30", kArgument}, BadCase{"@chr_slide_out C,bottom,0", kNumber},
        BadCase{"@chr_slide_out C,bottom,-1", kNumber}, BadCase{"@chr_slide_out D,top,10", kArgument},
        BadCase{"@chr_slide_out C,top", kArgument}, BadCase{"@chr_slide_out C,sideways,10", "direction 'sideways'"},
        BadCase{"@chr_move A,5,10", "position 5 is outside"}, BadCase{"@chr_move A,2,0", kNumber},
        BadCase{"@chr_move A,2,-10", kNumber}, BadCase{"@chr_move A,2", kArgument}, BadCase{"@chr_move A,2,1", ""},
        BadCase{"@chr_turn AC,0", ""}, BadCase{"@chr_turn AC,-1", kNumber}, BadCase{"@chr_turn AC,1", ""},
        BadCase{"@chr_turn XY,100", kArgument}, BadCase{"@chr_turn AC", kArgument}, BadCase{"@chr_fade_in A,0", ""},
        BadCase{"@chr_fade_in A,-5", kNumber}, BadCase{"@chr_fade_in A,1", ""}, BadCase{"@chr_fade_out B,0", ""},
        BadCase{"@chr_fade_out B,-1", kNumber}, BadCase{"@chr_fade_out Q,10", kArgument},
        BadCase{"@chr_fade_out ABC", kArgument}, BadCase{"@chr_setpos A,9", "position 9 is outside"},
        BadCase{"@chr_setpos A,-1", "position -1 is outside"}, BadCase{"@chr_setpos A", kArgument},
        BadCase{"@chr_show D", kArgument}, BadCase{"@chr_hide 1", kArgument},
        BadCase{"@chr_swap_screen 3", kSlotRange}, BadCase{"@chr_shadow A", kArgument},
        BadCase{"@chr_shadow Z,on", kArgument}, BadCase{"@anime_set 32,0,10", "entry 32 is outside 0..31"},
        BadCase{"@anime_set -1,0,10", "entry -1 is outside"},
        BadCase{"@anime_set 5", "@anim_set failed : [引数エラー] : @anime_set 5 "},
        BadCase{"@anime_set 3,5", "@anime_set : No[3]Pat[5]Wait[5]"},
        BadCase{"@anime_load 4,r.png", "number 4 is outside 0..3"}, BadCase{"@anime_load -1,r.png", "number -1 is"},
        BadCase{"@anime_load 0", kArgument},
        BadCase{"@anime_load 3,missing.png", "@anime_load failed. ANIME_NO(3) [CHR(2) BUFFER(1)] : missing.png"}));

// Patterns that name no layer draw no frame; negative waits step every frame; the table wraps
// after entry 31; a fade of slot B during the animation fades the frames, and fading out hides
// B and C.
TEST_F(CharacterTest, AnimationOutsideItsTablesStaysInside) {
  Start({"@anime_load 0,r.png", "@anime_set 0,9,0", "@anime_set 1,2,-5", "@chr_setpos B,1",
         "@chr_show B", "@chr_show C", "@anime_start", "@wait 800", "@chr_fade_out B,64", "$[1]++"});
  // The load ends the first step; the second frame runs on to @anime_start and draws entry 0.
  Frames(2);
  EXPECT_EQ(At(100, 300), kBlack);  // pattern 9
  Frame();
  EXPECT_EQ(Slots().AnimationEntryIndex(), 1);
  EXPECT_EQ(At(100, 300), kBlack);  // C0 holds nothing
  Frame();
  EXPECT_EQ(At(100, 300), kRed);  // entry 2: pattern 0
  bool wrapped = false;
  // From entry 2, one step a frame reaches entry 31 after 29 frames and entry 0 after 30, so 40
  // are enough. They last 640 ms, and the 800 ms wait keeps the fade from starting meanwhile.
  for (int i = 0; i < 40; ++i) {
    Frame();
    ASSERT_GE(Slots().AnimationEntryIndex(), 0);
    ASSERT_LT(Slots().AnimationEntryIndex(), kAnimationEntries);
    wrapped = wrapped || Slots().AnimationEntryIndex() == 0;
  }
  EXPECT_TRUE(wrapped);
  // The flag comes up only once the wait and the 64 ms fade are over, so the checks below see the
  // slots after the fade.
  EXPECT_GT(FramesUntilFlag(), 0);
  EXPECT_EQ(Layers().shown[1], 0);
  EXPECT_EQ(Layers().shown[2], 0);
  EXPECT_FALSE(Slots().FadeActive());
}

}  // namespace
}  // namespace chars_test
