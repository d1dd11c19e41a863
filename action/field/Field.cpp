/*
 * Cells are stored column by column, so the neighbour below is the next byte and the one to the
 * right is kFieldHeight further on.
 */
#include "action/field/Field.h"

void CField::Init() {
  for (int x = 0; x < kFieldWidth; ++x) {
    for (int y = 0; y < kFieldHeight; ++y) {
      uint8_t value = kCellClaimed;
      if (x >= kBorderLeft && x <= kBorderRight && y >= kBorderTop && y <= kBorderBottom) {
        const bool edge = x == kBorderLeft || x == kBorderRight || y == kBorderTop || y == kBorderBottom;
        value = edge ? kCellBorder : kCellFree;
      }
      cells[x * kFieldHeight + y] = value;
    }
  }
  for (int bx = 0; bx < kBlockColumns; ++bx) {
    for (int by = 0; by < kFieldBlockRows; ++by) Block(bx, by) = kBlockUnclaimed;
  }
}

// Truncation pulls up to seven cells before the origin into the first block: x 15 gives -7 / 8 =
// 0, while x 14 gives -1 and nullptr.
int32_t* CField::BlockOf(int x, int y) {
  const int bx = BlockColumn(x);
  const int by = BlockRow(y);
  if (bx < 0 || bx >= kBlockColumns || by < 0 || by >= kBlockRows) return nullptr;
  return &Block(bx, by);
}

int CField::CountUnclaimedBlocks() const {
  int count = 0;
  for (int32_t entry : blocks) count += entry == kBlockUnclaimed ? 1 : 0;
  return count;
}
