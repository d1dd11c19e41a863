#pragma once
// The actors wired as the game's frame wires them (the death sequence, the items, every enemy in
// order, the fuses, the particles), on a fresh field without a device, at a chosen frame time.
#include <memory>

#include "action/ActionAssets.h"
#include "action/ActionState.h"
#include "action/RecordingAudio.h"
#include "action/actors/Enemies.h"
#include "action/actors/Fuses.h"
#include "action/field/ClaimRunner.h"
#include "action/field/ClaimSolver.h"
#include "action/field/LineEraser.h"
#include "action/field/PlayerMoves.h"
#include "action/round/BlockParticles.h"
#include "action/round/Items.h"

namespace velune_test {

struct ActorRig {
  explicit ActorRig(int frameMs = 16) {
    state->field.Init();
    state->unclaimedBlocks = state->field.CountUnclaimedBlocks();
    state->player.lives = 6;
    state->dt = frameMs;
  }

  EnemyRecord& AddEnemy(int kind, int x, int y, int dx, int dy, int speed = 1) {
    EnemyRecord& enemy = state->enemies[state->enemyCount++];
    enemy = EnemyRecord{};
    enemy.kind = kind;
    enemy.x = enemy.x0 = x;
    enemy.y = enemy.y0 = y;
    enemy.dx = dx;
    enemy.dy = dy;
    enemy.speed = speed;
    return enemy;
  }

  void Frame() {
    if (state->dying) moves.UpdateDeath(*state);
    items.Update(*state, nullptr);
    for (int i = 0; i < state->enemyCount; ++i) enemies.Update(*state, i, nullptr);
    for (int i = 0; i < kFuseRing; ++i) UpdateFuse(*state, i, moves, nullptr, assets->system[kFuseTile]);
    UpdateBlockParticles(*state, *assets, audio, nullptr);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  // A line of cells from (x, y0) to (x, y1), the player at its end and drawing.
  void VerticalLine(int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) state->field.Set(x, y, kCellLine);
    state->player.x = x;
    state->player.y = y1;
    state->player.drawing = 1;
    state->vertexCount = 0;
    AppendVertex(*state, {x, y0});
  }

  uint8_t Cell(int x, int y) const { return state->field.Get(x, y); }

  // The centre of the quad a sprite was drawn with last.
  static std::pair<float, float> Centre(const CSprite& sprite) {
    const SpriteVertex* v = sprite.GetVertices();
    return {(v[0].x + v[1].x + v[2].x + v[3].x) / 4, (v[0].y + v[1].y + v[2].y + v[3].y) / 4};
  }

  std::unique_ptr<ActionState> state = std::make_unique<ActionState>();
  std::unique_ptr<ActionAssets> assets = std::make_unique<ActionAssets>();
  RecordingAudio audio;
  CLineEraser eraser;
  std::unique_ptr<CClaimSolver> solver = std::make_unique<CClaimSolver>();
  CClaimRunner runner;
  CPlayerMoves moves{eraser, *solver, runner, audio};
  CEnemies enemies{*assets, audio, moves};
  CItems items{*assets, audio};
};

}  // namespace velune_test
