// The freeze and speed items' durations through the game's frame, at 10, 16 and 33 ms frames and
// at the frame-time cap (a 200 ms frame counts 66).
#include <algorithm>

#include "action/game/GameRig.h"

namespace {

using velune_test::GameRig;

class ItemDurationTest : public GameRig {
 protected:
  void TakeItem(int kind) {
    ActionState& s = State();
    s.items[0] = {kind, 200, 150, 1, 0};
    s.itemCount = 1;
    s.field.Set(200, 150, kCellClaimed);
  }
};

struct Duration {
  int frameMs, dt, freezeFrames, speedFrames;
};
// floor(5100 / dt) + 1 and floor(1000 / dt) + 1 frames.
const Duration kDurations[] = {{10, 10, 511, 101}, {16, 16, 319, 63}, {33, 33, 155, 31}, {200, 66, 78, 16}};

TEST_F(ItemDurationTest, FreezeHoldsTheEnemiesFor5100Ms) {
  Open();
  for (const Duration& d : kDurations) {
    StartInPlay();
    audio_.fadedSe.clear();
    audio_.music.clear();
    EnemyRecord& enemy = State().enemies[0];
    enemy = EnemyRecord{};
    enemy.kind = 4;
    enemy.x = 100;
    enemy.y = 100;
    enemy.dx = 1;
    enemy.speed = 1;
    State().enemyCount = 1;
    TakeItem(2);
    Frame({}, d.frameMs);  // taken after the freeze's countdown in this frame; the enemy stands
    EXPECT_TRUE(State().freezeItem);
    EXPECT_EQ(enemy.x, 100);
    Frames(d.freezeFrames - 1, {}, d.frameMs);
    EXPECT_TRUE(State().freezeItem) << d.frameMs;
    EXPECT_EQ(enemy.x, 100) << d.frameMs;
    Frame({}, d.frameMs);
    EXPECT_FALSE(State().freezeItem) << d.frameMs;
    EXPECT_EQ(audio_.fadedSe, std::vector<int>{4});
    EXPECT_EQ(audio_.music, std::vector<std::string>{"st.ogg"});
    EXPECT_EQ(enemy.x, 101) << d.frameMs;  // moving again in the frame the freeze ends
    State().freezeTimer = 0;
  }
}

// With the speed item the player makes two steps of two cells a frame along the border.
TEST_F(ItemDurationTest, SpeedDoublesThePlayersStepsFor1000Ms) {
  Open();
  for (const Duration& d : kDurations) {
    StartInPlay();
    TakeItem(3);
    Frame({kButtonDown}, d.frameMs);  // taken after the player's step
    EXPECT_EQ(State().player.y, 35);
    EXPECT_TRUE(State().speedItem);
    const int walk = std::min(d.speedFrames - 1, 20);
    Frames(walk, {kButtonDown}, d.frameMs);
    EXPECT_EQ(State().player.y, 35 + 4 * walk) << d.frameMs;
    Frames(d.speedFrames - 1 - walk, {}, d.frameMs);
    EXPECT_TRUE(State().speedItem) << d.frameMs;
    Frame({}, d.frameMs);
    EXPECT_FALSE(State().speedItem) << d.frameMs;
    const int after = State().player.y;
    Frame({kButtonDown}, d.frameMs);
    EXPECT_EQ(State().player.y, after + 2) << d.frameMs;
    State().speedTimer = 0;
  }
}

}  // namespace
