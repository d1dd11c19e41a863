#pragma once
// Decides which side of a closed line is claimed and claims it: follows the border both ways
// from the line's end back to its start and keeps the shorter walk, then fills the polygon of
// line and walk over a grid of rectangles compressed from its corners.
#include <cstdint>

#include "action/ActionState.h"

class CActionAudio;

// Coordinates of one axis: a walk's corners and the line's vertices.
constexpr int kCoordinateCapacity = 30000;
// Rectangles of the compressed grid; a polygon that would need more is not claimed.
constexpr int kRectangleCapacity = 100000;
// Tries of the boss's search for a free landing cell; when all fail the boss stays.
constexpr int kWarpTries = 10000;

class CClaimSolver {
 public:
  // Fills the state's border walk and turns drawing off. False when a walk finds no way back to
  // the line's start (the caller erases the line).
  bool WalkBorders(ActionState& state);
  // The claim after the runner: answers the number of newly claimed blocks.
  int FinishClaim(ActionState& state, CActionAudio& audio);

  struct Walk {
    CellPoint position;
    Direction direction = Direction::None;
    CellPoint corners[kWalkCornerCapacity + 1] = {};
    Direction directions[kWalkCornerCapacity] = {};
    int32_t count = 0;  // k
    int32_t length = 0;
  };

  Walk walkA;
  Walk walkB;
  int32_t chosen = 0;  // 1 walk A, 2 walk B
  CellPoint seed;

 private:
  bool RunWalk(const ActionState& state, Walk& walk, Direction start, bool preferLeftUp);
  CellPoint SeedPoint(const ActionState& state) const;
  bool Fill(ActionState& state);
  void VisitNeighbours(const ActionState& state, int rectangle);
  void FillRect(ActionState& state, int x0, int y0, int x1, int y1);
  void ClaimWalk(ActionState& state);
  void WarpBoss(ActionState& state);
  void Reset(CActionAudio& audio);

  int32_t xs_[kCoordinateCapacity] = {};
  int32_t ys_[kCoordinateCapacity] = {};
  int32_t nx_ = 0;
  int32_t ny_ = 0;
  int32_t columns_ = 0;
  int32_t rows_ = 0;
  int32_t marks_[kRectangleCapacity] = {};
  int32_t stack_[kRectangleCapacity] = {};
  int32_t stackSize_ = 0;
};

// Heap sort, ascending.
void SortInts(int32_t* values, int count);
// Removes repeated neighbours of a sorted list; answers the new length.
int UniqueInts(int32_t* values, int count);
