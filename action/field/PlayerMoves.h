#pragma once
// The player's step on the border and into the free area, the retract, and the death sequence.
#include "action/ActionState.h"

class CActionAudio;
class CClaimRunner;
class CClaimSolver;
class CLineEraser;

struct StepRect {
  int left, top, right, bottom;
};

class CPlayerMoves {
 public:
  CPlayerMoves(CLineEraser& eraser, CClaimSolver& solver, CClaimRunner& runner, CActionAudio& audio)
      : eraser_(eraser), solver_(solver), runner_(runner), audio_(audio) {}

  void StepPlayer(ActionState& state);
  void StartDeath(ActionState& state);
  void UpdateDeath(ActionState& state);

  static Direction ReadDirection(const ActionState& state);
  static StepRect StepRectangle(const CPlayer& player, Direction d);
  // False when the rectangle overlaps the box of an active item of kind 0.
  static bool CanCutInto(const ActionState& state, const StepRect& rect);
  void PushRetractPoint(ActionState& state);

 private:
  void RetractStep(ActionState& state);
  void CloseLine(ActionState& state, Direction d);
  void WalkBorder(ActionState& state, Direction d, bool straightOnly);

  CLineEraser& eraser_;
  CClaimSolver& solver_;
  CClaimRunner& runner_;
  CActionAudio& audio_;
};
