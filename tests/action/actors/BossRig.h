#pragma once
// The boss alone on a fresh field, without a device: frames of a chosen length, the player's
// deaths counted, and the program's generator followed by a copy of its rule.
#include <cmath>
#include <memory>

#include "action/ActionAssets.h"
#include "action/ActionState.h"
#include "action/RecordingAudio.h"
#include "action/actors/Boss.h"
#include "framework/Random.h"

namespace velune_test {

// The generator's rule, to work out by hand what the boss draws.
struct Lcg {
  uint32_t state = g_RandomState;
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>(state >> 16 & 0x7FFF);
  }
};

constexpr float kPi = 3.14159265358979323846f;
inline float SinD(float degrees) { return std::sin(degrees * kPi / 180.0f); }
inline float CosD(float degrees) { return std::cos(degrees * kPi / 180.0f); }

// The frames a timer set to ms lasts at frames of f ms: it ends in the first frame that takes
// it below 0.
inline int FramesBelowZero(int ms, int f) { return ms / f + 1; }

struct BossRig {
  BossRig() {
    state->field.Init();
    state->stageInfo.round = 1;
    state->player.lives = 6;
    state->roundState = RoundState::Play;
  }
  // The boss of this kind set up, then put down in the middle of the field.
  void Setup(int kind, float x = 400, float y = 300) {
    boss.Setup(*state, kind);
    PutDown(x, y);
  }
  // The boss back in the middle of the field (its trail with it), away from the ground its
  // wandering may have brought it near.
  void PutDown(float x = 400, float y = 300) {
    Boss().x = x;
    Boss().y = y;
    for (int i = 0; i < kBossHistory; ++i) {
      Boss().historyX[i] = x;
      Boss().historyY[i] = y;
    }
  }
  void Frame(int ms) {
    state->dt = ms;
    boss.Update(*state, nullptr);
  }
  void Frames(int count, int ms) {
    for (int i = 0; i < count; ++i) Frame(ms);
  }
  BossRecord& Boss() { return state->boss; }
  BossShot& Shot(int i) { return state->bossShots[i]; }
  int ActiveShots() const {
    int count = 0;
    for (const BossShot& shot : state->bossShots) count += shot.active;
    return count;
  }
  // The player cutting a line at this cell.
  void PlayerCutting(int x, int y) {
    state->player.x = x;
    state->player.y = y;
    state->player.drawing = 1;
  }

  std::unique_ptr<ActionState> state = std::make_unique<ActionState>();
  std::unique_ptr<ActionAssets> assets = std::make_unique<ActionAssets>();
  RecordingAudio audio;
  int deaths = 0;
  CBoss boss{*assets, audio, [this] { ++deaths; }};
};

// The frame times every time-dependent test runs at: 10, 16 and 33 ms and the cap.
inline constexpr int kFrameTimes[] = {10, 16, 33, 66};

}  // namespace velune_test
