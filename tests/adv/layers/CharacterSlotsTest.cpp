#include "tests/adv/layers/CharacterFixture.h"

namespace chars_test {
namespace {

TEST(Interpolate, MovesInProportionAndStopsAtTheTarget) {
  EXPECT_EQ(Interpolate(-512, 0, 144, 0, 210, 80).x, -262);  // -512 + 656 / 210 x 80 = -262.1
  EXPECT_EQ(Interpolate(288, 0, 0, 0, 140, 70).x, 144);
  EXPECT_EQ(Interpolate(0, 0, 0, 608, 150, 64).y, 259);
  const platform::Point end = Interpolate(5, 6, 7, 8, 100, 100);
  EXPECT_EQ(end.x, 7);
  EXPECT_EQ(end.y, 8);
  EXPECT_EQ(Interpolate(0, 0, 10, 0, 0, 0).x, 10);  // length 0: the target
}

// @chr_slide_in B,left,2,30: from x -512 to 144, 656 pixels, (656 / 30) x 10 = 210 ms; the
// frame that starts it draws elapsed 0. Effect speed 1 doubles the clock, speed 2 and skip held
// (Ctrl) put the slot at its target in its first frame.
struct SlideCase {
  int effectSpeed;
  const char* input;
  int framesAfterStart;
  int expectedX;
};

class SlideInTest : public CharacterTest, public testing::WithParamInterface<SlideCase> {};

TEST_P(SlideInTest, SlidesAtItsSpeed) {
  const SlideCase& c = GetParam();
  Start({"@chr_load B,r.png", "@chr_slide_in B,left,2,30", "$[1]++"}, c.input);
  g_Settings.effectSpeed = c.effectSpeed;
  Frames(2);
  EXPECT_EQ(State().ScriptState, c.framesAfterStart == 0 && c.expectedX == 144 ? 0 : 4);
  Frames(c.framesAfterStart);
  ExpectSpan(c.expectedX, 300, kRed);
  EXPECT_EQ(Layers().position[1], 2);
  EXPECT_EQ(Layers().front[1], 1);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SlideInTest,
                         testing::Values(SlideCase{0, "", 0, -512}, SlideCase{0, "", 5, -262},
                                         SlideCase{0, "", 13, 137}, SlideCase{0, "", 14, 144},
                                         SlideCase{1, "", 5, -12}, SlideCase{2, "", 0, 144},
                                         SlideCase{0, "1 key LCONTROL down", 0, 144}));

TEST_F(CharacterTest, SlideEndsAtTargetThenTheScriptGoesOn) {
  Start({"@chr_load B,r.png", "@chr_slide_in B,left,2,30", "$[1]++"});
  Frames(2);
  // Busy clears in the 14th frame after the start; the frame after runs the next command.
  EXPECT_EQ(FramesUntilFlag(), 15);
  EXPECT_FALSE(Slots().SlideActive());
  EXPECT_FALSE(State().EffectBusy);
}

// @chr_move starts at the previous frame's stamp: the first frame drawn is 16 ms in. From x 0
// to 288 at 20: (288 / 20) x 10 = 140 ms.
TEST_F(CharacterTest, MoveRunsFromTheFrameStamp) {
  Start({"@chr_load A,r.png", "@chr_swap_screen A", "@chr_setpos A,1", "@chr_move A,3,20", "$[1]++"});
  Frames(2);
  ExpectSpan(32, 100, kRed);  // 288 / 140 x 16 = 32.9
  Frames(4);
  ExpectSpan(164, 100, kRed);  // 80 ms: 164.6
  Frames(4);
  ExpectSpan(288, 100, kRed);
  EXPECT_EQ(Layers().position[0], 3);
  EXPECT_EQ(FramesUntilFlag(), 1);
}

// @chr_slide_out C,bottom,40 from position 4 (x 376): down to y 608 in (608 / 40) x 10 = 150
// ms; then the slot shows its other buffer, emptied, still shown.
TEST_F(CharacterTest, SlideOutDropsThePictureOnArrival) {
  Start({"@chr_load C,g.png", "@chr_swap_screen C", "@chr_setpos C,4", "@chr_slide_out C,bottom,40", "$[1]++"});
  Frames(2);
  EXPECT_EQ(At(400, 0), kGreen);
  Frames(4);  // 64 ms: y 259.4
  EXPECT_EQ(At(400, 258), kBlack);
  EXPECT_EQ(At(400, 259), kGreen);
  Frames(5);  // 144 ms: y 583.7
  EXPECT_EQ(At(400, 582), kBlack);
  EXPECT_EQ(At(400, 583), kGreen);
  Frame();
  EXPECT_EQ(At(400, 599), kBlack);
  EXPECT_EQ(Layers().shown[2], 1);
  EXPECT_EQ(Layers().front[2], 0);
  EXPECT_EQ(Layers().position[2], 4);
  EXPECT_EQ(FramesUntilFlag(), 1);
  Frame();
  EXPECT_EQ(At(400, 300), kBlack);
}

// @chr_change A,500 from red to a picture whose right half is transparent: the incoming one at
// 255 - remaining x 0.51 over the opaque red, remaining falling 16 a frame; once below 1, the
// outgoing one at half remaining x 1.02 under it for 250 ms; then the buffers switch.
TEST_F(CharacterTest, CrossFadeInThenOut) {
  Start({"@chr_load A,r.png", "@chr_swap_screen A", "@chr_show A", "@chr_setpos A,1", "@chr_load A,half.png",
         "@chr_change A,500", "$[1]++"});
  Frames(3);
  EXPECT_EQ(At(100, 300), kRed);
  EXPECT_EQ(At(400, 300), kRed);
  Frames(10);  // remaining 340: 81.6
  EXPECT_TRUE(Near(At(100, 300), Over(kBlue, 81, kRed)));
  EXPECT_EQ(At(400, 300), kRed);
  Frames(22);  // phase 2: half remaining 234, old alpha 238.7
  EXPECT_EQ(At(100, 300), kBlue);
  EXPECT_TRUE(Near(At(400, 300), Over(kRed, 238)));
  Frames(8);  // half remaining 106: 108.1
  EXPECT_TRUE(Near(At(400, 300), Over(kRed, 108)));
  EXPECT_TRUE(Slots().ChangeActive());
  EXPECT_EQ(FramesUntilFlag(), 7);
  EXPECT_FALSE(Slots().ChangeActive());
  EXPECT_EQ(Layers().front[0], 0);
  EXPECT_EQ(At(100, 300), kBlue);
  EXPECT_EQ(At(400, 300), kBlack);
}

// @chr_fade_in A,320: 255 / 320 a ms on the clock that has grown by 16 in the first frame;
// @chr_fade_out the same way down from 255, and the slot is hidden at the end.
TEST_F(CharacterTest, FadesInAndOut) {
  Start({"@chr_load A,r.png", "@chr_setpos A,1", "@chr_fade_in A,320", "@chr_fade_out A,320", "$[1]++"});
  Frames(5);  // 64 ms
  EXPECT_TRUE(Near(At(100, 300), Over(kRed, 51)));
  Frames(17);
  EXPECT_EQ(At(100, 300), kRed);
  EXPECT_FALSE(Slots().FadeActive());
  Frames(10);  // fade out, 160 ms: 127.5
  EXPECT_TRUE(Near(At(100, 300), Over(kRed, 127)));
  EXPECT_EQ(FramesUntilFlag(), 12);
  EXPECT_EQ(Layers().shown[0], 0);
  EXPECT_EQ(At(100, 300), kBlack);
}

// @chr_turn A,320: the hidden picture in at 255 x elapsed / 320 over the front one going out,
// then the buffers switch and the script goes on.
TEST_F(CharacterTest, TurnCrossFadesToTheHiddenBufferAndEnds) {
  Start({"@chr_load A,r.png", "@chr_swap_screen A", "@chr_show A", "@chr_setpos A,1", "@chr_load A,b.png",
         "@chr_turn A,320", "$[1]++"});
  Frames(3);
  EXPECT_EQ(At(100, 300), kRed);
  EXPECT_TRUE(State().EffectBusy);
  Frames(4);  // 64 ms: 51 in, 204 out
  EXPECT_TRUE(Near(At(100, 300), Over(kBlue, 51, Over(kRed, 204))));
  EXPECT_EQ(FramesUntilFlag(), 16);
  EXPECT_FALSE(Slots().TurnActive());
  EXPECT_EQ(Layers().front[0], 0);
  EXPECT_EQ(At(100, 300), kBlue);
}

// Entries 0 and 1 wait 100 ms each, entry 2 ends the loop: each step comes in the first frame
// more than 100 ms after the last one, at slot B's position.
TEST_F(CharacterTest, AnimationStepsByItsWaitsAndLoops) {
  Start({"@anime_load 0,r.png", "@anime_load 1,b.png", "@anime_set 0,0,100", "@anime_set 1,1,100",
         "@anime_set 2,-1,0", "@chr_setpos B,2", "@chr_show B", "@anime_start", "$[1]++"});
  Frames(3);
  ExpectSpan(144, 300, kRed);
  EXPECT_EQ(Layers().position[2], 2);
  Frames(6);  // 96 ms after the start
  EXPECT_EQ(At(200, 300), kRed);
  Frame();  // 112 ms
  ExpectSpan(144, 300, kBlue);
  Frames(6);
  EXPECT_EQ(At(200, 300), kBlue);
  Frame();  // 224 ms: back to entry 0
  EXPECT_EQ(At(200, 300), kRed);
  EXPECT_EQ(adv_.Scene().vars[1], 1);
  EXPECT_EQ(Slots().AnimationEntryIndex(), 0);
}

// Paused, the entry stays; played again, its wait counts from then; stopped, B and C hide and a
// new start goes on from the entry it stopped at.
TEST_F(CharacterTest, AnimationPausesPlaysAndResumesWhereItStopped) {
  Start({"@anime_load 0,r.png", "@anime_load 1,b.png", "@anime_set 0,0,20", "@anime_set 1,1,20",
         "@anime_set 2,-1,0", "@chr_show B", "@anime_start", "@anime_pause", "@wait 200", "@anime_play",
         "@anime_stop", "@anime_start"});
  Frames(4);  // started, then paused in the next frame
  EXPECT_TRUE(Slots().AnimationPaused());
  Frames(10);
  EXPECT_EQ(Slots().AnimationEntryIndex(), 0);
  while (Slots().AnimationPaused()) Frame();
  Frames(1);
  EXPECT_FALSE(Slots().AnimationRunning());
  EXPECT_EQ(Layers().shown[1], 0);
  const int stoppedAt = Slots().AnimationEntryIndex();
  Frame();
  EXPECT_TRUE(Slots().AnimationRunning());
  EXPECT_EQ(Slots().AnimationEntryIndex(), stoppedAt);
}

// A tile transition clears the front buffers and empties their names: the same picture loaded
// into such a layer again shows.
TEST_F(CharacterTest, AClearedLayerLoadsItsPictureAgain) {
  Start({"@chr_load A,r.png", "@chr_swap_screen A", "@chr_show A", "@chr_setpos A,1", "@wait 50",
         "@chr_load A,r.png", "@chr_swap_screen A", "$[1]++"});
  Frames(3);
  EXPECT_EQ(At(100, 300), kRed);
  for (int slot = 0; slot < 3; ++slot) adv_.ClearChrLayer(slot, adv_.FrontCharacterBuffer(slot));
  Frame();
  EXPECT_EQ(At(100, 300), kBlack);
  EXPECT_GT(FramesUntilFlag(), 0);
  Frame();
  EXPECT_EQ(At(100, 300), kRed);
  EXPECT_FALSE(LoggedPart("@chr_load PNG load cache."));
}

// Each page writes the slots' places, buffers, visibility, first-tile alphas and the animation
// flag into the scene record; a picture's name goes in at its load, cut to the field.
TEST_F(CharacterTest, PageRefreshesTheRecordsCharacterFields) {
  Start({"@chr_load A,r.png", "@chr_swap_screen A", "@chr_show A", "@chr_setpos A,3", "@chr_load B," + kLongName,
         "@chr_fade_in C,0", "@anime_start", "@text,0", "{", "line", "}"});
  Frames(6);
  const SceneRecord& record = adv_.Scene();
  EXPECT_EQ(GetFixedText(record.chrNames[1]), "r.png");
  EXPECT_EQ(GetFixedText(record.chrNames[3]), kLongName.substr(0, 63));
  EXPECT_TRUE(LoggedPart("the name is cut to 63 bytes"));
  EXPECT_EQ(record.chrFront[0], 1);
  EXPECT_EQ(record.chrFront[2], 1);
  EXPECT_EQ(record.chrShown[0], 1);
  EXPECT_EQ(record.chrShown[1], 0);
  EXPECT_EQ(record.chrShown[2], 1);
  EXPECT_EQ(record.chrPosition[0], 3);
  EXPECT_EQ(record.chrAlpha[0], 255);
  EXPECT_EQ(record.chrAlpha[5], 255);  // C1 faded in at once
  EXPECT_EQ(record.animeRunning, 1);
}

}  // namespace
}  // namespace chars_test
