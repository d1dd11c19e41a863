/*
 * StepPlayer moves the player two cells at a time, reading the cell two ahead to choose between
 * cutting, closing the line and walking the border. A line grows as vertices at its turns, painted
 * cells and a stack of positions that the retract pops. Closing it hands the state to the solver
 * and, if the border can be followed, to the claim runner. Death runs beside this: StartDeath
 * once, then UpdateDeath every frame until the line is erased and the life taken.
 */
#include "action/field/PlayerMoves.h"

#include <cstring>

#include "action/ActionAudio.h"
#include "action/field/ClaimRunner.h"
#include "action/field/ClaimSolver.h"
#include "action/field/LineEraser.h"
#include "framework/Random.h"

namespace {

uint8_t CellAhead(const ActionState& state, int x, int y, Direction d, int cells) {
  return state.field.Get(x + cells * DeltaX(d), y + cells * DeltaY(d));
}

void Move(CPlayer& player, Direction d) {
  player.x += 2 * DeltaX(d);
  player.y += 2 * DeltaY(d);
}

}  // namespace

Direction CPlayerMoves::ReadDirection(const ActionState& state) {
  const bool* held = state.input.held;
  if (held[kButtonUp]) return Direction::Up;
  if (held[kButtonDown]) return Direction::Down;
  if (held[kButtonLeft]) return Direction::Left;
  if (held[kButtonRight]) return Direction::Right;
  return Direction::None;
}

// Reaches 8 cells ahead and 4 to the other three sides; the default case serves Left.
StepRect CPlayerMoves::StepRectangle(const CPlayer& p, Direction d) {
  switch (d) {
    case Direction::Up: return {p.x - 4, p.y - 8, p.x + 4, p.y + 4};
    case Direction::Down: return {p.x - 4, p.y - 4, p.x + 4, p.y + 8};
    case Direction::Right: return {p.x - 4, p.y - 4, p.x + 8, p.y + 4};
    default: return {p.x - 8, p.y - 4, p.x + 4, p.y + 4};
  }
}

// Touching edges do not block. For an item at (100, 100) the box starts at x 92: a player at (84,
// 100) facing right reaches exactly 92 and may cut, one at x 86 reaches 94 and may not.
bool CPlayerMoves::CanCutInto(const ActionState& state, const StepRect& rect) {
  for (const ItemRecord& item : state.items) {
    if (!item.active || item.kind != 0) continue;
    const StepRect box{item.x - 8, item.y - 8, item.x + 8, item.y + 8};
    if (box.left < rect.right && rect.left < box.right && box.top < rect.bottom && rect.top < box.bottom) return false;
  }
  return true;
}

void CPlayerMoves::PushRetractPoint(ActionState& state) {
  // A full stack forgets its oldest position: the retract then winds back the newest ones and
  // erases the rest of the line at once.
  if (state.retractCount >= kRetractCapacity) {
    // The ranges overlap by all but one entry, hence memmove.
    std::memmove(&state.retract[0], &state.retract[1], sizeof(CellPoint) * (kRetractCapacity - 1));
    state.retractCount = kRetractCapacity - 1;
  }
  state.retract[state.retractCount++] = {state.player.x, state.player.y};
  audio_.PlayField(FieldSound::Cut);
}

// Clearing the player's cell and its four neighbours also removes the odd cell between two stored
// positions. The line's start is never on the stack, so the pop that finds it empty leaves the
// rest to EraseLine, which returns the player there and restores the border cell.
void CPlayerMoves::RetractStep(ActionState& state) {
  CPlayer& p = state.player;
  const int around[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& o : around) {
    if (state.field.Get(p.x + o[0], p.y + o[1]) == kCellLine) state.field.Set(p.x + o[0], p.y + o[1], kCellFree);
  }
  --state.retractCount;
  if (state.retractCount < 0) {
    state.retractCount = 0;
    state.retracting = false;
    eraser_.EraseLine(state);
    for (CellPoint& point : state.retract) point = {};
    return;
  }
  p.x = state.retract[state.retractCount].x;
  p.y = state.retract[state.retractCount].y;
}

void CPlayerMoves::StepPlayer(ActionState& state) {
  CPlayer& p = state.player;
  if (state.paused || state.inputLock || state.retracting) {
    if (state.retracting) RetractStep(state);
    return;
  }
  // Only a line being cut can run out of vertices; the list of a finished line is not counted.
  if (p.drawing && state.vertexCount >= kVertexLimit) {
    eraser_.LoseLife(state);
    state.vertexCount = 0;
  }
  const bool play = state.roundState == RoundState::Play;
  const bool cut = play && (state.input.held[kButtonDecide] || state.input.held[kButtonCancel]);
  // The player stands still for the rest of this step and winds back from the next call on.
  // Outside Play the line is neither cut nor retracted.
  if (play && !cut && p.drawing) state.retracting = true;

  Direction d = ReadDirection(state);
  if (p.drawing && d == Direction::None) d = p.direction;
  if (!p.drawing && cut && d != Direction::None) {
    state.vertexCount = 0;
    AppendVertex(state, {p.x, p.y});
    // Marking the start as already seen keeps it off the retract stack.
    p.lastX = p.x;
    p.lastY = p.y;
  }
  if (p.drawing) {
    // Painting lags one step behind the move and uses the direction of that move, before this step
    // changes it. After a step right from (100, 50) to (102, 50) it paints x 101, 100 and 102.
    state.field.Set(p.x - DeltaX(p.direction), p.y - DeltaY(p.direction), kCellLine);
    state.field.Set(p.x - 2 * DeltaX(p.direction), p.y - 2 * DeltaY(p.direction), kCellLine);
    state.field.Set(p.x, p.y, kCellLine);
    // A blocked player stays on the same cell and must not push it again.
    if (p.x != p.lastX || p.y != p.lastY) {
      p.lastX = p.x;
      p.lastY = p.y;
      PushRetractPoint(state);
    }
  }
  if (d == Direction::None) return;

  const uint8_t ahead = CellAhead(state, p.x, p.y, d, 2);
  const bool open = ahead == kCellFree && CanCutInto(state, StepRectangle(p, d));
  const bool startsLine = !p.drawing && cut && open;
  // The corner is recorded before the move, while the player still stands on it.
  if (d != p.direction && (p.drawing || startsLine)) AppendVertex(state, {p.x, p.y});

  if (!p.drawing && cut) {
    if (startsLine) {
      state.field.Set(p.x, p.y, kCellLine);
      p.drawing = 1;
      state.retractCount = 0;
      Move(p, d);
      p.direction = d;
      p.startDirection = d;
    } else if (ahead == kCellBorder) {
      WalkBorder(state, d, true);
    }
  } else if (p.drawing) {
    if (!cut) return;
    if (open) {
      Move(p, d);
      p.direction = d;
    } else if (ahead == kCellBorder) {
      CloseLine(state, d);
    }
  } else {
    WalkBorder(state, d, false);
  }
}

void CPlayerMoves::CloseLine(ActionState& state, Direction d) {
  CPlayer& p = state.player;
  // No later step paints these last two cells, because the line ends here.
  state.field.Set(p.x + DeltaX(d), p.y + DeltaY(d), kCellLine);
  Move(p, d);
  state.field.Set(p.x, p.y, kCellLine);
  p.direction = d;
  p.lastDirection = d;
  AppendVertex(state, {p.x, p.y});
  if (!solver_.WalkBorders(state)) {
    // No life is lost for a border the walk cannot follow: the line goes, the border stays whole.
    const CellPoint end{p.x, p.y};
    eraser_.EraseLine(state);
    // The erase frees this cell along with the line and restores only the start. The end was
    // copied beforehand because the erase also moves the player.
    state.field.Set(end.x, end.y, kCellBorder);
    return;
  }
  state.claiming = true;
  runner_.Start(state);
}

// followDirection remembers which way a held key slid round a corner. Holding Right at the top
// right corner (381, 33) finds no border ahead, so Down becomes the remembered side and the player
// goes to (381, 35). There the cell above is border too, but Down is still remembered and the
// player keeps descending instead of bouncing back.
void CPlayerMoves::WalkBorder(ActionState& state, Direction d, bool straightOnly) {
  CPlayer& p = state.player;
  if (CellAhead(state, p.x, p.y, d, 2) == kCellBorder) {
    Move(p, d);
    p.direction = d;
    state.followDirection = d;
  }
  if (straightOnly) return;
  const Direction sides[2] = {IsHorizontal(d) ? Direction::Up : Direction::Left,
                              IsHorizontal(d) ? Direction::Down : Direction::Right};
  for (Direction s : sides) {
    if (CellAhead(state, p.x, p.y, s, 2) != kCellBorder) continue;
    if (state.followDirection == d) state.followDirection = s;
    if (state.followDirection == s) {
      Move(p, s);
      p.direction = s;
    }
  }
}

void CPlayerMoves::StartDeath(ActionState& state) {
  if (state.dying) return;
  state.dying = true;
  state.deathPhase = 0;
  state.deathTimer = 0;
  state.sparkTimer = 0;
  state.powerLevel = 0;
  state.enemiesFrozen = true;
  audio_.StopSe(15);
  audio_.PlaySe(15, false);
  audio_.PlayVoice(8);
}

void CPlayerMoves::UpdateDeath(ActionState& state) {
  state.deathTimer += state.dt;
  if (state.deathPhase == 0) {
    state.sparkTimer += state.dt;
    // The remainder carries over: 210 ms launches a spark and leaves 10. A long frame still
    // launches just one.
    if (state.sparkTimer > 200) {
      state.sparkTimer %= 200;
      audio_.PlayField(FieldSound::Hit);
      const int ry = Random() % 5;
      const int rx = Random() % 5;
      SpawnSpark(state, static_cast<float>(2 * (state.player.x + 5 * rx) - 25),
                 static_cast<float>(2 * (state.player.y + 5 * ry) - 25), 32, 32);
    }
    if (state.deathTimer > 2000) {
      state.deathTimer %= 1000;
      state.deathPhase = 1;
    }
    return;
  }
  eraser_.LoseLife(state);
  // LoseLife returns at once during a claim, without reaching the erase that clears the fuses.
  ClearFuses(state);
  state.dying = false;
  state.enemiesFrozen = false;
}
