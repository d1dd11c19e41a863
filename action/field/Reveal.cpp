/*
 * Start brings the player back to the border and sets all sparks on the same neighbouring cell
 * with the same direction, so they travel as one. Update moves them up to 30 cells a frame while
 * collecting the bounds of the path, and Finish turns those bounds into a falling pair of shards.
 * Update belongs between Start and the finish only: a call without an active spark runs Finish and
 * advances the round state again.
 */
#include "action/field/Reveal.h"

#include "action/field/LineEraser.h"
#include "action/field/Shards.h"
#include "framework/Log.h"
#include "framework/Sprite.h"

namespace {

constexpr float kClearLettersTimerMs = 4000.0f;

bool BorderAt(const CField& field, int x, int y) { return field.Get(x, y) == kCellBorder; }
bool EdgeAt(const CField& field, int x, int y) { return field.Get(x, y) >= kCellBorder; }

// One step along the border, or a turn onto a neighbour; false when the spark has nowhere to go.
bool StepSpark(const CField& field, BorderRunner& spark) {
  const int ax = spark.x + DeltaX(spark.direction);
  const int ay = spark.y + DeltaY(spark.direction);
  // Straight on needs a true border cell, while a turn below accepts any value from kCellBorder
  // up. The way back is never tried, so a dead end returns false.
  if (BorderAt(field, ax, ay)) {
    spark.x = ax;
    spark.y = ay;
    return true;
  }
  const Direction first = IsVertical(spark.direction) ? Direction::Left : Direction::Up;
  const Direction second = IsVertical(spark.direction) ? Direction::Right : Direction::Down;
  for (Direction turn : {first, second}) {
    const int tx = spark.x + DeltaX(turn);
    const int ty = spark.y + DeltaY(turn);
    if (EdgeAt(field, tx, ty)) {
      spark.direction = turn;
      spark.x = tx;
      spark.y = ty;
      return true;
    }
  }
  return false;
}

}  // namespace

void CReveal::Start(ActionState& state, CLineEraser& eraser) {
  CPlayer& p = state.player;
  // The same winding as the player's retract, run to the end in one call. It has to come before
  // the origin is taken, since the erase moves the player to the line's start.
  if (p.drawing) {
    const int around[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (;;) {
      for (const auto& o : around) {
        if (state.field.Get(p.x + o[0], p.y + o[1]) == kCellLine) state.field.Set(p.x + o[0], p.y + o[1], kCellFree);
      }
      if (state.retractCount <= 0) break;
      --state.retractCount;
      p.x = state.retract[state.retractCount].x;
      p.y = state.retract[state.retractCount].y;
    }
    state.retractCount = 0;
    state.retracting = false;
    eraser.EraseLine(state);
    for (CellPoint& point : state.retract) point = {};
  }

  state.revealOrigin = {p.x, p.y};
  Direction direction = Direction::Down;
  for (Direction d : {Direction::Left, Direction::Right, Direction::Up}) {
    if (BorderAt(state.field, p.x + DeltaX(d), p.y + DeltaY(d))) {
      direction = d;
      break;
    }
  }
  for (int i = 0; i < kRevealSparks; ++i) {
    BorderRunner& spark = state.runners[i];
    spark.active = 1;
    spark.speed = kRevealSpeed;
    spark.x = p.x + DeltaX(direction);
    spark.y = p.y + DeltaY(direction);
    spark.direction = direction;
  }
  // Inverted bounds, so the first visited cell replaces all four.
  state.revealMinX = kFieldWidth;
  state.revealMaxX = 0;
  state.revealMinY = kFieldHeight;
  state.revealMaxY = 0;
  state.inputLock = true;
  for (int32_t& steps : steps_) steps = 0;
}

void CReveal::Update(ActionState& state, platform::Device* device, CSprite& tile,
                     const std::function<void()>& coverChanged) {
  bool anyActive = false;
  for (int i = 0; i < kRevealSparks; ++i) {
    BorderRunner& spark = state.runners[i];
    if (!spark.active) continue;
    // An untouched Init border has 2 x (364 + 264) = 1256 cells. Starting one past the origin, a
    // spark needs 1255 steps, which is 42 frames at speed 30.
    for (int n = 1; n <= spark.speed; ++n) {
      const bool moved = StepSpark(state.field, spark);
      if (spark.x < state.revealMinX) state.revealMinX = spark.x;
      if (spark.x > state.revealMaxX) state.revealMaxX = spark.x;
      if (spark.y < state.revealMinY) state.revealMinY = spark.y;
      if (spark.y > state.revealMaxY) state.revealMaxY = spark.y;
      // The trail fades with each step of the frame: 224, 112, 74 and down to 7 at the thirtieth.
      tile.AddAlpha(224 / n);
      tile.Draw(device, static_cast<float>(2 * spark.x - 16), static_cast<float>(2 * spark.y - 16), 32, 32);
      // Tested before the step bound, so that reaching the origin on the last permitted step still
      // counts as a normal end.
      if (spark.x == state.revealOrigin.x && spark.y == state.revealOrigin.y) {
        spark.active = 0;
        break;
      }
      if (!moved || ++steps_[i] > kRevealStepBound) {
        LogAt(2, "the reveal's spark found no way back to its start: the reveal ends", "CActionGame::UpdateReveal", 0);
        spark.active = 0;
        break;
      }
    }
    anyActive = anyActive || spark.active;
  }
  if (!anyActive) Finish(state, coverChanged);
}

void CReveal::Finish(ActionState& state, const std::function<void()>& coverChanged) {
  for (uint8_t& cell : state.field.cells) cell = kCellClaimed;
  LaunchShardPair(state, state.revealMinX, state.revealMinY, state.revealMaxX, state.revealMaxY);
  // Relies on the next round state being the following enumerator.
  state.roundState = static_cast<RoundState>(static_cast<int32_t>(state.roundState) + 1);
  state.hudOffset = 0;
  // Runs after the cells are claimed, so a cover composed in the callback already sees the cleared
  // field.
  coverChanged();
  state.stateTimer = kClearLettersTimerMs;
  for (ItemRecord& item : state.items) item.active = 0;
}
