/*
 * Runs a spinning boss through its repeated timetable and draws it. counterB is the current step,
 * an index into both kActions and the variant's durations, and timerA is the time left in it.
 * Update gives the whole frame to a warp if one is under way; otherwise it counts down, acts out
 * the step, tests for contact and draws last. Fire and Recover are left to the derived kinds.
 */
#include "action/actors/BossCore.h"

#include <cmath>

#include "action/ActionAudio.h"
#include "framework/Random.h"

namespace {

enum class CoreAction { Idle, Move, Charge, Fire, Recover };

constexpr CoreAction kActions[kCoreSteps] = {
    CoreAction::Idle, CoreAction::Move,   CoreAction::Idle, CoreAction::Move,
    CoreAction::Idle, CoreAction::Charge, CoreAction::Fire, CoreAction::Recover};
constexpr float kMoveSpeed = 0.15f;  // pixels per ms
constexpr float kMoveSpin = -0.005f;
constexpr float kChargeSpin = 0.01f;
constexpr float kMaxChargeSpin = -10.0f;
constexpr float kRecoverSpin = 0.005f;
constexpr float kTint = 0.01f;  // per frame
constexpr float kLowTint = 0.5f;

void Limit(float& value, float low, float high) {
  if (value < low) value = low;
  if (value > high) value = high;
}

}  // namespace

void CCoreBoss::Update(BossContext& ctx) {
  ActionState& state = ctx.state;
  BossRecord& boss = state.boss;
  if (BossWarp(ctx, variant_.group, kBossSide, variant_.warpPictures, variant_.warpMs)) return;
  // A freeze stops the timetable, the movement and the contact test, but the body is still drawn
  // and keeps turning by its last spin.
  if (!BossFrozen(state)) {
    const float dt = static_cast<float>(state.dt);
    boss.timerA -= state.dt;
    // The step changes before the switch, so the new step already acts in this frame.
    if (boss.timerA < 0) NextStep(boss);
    switch (kActions[boss.counterB]) {
      case CoreAction::Idle:
        boss.spin = 0;
        AdvanceBossPicture(boss, state.dt, variant_.pictures, variant_.idleMs);
        boss.red = boss.green = boss.blue = 1;
        break;
      case CoreAction::Move: Move(ctx); break;
      case CoreAction::Charge:
        // The spin follows time: from 0 it reaches the limit of -10 after 1000 ms. The tint
        // follows frames: 50 of them take green and blue from 1 to 0.5.
        boss.spin -= kChargeSpin * dt;
        if (boss.spin < kMaxChargeSpin) boss.spin = kMaxChargeSpin;
        boss.green -= kTint;
        boss.blue -= kTint;
        Limit(boss.green, kLowTint, 1);
        Limit(boss.blue, kLowTint, 1);
        if (!ctx.audio.IsSePlaying(kWarningSound)) ctx.audio.PlaySe(kWarningSound, false);
        break;
      case CoreAction::Fire:
        boss.red = 1;
        boss.green = boss.blue = kLowTint;
        Fire(ctx);
        break;
      case CoreAction::Recover:
        // Half the rate of the charge, so -10 needs 2000 ms to come back to 0; the test keeps the
        // body from turning the other way.
        boss.spin += kRecoverSpin * dt;
        if (boss.spin > 0) boss.spin = 0;
        boss.green += kTint;
        boss.blue += kTint;
        Limit(boss.green, kLowTint, 1);
        Limit(boss.blue, kLowTint, 1);
        Recover(ctx);
        break;
    }
    BossContact(ctx);
  }
  // The spin is added once a frame, whatever dt is. fmod keeps the sign, so a negative spin gives
  // headings between -360 and 0.
  boss.heading = std::fmod(boss.heading + boss.spin, 360.0f);
  CSprite& body = BossPicture(ctx.assets, variant_.group, boss.frame);
  PaintBoss(body, boss, 255);
  DrawBossSprite(body, ctx.device, boss.x, boss.y, kBossSide, variant_.mirrored ? 360 - boss.heading : boss.heading);
}

void CCoreBoss::NextStep(BossRecord& boss) {
  boss.counterB = boss.counterB < 0 || boss.counterB >= kCoreSteps - 1 ? 0 : boss.counterB + 1;
  boss.timerA = variant_.durations[boss.counterB];
  if (kActions[boss.counterB] != CoreAction::Move) return;
  // The axis alternates from one move to the next, so of two moves in a row one goes up or down
  // and the other left or right.
  if (boss.moveAxis == 0) {
    boss.moveAxis = 1;
    boss.moveDir = Random() % 2;
  } else {
    boss.moveAxis = 0;
    boss.moveDir = Random() % 2 == 1 ? 2 : 3;
  }
}

void CCoreBoss::Move(BossContext& ctx) {
  ActionState& state = ctx.state;
  BossRecord& boss = state.boss;
  const float step = kMoveSpeed * static_cast<float>(state.dt);
  float x = boss.x, y = boss.y;
  switch (boss.moveDir) {
    case 0: y -= step; break;
    case 1: y += step; break;
    case 2: x -= step; break;
    default: x += step; break;
  }
  // Only the centre's cell is tested. If it is not free the boss stays where it is, and timerA at
  // 0 makes the next countdown fall below 0 and end the move early.
  if (state.field.Get(static_cast<int>(x) / 2, static_cast<int>(y) / 2) != kCellFree) {
    boss.timerA = 0;
  } else {
    boss.x = x;
    boss.y = y;
  }
  boss.spin = kMoveSpin;
  AdvanceBossPicture(boss, state.dt, variant_.pictures, variant_.moveMs);
  boss.red = 1;
}
