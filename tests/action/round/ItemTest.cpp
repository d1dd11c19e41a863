// Items taken by claiming the ground under them: each kind's effect, sound and voice, the stars
// they leave, and the letters with their bonus.
#include <gtest/gtest.h>

#include "action/actors/ActorRig.h"

namespace {

using velune_test::ActorRig;

void PlaceItem(ActorRig& rig, int kind, int x, int y, bool claimed = true) {
  ItemRecord& item = rig.state->items[rig.state->itemCount++];
  item = {kind, x, y, 1, 0};
  if (claimed) rig.state->field.Set(x, y, kCellClaimed);
}

int ActiveStars(const ActionState& state) {
  int count = 0;
  for (const StarRecord& star : state.stars) count += star.life > 0 ? 1 : 0;
  return count;
}

TEST(ItemTest, EachKindHasItsEffectSoundAndVoice) {
  struct ItemCase {
    int kind, sound, voice;
  };
  const ItemCase cases[] = {{0, -1, -1}, {1, 10, 11}, {2, 4, 13}, {3, 5, 14}, {4, 1, 15},
                            {5, 9, 16},  {6, 9, 16},  {7, 9, 16}, {8, 7, 12}, {9, 8, -1}};
  for (const ItemCase& c : cases) {
    ActorRig rig;
    rig.state->timeLeft = 50000;
    EnemyRecord& live = rig.AddEnemy(3, 100, 100, 0, 1);
    EnemyRecord& fading = rig.AddEnemy(3, 200, 200, 0, 1);
    fading.dead = 1;
    fading.fading = 1;
    fading.fadeTimer = 2000;
    PlaceItem(rig, c.kind, 60, 70);
    PlaceItem(rig, c.kind, 90, 90, false);
    rig.state->enemiesFrozen = true;  // items are taken all the same
    rig.Frame();
    const ActionState& s = *rig.state;
    EXPECT_EQ(s.items[0].active, 0) << c.kind;
    EXPECT_EQ(s.items[1].active, 1) << c.kind;
    EXPECT_EQ(ActiveStars(s), 16) << c.kind;
    EXPECT_EQ(rig.audio.se, c.sound < 0 ? std::vector<int>{} : std::vector<int>{c.sound}) << c.kind;
    EXPECT_EQ(rig.audio.voices, c.voice < 0 ? std::vector<int>{} : std::vector<int>{c.voice}) << c.kind;
    EXPECT_EQ(s.powerLevel, c.kind == 1 ? 1 : 0);
    EXPECT_EQ(s.freezeItem, c.kind == 2);
    EXPECT_EQ(s.freezeTimer, c.kind == 2 ? 5100 : 0);
    EXPECT_EQ(rig.audio.musicStops, c.kind == 2 ? 1 : 0);
    if (c.sound >= 0) {
      EXPECT_EQ(rig.audio.seLoops.back(), c.kind == 2) << c.kind;
    }
    EXPECT_EQ(s.speedItem, c.kind == 3);
    EXPECT_EQ(s.speedTimer, c.kind == 3 ? 1000 : 0);
    EXPECT_EQ(live.dead, c.kind == 4 ? 1 : 0);
    EXPECT_EQ(live.respawnTimer, c.kind == 4 ? 10000 : 0);
    EXPECT_EQ(fading.respawnTimer, c.kind == 4 ? 10000 : 0);
    if (c.kind == 4) {
      EXPECT_EQ(s.sparks[0].x, 200);
      EXPECT_EQ(s.sparks[0].w, 64);
      EXPECT_EQ(s.sparks[1].active, 0);  // the fading one does not explode
    }
    EXPECT_EQ(s.letters[0], c.kind == 5);
    EXPECT_EQ(s.letters[1], c.kind == 6);
    EXPECT_EQ(s.letters[2], c.kind == 7);
    EXPECT_EQ(s.timeLeft, c.kind == 8 ? 60000 : 50000);
    EXPECT_EQ(s.player.lives, c.kind == 9 ? 7 : 6);
  }
  ActorRig rig;
  rig.state->powerLevel = 5;
  PlaceItem(rig, 1, 60, 70);
  rig.Frame();
  EXPECT_EQ(rig.state->powerLevel, 5);
}

// Sixteen stars at (2x + rand % 16 - 8, 2y) rising at k + 1 with scale 0.1 (k + 2); they live
// 1280 ms and rise 0.01 dt k + 1 pixels a frame.
TEST(ItemTest, StarsRiseFromTheItem) {
  ActorRig rig;
  PlaceItem(rig, 1, 60, 70);
  rig.Frame();
  const StarRecord& last = rig.state->stars[15];
  EXPECT_EQ(last.riseSpeed, 16);
  EXPECT_FLOAT_EQ(last.scale, 1.7f);
  EXPECT_EQ(last.y, 140);
  EXPECT_GE(last.x, 112);
  EXPECT_LE(last.x, 127);
  EXPECT_GE(last.colour, 0);
  EXPECT_LE(last.colour, 6);
  EXPECT_EQ(last.life, 1280);
}

// Three letters in one frame: voice 18 once, and the bonus starts with fever.
TEST(ItemTest, ThreeLettersStartTheBonus) {
  ActorRig rig;
  PlaceItem(rig, 5, 60, 70);
  PlaceItem(rig, 6, 80, 70);
  rig.Frame();
  EXPECT_EQ(rig.audio.voices, std::vector<int>{17});
  EXPECT_EQ(rig.state->roundState, RoundState::Play);
  PlaceItem(rig, 7, 100, 70);
  rig.Frame();
  EXPECT_EQ(rig.audio.voices, (std::vector<int>{17, 18}));
  const ActionState& s = *rig.state;
  EXPECT_EQ(s.roundState, RoundState::Bonus);
  EXPECT_TRUE(s.enemiesFrozen);
  EXPECT_EQ(s.bonusTimer, 5000);
  EXPECT_EQ(s.bonusRadius, 8000);
  EXPECT_EQ(s.bonusAngle, 0);
  EXPECT_EQ(s.bonusSpin, 0);
  EXPECT_TRUE(s.fever);
  EXPECT_FALSE(s.letters[0] || s.letters[1] || s.letters[2]);
}

// Outside play the third letter plays its voice and stays held: a bonus started in a clear, a game
// over or time up would hand the round back to play when it ends.
TEST(ItemTest, NoBonusOutsidePlay) {
  for (RoundState roundState : {RoundState::Bonus, RoundState::Reveal, RoundState::GameOver, RoundState::TimeUp}) {
    ActorRig rig;
    rig.state->roundState = roundState;
    PlaceItem(rig, 5, 60, 70);
    PlaceItem(rig, 6, 80, 70);
    PlaceItem(rig, 7, 100, 70);
    rig.Frame();
    EXPECT_EQ(rig.audio.voices, std::vector<int>{18});
    EXPECT_EQ(rig.state->roundState, roundState);
    EXPECT_TRUE(rig.state->letters[0] && rig.state->letters[1] && rig.state->letters[2]);
    EXPECT_FALSE(rig.state->fever);
  }
}

}  // namespace
