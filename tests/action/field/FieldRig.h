#pragma once
// The field's parts wired as the game's frame wires them (the player's step, or the death
// sequence, then the claim runner), fed with buttons frame by frame.
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "action/ActionState.h"
#include "action/field/ClaimRunner.h"
#include "action/field/ClaimSolver.h"
#include "action/field/LineEraser.h"
#include "action/field/PlayerMoves.h"
#include "action/RecordingAudio.h"
#include "framework/Sprite.h"

namespace velune_test {

struct FieldRig {
  FieldRig() {
    state->field.Init();
    state->player.lives = 6;
    state->dt = 16;
  }

  void Frame(std::initializer_list<int> held) {
    for (bool& b : state->input.held) b = false;
    for (int button : held) state->input.held[button] = true;
    if (state->dying) {
      moves.UpdateDeath(*state);
    } else if (!state->claimAnimation) {
      moves.StepPlayer(*state);
    }
    runner.Update(*state, *solver, audio, nullptr, runnerSprite, [this] { ++coverRenders; });
  }
  void Frames(int count, std::initializer_list<int> held) {
    for (int i = 0; i < count; ++i) Frame(held);
  }
  // Frames until the claim has been carried out; false if it never ends.
  bool RunClaim() {
    for (int i = 0; i < 1000 && (state->claimAnimation || state->claiming); ++i) Frame({});
    return !state->claimAnimation && !state->claiming;
  }
  uint8_t Cell(int x, int y) const { return state->field.Get(x, y); }

  std::unique_ptr<ActionState> state = std::make_unique<ActionState>();
  RecordingAudio audio;
  CLineEraser eraser;
  std::unique_ptr<CClaimSolver> solver = std::make_unique<CClaimSolver>();
  CClaimRunner runner;
  CPlayerMoves moves{eraser, *solver, runner, audio};
  CSprite runnerSprite;
  int coverRenders = 0;
};

// The free cells 4-connected to a start cell, found by a plain stack flood fill.
inline std::vector<bool> FloodFree(const CField& field, int sx, int sy) {
  std::vector<bool> reached(kFieldWidth * kFieldHeight, false);
  std::vector<std::pair<int, int>> stack{{sx, sy}};
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    if (!CField::OnGrid(x, y) || reached[x * kFieldHeight + y] || field.Get(x, y) != kCellFree) continue;
    reached[x * kFieldHeight + y] = true;
    stack.push_back({x + 1, y});
    stack.push_back({x - 1, y});
    stack.push_back({x, y + 1});
    stack.push_back({x, y - 1});
  }
  return reached;
}

}  // namespace velune_test
