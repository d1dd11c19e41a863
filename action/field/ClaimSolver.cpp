/*
 * Turns a closed line into claimed ground in two stages. WalkBorders follows the border both ways
 * from the line's end to its start and keeps the shorter route in state.walk. FinishClaim, called
 * after that, picks a seed cell on that route's side, cuts the area into rectangles at the corner
 * coordinates, floods them from the seed, and rewrites cells and blocks. The vertices, the walk
 * and the chosen side must stay unchanged between the two calls.
 */
#include "action/field/ClaimSolver.h"

#include "action/ActionAudio.h"
#include "action/field/Shards.h"
#include "framework/Log.h"
#include "framework/Random.h"

namespace {

const char kSource[] = "CClaimSolver::WalkBorders";
// A walk longer than this revisits cells: the border it follows is not a loop.
constexpr int kWalkStepBound = 2 * kFieldWidth * kFieldHeight;

CellPoint Ahead(CellPoint p, Direction d) { return {p.x + DeltaX(d), p.y + DeltaY(d)}; }

// The two sides of a run, in the order the walk prefers them.
void Sides(Direction d, bool preferLeftUp, Direction& first, Direction& second) {
  if (IsVertical(d)) {
    first = preferLeftUp ? Direction::Left : Direction::Right;
    second = preferLeftUp ? Direction::Right : Direction::Left;
  } else {
    first = preferLeftUp ? Direction::Up : Direction::Down;
    second = preferLeftUp ? Direction::Down : Direction::Up;
  }
}

// Every line cell lies on the line between two of its vertices, so inside their bounding box.
void ReplaceLineCells(ActionState& state, uint8_t value) {
  if (state.vertexCount <= 0) return;
  int minX = state.vertices[0].x, maxX = minX, minY = state.vertices[0].y, maxY = minY;
  for (int i = 1; i < state.vertexCount; ++i) {
    const CellPoint& v = state.vertices[i];
    minX = v.x < minX ? v.x : minX;
    maxX = v.x > maxX ? v.x : maxX;
    minY = v.y < minY ? v.y : minY;
    maxY = v.y > maxY ? v.y : maxY;
  }
  for (int x = minX; x <= maxX; ++x) {
    for (int y = minY; y <= maxY; ++y) {
      if (state.field.Get(x, y) == kCellLine) state.field.Set(x, y, value);
    }
  }
}

// Up and Right count as 1, Down and Left as -1; SeedPoint multiplies these to find a side of the
// line.
int Sign(Direction d) { return d == Direction::Down || d == Direction::Left ? -1 : 1; }

// Restores a max-heap below root by swapping the value with its larger child until neither child
// is greater. Entries from count onwards are not touched.
void SiftDown(int32_t* values, int root, int count) {
  for (;;) {
    int child = 2 * root + 1;
    if (child >= count) return;
    if (child + 1 < count && values[child + 1] > values[child]) ++child;
    if (values[root] >= values[child]) return;
    const int32_t t = values[root];
    values[root] = values[child];
    values[child] = t;
    root = child;
  }
}

}  // namespace

// An in-place heap sort, ascending: the first loop builds the heap, the second moves its greatest
// value behind the shrinking heap. With a count of 0 or 1 neither loop runs.
void SortInts(int32_t* values, int count) {
  for (int i = count / 2 - 1; i >= 0; --i) SiftDown(values, i, count);
  for (int end = count - 1; end > 0; --end) {
    const int32_t t = values[0];
    values[0] = values[end];
    values[end] = t;
    SiftDown(values, 0, end);
  }
}

// Needs sorted input, since only neighbours are compared: 3, 3, 5, 5, 9 becomes 3, 5, 9 and
// returns 3. What lies beyond the returned count is left over.
int UniqueInts(int32_t* values, int count) {
  if (count <= 0) return 0;
  int out = 1;
  for (int i = 1; i < count; ++i) {
    if (values[i] != values[out - 1]) values[out++] = values[i];
  }
  return out;
}

// Each pass of the outer loop records one straight leg, so count legs leave count + 1 corners.
// Returns false when the walk is lost, has too many corners or takes too many steps.
bool CClaimSolver::RunWalk(const ActionState& state, Walk& walk, Direction start, bool preferLeftUp) {
  const CField& field = state.field;
  const CellPoint origin = state.vertices[0];
  walk.position = state.vertices[state.vertexCount - 1];
  walk.direction = start;
  walk.count = 0;
  walk.length = 0;
  walk.corners[0] = walk.position;
  int steps = 0;
  while (!(walk.corners[walk.count] == origin)) {
    if (walk.count >= kWalkCornerCapacity || ++steps > kWalkStepBound) return false;
    walk.directions[walk.count] = walk.direction;
    while (!(walk.position == origin)) {
      const CellPoint ahead = Ahead(walk.position, walk.direction);
      // Going straight comes before turning, even where border also branches off to a side.
      if (field.Get(ahead.x, ahead.y) == kCellBorder) {
        walk.position = ahead;
        ++walk.length;
        if (++steps > kWalkStepBound) return false;
        continue;
      }
      Direction first, second;
      Sides(walk.direction, preferLeftUp, first, second);
      const CellPoint a = Ahead(walk.position, first);
      const CellPoint b = Ahead(walk.position, second);
      // A turn changes the direction without moving, so the present cell becomes the corner and
      // the next pass starts the new leg from it.
      if (field.Get(a.x, a.y) == kCellBorder) {
        walk.direction = first;
      } else if (field.Get(b.x, b.y) == kCellBorder) {
        walk.direction = second;
      } else {
        // A dead end is only the way back onto the line's start; any other leaves the walk lost.
        Direction leftUp = IsVertical(walk.direction) ? Direction::Left : Direction::Up;
        Direction rightDown = IsVertical(walk.direction) ? Direction::Right : Direction::Down;
        if (ahead == origin) {
          walk.position = origin;
          ++walk.length;
        } else if (Ahead(walk.position, leftUp) == origin) {
          // The leg has already been recorded with its old direction, so this last step is
          // sideways to it; ClaimWalk allows for that.
          walk.position = origin;
          walk.direction = leftUp;
        } else if (Ahead(walk.position, rightDown) == origin) {
          walk.position = origin;
          walk.direction = rightDown;
        } else {
          return false;
        }
      }
      break;
    }
    walk.corners[++walk.count] = walk.position;
  }
  return true;
}

// False means there is no usable route and state.walk is left as it was. The drawing flag is
// cleared in either case.
bool CClaimSolver::WalkBorders(ActionState& state) {
  state.player.drawing = 0;
  if (state.vertexCount < 2) return false;
  const CellPoint end = state.vertices[state.vertexCount - 1];
  const Direction last = state.player.lastDirection;
  Direction startA = last, startB = last;
  const CellPoint beyond = Ahead(end, last);
  // With border straight ahead, both walks would set off the same way, so they are sent to
  // opposite sides at once. Otherwise each starts with an empty leg and turns by its own
  // preference.
  if (state.field.Get(beyond.x, beyond.y) == kCellBorder) {
    startA = IsVertical(last) ? Direction::Left : Direction::Up;
    startB = IsVertical(last) ? Direction::Right : Direction::Down;
  }
  const bool foundA = RunWalk(state, walkA, startA, true);
  const bool foundB = RunWalk(state, walkB, startB, false);
  if (!foundA || !foundB) {
    LogAt(2, "a border walk found no way back to the line's start: the line is erased", kSource, 0);
    return false;
  }
  // A tie goes to the second walk. SeedPoint needs this choice later to find the matching side.
  chosen = walkA.length < walkB.length ? 1 : 2;
  const Walk& walk = chosen == 1 ? walkA : walkB;
  BorderWalk& out = state.walk;
  for (int i = 0; i < walk.count; ++i) {
    out.corners[i] = walk.corners[i];
    out.directions[i] = walk.directions[i];
  }
  // The copy loop stops before the final corner, so out.last is the number of legs and also the
  // index of this corner.
  out.corners[walk.count] = state.vertices[0];
  out.length = walk.length;
  out.last = walk.count;
  out.which = chosen;
  return true;
}

CellPoint CClaimSolver::SeedPoint(const ActionState& state) const {
  const Direction start = state.player.startDirection;
  // For a line that starts and ends going Up, the first walk gives -1 * 1 * 1 = -1. From a start
  // at (100, 200) the seed is then (99, 199), on the left, where that walk set off.
  const int s = (chosen == 1 ? -1 : 1) * Sign(state.player.lastDirection) * Sign(start);
  const CellPoint origin = state.vertices[0];
  if (IsVertical(start)) return {origin.x + s, origin.y + DeltaY(start)};
  return {origin.x + DeltaX(start), origin.y + s};
}

// Returns the number of blocks newly claimed, which is 0 when the fill fails.
int CClaimSolver::FinishClaim(ActionState& state, CActionAudio& audio) {
  seed = SeedPoint(state);
  state.shardNext = 0;
  const bool filled = Fill(state);
  if (filled) {
    // The order matters: Fill treats line cells as walls, so they may become border only after it.
    // ReplaceLineCells in turn needs the vertices, which are dropped further down.
    ClaimWalk(state);
    ReplaceLineCells(state, kCellBorder);
  } else {
    // The line is taken back instead, as a retract's end would.
    LogAt(2, "the closed line encloses no area the claim can fill: the line is erased", "CClaimSolver::FinishClaim",
          0);
    ReplaceLineCells(state, kCellFree);
    // The line's two ends join the existing border, so they are put back in case they were freed
    // with the line.
    state.field.Set(state.vertices[0].x, state.vertices[0].y, kCellBorder);
    state.field.Set(state.vertices[state.vertexCount - 1].x, state.vertices[state.vertexCount - 1].y, kCellBorder);
    state.player.x = state.vertices[0].x;
    state.player.y = state.vertices[0].y;
  }
  Reset(audio);
  state.player.drawing = 0;
  state.vertexCount = 0;
  if (filled) WarpBoss(state);

  int newly = 0;
  // Counted first, because the loop below turns each claiming entry into a claimed one.
  for (int32_t entry : state.field.blocks) newly += entry == kBlockClaiming ? 1 : 0;
  for (int by = 0; by < kBlockRows; ++by) {
    for (int bx = 0; bx < kBlockColumns; ++bx) {
      int32_t& entry = state.field.Block(bx, by);
      if (entry != kBlockClaiming) continue;
      BlockParticle& particle = NextParticle(state);
      particle.active = 1;
      particle.x = static_cast<float>(16 * bx + 38);
      particle.y = static_cast<float>(16 * by + 70);
      particle.vx = 0.2f * static_cast<float>(Random() % 3);
      particle.vy = 0.2f * static_cast<float>(Random() % 5);
      for (int i = 0; i < BlockParticle::kTrailLength; ++i) {
        particle.trailX[i] = 0;
        particle.trailY[i] = 0;
      }
      particle.power = state.powerLevel;
      entry = kBlockClaimed;
    }
  }
  return newly;
}

// Every return of false comes before the first cell is changed, so a failed fill leaves the field
// untouched.
bool CClaimSolver::Fill(ActionState& state) {
  const BorderWalk& walk = state.walk;
  const int total = walk.last + state.vertexCount - 1;
  if (total > kCoordinateCapacity || total < 2) return false;
  int n = 0;
  for (int i = 0; i < walk.last; ++i, ++n) {
    xs_[n] = walk.corners[i].x;
    ys_[n] = walk.corners[i].y;
  }
  for (int i = 1; i < state.vertexCount; ++i, ++n) {
    xs_[n] = state.vertices[i].x;
    ys_[n] = state.vertices[i].y;
  }
  SortInts(xs_, n);
  SortInts(ys_, n);
  nx_ = UniqueInts(xs_, n);
  ny_ = UniqueInts(ys_, n);
  // Grid lines bound one strip fewer than their number: x values 10, 40, 90 and y values 20, 60
  // give two columns and one row.
  columns_ = nx_ - 1;
  rows_ = ny_ - 1;
  // The product is taken in 64 bits so that it cannot overflow before it is compared.
  if (columns_ < 1 || rows_ < 1 || static_cast<int64_t>(columns_) * rows_ > kRectangleCapacity) return false;
  if (seed.x < xs_[0] || seed.y < ys_[0]) return false;
  int i = 1, j = 1;
  while (i < nx_ && !(seed.x < xs_[i])) ++i;
  while (j < ny_ && !(seed.y < ys_[j])) ++j;
  if (i >= nx_ || j >= ny_) return false;

  const int count = columns_ * rows_;
  // Marks are 0 for not reached, 1 for part of the area and 2 for shut off by a wall.
  for (int r = 0; r < count; ++r) marks_[r] = 0;
  const int seedRect = (j - 1) * columns_ + (i - 1);
  marks_[seedRect] = 1;
  stackSize_ = 0;
  VisitNeighbours(state, seedRect);
  while (stackSize_ > 0) VisitNeighbours(state, stack_[--stackSize_]);
  for (int r = 0; r < count; ++r) {
    if (marks_[r] != 1) continue;
    const int ri = r % columns_;
    const int rj = r / columns_;
    FillRect(state, xs_[ri], ys_[rj], xs_[ri + 1], ys_[rj + 1]);
  }
  return true;
}

void CClaimSolver::VisitNeighbours(const ActionState& state, int rectangle) {
  const int i = rectangle % columns_;
  const int j = rectangle / columns_;
  // The line and the walk bend only at coordinates the grid is cut by, so the middle cell of a
  // shared edge stands for the whole edge.
  const int midX = (xs_[i] + xs_[i + 1]) / 2;
  const int midY = (ys_[j] + ys_[j + 1]) / 2;
  auto examine = [&](int neighbour, int cx, int cy) {
    if (marks_[neighbour] != 0) return;
    const uint8_t cell = state.field.Get(cx, cy);
    if (cell == kCellBorder || cell == kCellLine) {
      marks_[neighbour] = 2;
    } else {
      // Marking before pushing puts a rectangle on the stack at most once, which bounds the stack
      // by the number of rectangles.
      marks_[neighbour] = 1;
      stack_[stackSize_++] = neighbour;
    }
  };
  if (j > 0) examine(rectangle - columns_, midX, ys_[j]);
  if (j + 1 < rows_) examine(rectangle + columns_, midX, ys_[j + 1]);
  if (i > 0) examine(rectangle - 1, xs_[i], midY);
  if (i + 1 < columns_) examine(rectangle + 1, xs_[i + 1], midY);
}

// Both ends are included, so neighbouring rectangles write their shared edge twice with the same
// result. Line cells are skipped because they become the new border.
void CClaimSolver::FillRect(ActionState& state, int x0, int y0, int x1, int y1) {
  for (int x = x0; x <= x1; ++x) {
    for (int y = y0; y <= y1; ++y) {
      if (state.field.Get(x, y) == kCellLine) continue;
      state.field.Set(x, y, kCellClaimed);
      // One cell is enough to take a whole block, and only an unclaimed block changes, so none is
      // counted twice.
      if (int32_t* block = state.field.BlockOf(x, y); block && *block == kBlockUnclaimed) *block = kBlockClaiming;
    }
  }
  LaunchShardPair(state, x0, y0, x1, y1);
}

// Turns the border that was walked into claimed ground, since the line replaces it as the edge.
void CClaimSolver::ClaimWalk(ActionState& state) {
  const BorderWalk& walk = state.walk;
  for (int i = 0; i < walk.last; ++i) {
    CellPoint p = walk.corners[i];
    const CellPoint to = walk.corners[i + 1];
    const Direction d = walk.directions[i];
    state.field.Set(p.x, p.y, kCellClaimed);
    // Straight along the run, then sideways for a last step onto the line's start.
    while (IsVertical(d) ? p.y != to.y : p.x != to.x) {
      if (IsVertical(d)) p.y += to.y > p.y ? 1 : -1;
      else p.x += to.x > p.x ? 1 : -1;
      state.field.Set(p.x, p.y, kCellClaimed);
    }
    while (!(p == to)) {
      if (p.x != to.x) p.x += to.x > p.x ? 1 : -1;
      else p.y += to.y > p.y ? 1 : -1;
      state.field.Set(p.x, p.y, kCellClaimed);
    }
  }
  // The walk has just overwritten both ends of the line, but they must stay border to join the new
  // edge to the old one.
  state.field.Set(state.vertices[0].x, state.vertices[0].y, kCellBorder);
  const CellPoint end = state.vertices[state.vertexCount - 1];
  state.field.Set(end.x, end.y, kCellBorder);
}

// Gives the boss a new target when its place, or the target of a warp under way, has been claimed.
// Its coordinates are in pixels, two to a cell.
void CClaimSolver::WarpBoss(ActionState& state) {
  BossRecord& boss = state.boss;
  auto claimedUnder = [&](float px, float py) {
    return state.field.Get(static_cast<int>(px) / 2, static_cast<int>(py) / 2) == kCellClaimed;
  };
  const bool move = (boss.warping && claimedUnder(boss.targetX, boss.targetY)) || claimedUnder(boss.x, boss.y);
  if (!move) return;
  for (int attempt = 0; attempt < kWarpTries; ++attempt) {
    // Candidates lie on a coarse grid, x from 0 to 380 in steps of 20 and y from 0 to 290 in steps
    // of 10.
    const int cx = Random() % 20 * 20;
    const int cy = Random() % 30 * 10;
    if (state.field.Get(cx, cy) != kCellFree) continue;
    boss.warping = 1;
    boss.warpTimer = 2560;
    boss.targetX = static_cast<float>(2 * cx);
    boss.targetY = static_cast<float>(2 * cy);
    return;
  }
  LogAt(1, "no free cell for the boss to warp to: it stays", "CClaimSolver::FinishClaim", 0);
}

// Runs after failed fills too, so the claim sound is played in both cases.
void CClaimSolver::Reset(CActionAudio& audio) {
  audio.PlayField(FieldSound::Claim);
  nx_ = ny_ = columns_ = rows_ = 0;
  stackSize_ = 0;
}
