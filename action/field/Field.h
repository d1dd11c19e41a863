#pragma once
// The cell grid of the action game and its map of 8 x 8-cell blocks.
#include <cstdint>

#include "action/ActionTypes.h"

constexpr int kFieldWidth = 400;
constexpr int kFieldHeight = 300;
constexpr int kBorderLeft = 17;
constexpr int kBorderTop = 33;
constexpr int kBorderRight = 381;
constexpr int kBorderBottom = 297;

constexpr int kBlockColumns = 45;
constexpr int kBlockRows = 34;
constexpr int kFieldBlockRows = 33;  // the last row lies below the field and is never claimed
constexpr int kBlockOriginX = 22;
constexpr int kBlockOriginY = 34;
constexpr int kBlockSize = 8;

// Block map entries.
constexpr int32_t kBlockUnclaimed = 0;
constexpr int32_t kBlockClaiming = -1;  // claimed by the claim in progress, its particle not yet launched
constexpr int32_t kBlockClaimed = 1;

class CField {
 public:
  // The border rectangle of value 2, a free interior, claimed cells all round; block rows of the
  // field unclaimed.
  void Init();

  static bool OnGrid(int x, int y) { return x >= 0 && x < kFieldWidth && y >= 0 && y < kFieldHeight; }
  // Off the grid reads as claimed, so that a neighbour test at the edge never walks out.
  uint8_t Get(int x, int y) const { return OnGrid(x, y) ? cells[x * kFieldHeight + y] : uint8_t{kCellClaimed}; }
  // Writes off the grid are dropped.
  void Set(int x, int y, uint8_t value) {
    if (OnGrid(x, y)) cells[x * kFieldHeight + y] = value;
  }

  // The block a cell belongs to, division truncating toward zero; nullptr outside the map.
  static int BlockColumn(int x) { return (x - kBlockOriginX) / kBlockSize; }
  static int BlockRow(int y) { return (y - kBlockOriginY) / kBlockSize; }
  int32_t* BlockOf(int x, int y);
  int32_t& Block(int bx, int by) { return blocks[bx * kBlockRows + by]; }
  // The 0 entries of the whole map, the row below the field included.
  int CountUnclaimedBlocks() const;

  uint8_t cells[kFieldWidth * kFieldHeight] = {};
  int32_t blocks[kBlockColumns * kBlockRows] = {};
};
