/*
 * Lights fuses in pairs on the player's line and runs each along it cell by cell. LaunchFusePair
 * reads the line cells around a point to choose two directions and fills two neighbouring ring
 * slots; UpdateFuse then steers one slot by the field alone, so a fuse stores no route. While
 * enemies are frozen a fuse stands still but is still drawn and keeps pulsing.
 */
#include "action/actors/Fuses.h"

#include <cmath>

#include "action/field/PlayerMoves.h"

namespace {

constexpr int kPlayerReach = 4;
constexpr int kAheadReach = 1;
// The last slot a pair may start in, as it then takes 126 and 127.
constexpr int kLastPairSlot = 126;
constexpr float kGlowPerMs = 0.0872664f;  // 5 degrees a millisecond
constexpr int kPhaseWrap = 720;
constexpr uint32_t kFuseColour = 0xcc3300;
constexpr int kBlendAlpha = 0;
constexpr int kBlendAdd = 2;

bool IsLine(const ActionState& state, int x, int y) { return state.field.Get(x, y) == kCellLine; }

// The second direction of a group: the first of its three choices that is a line cell.
Direction Second(const ActionState& state, int x, int y, const Direction (&choices)[3]) {
  // The choices put the direction opposite the neighbour first, so a straight run wins over a
  // bend.
  for (Direction d : choices)
    if (IsLine(state, x + DeltaX(d), y + DeltaY(d))) return d;
  return Direction::None;
}

}  // namespace

void LaunchFusePair(ActionState& state, int x, int y) {
  Direction first = Direction::None;
  Direction second = Direction::None;
  struct Group {
    Direction neighbour;
    Direction choices[3];
  };
  static constexpr Group kGroups[4] = {
      {Direction::Up, {Direction::Down, Direction::Left, Direction::Right}},
      {Direction::Down, {Direction::Up, Direction::Left, Direction::Right}},
      {Direction::Left, {Direction::Right, Direction::Up, Direction::Down}},
      {Direction::Right, {Direction::Left, Direction::Up, Direction::Down}},
  };
  // There is no break, so a later group replaces an earlier one. On a corner joining up and right,
  // the Up group gives Up and Right, then the Right group gives Right and Up: the same pair in
  // another order.
  for (const Group& group : kGroups) {
    if (!IsLine(state, x + DeltaX(group.neighbour), y + DeltaY(group.neighbour))) continue;
    first = group.neighbour;
    second = Second(state, x, y, group.choices);
  }
  const Direction directions[2] = {first, second};
  if (state.fuseNext < 0 || state.fuseNext > kLastPairSlot) state.fuseNext = 0;
  for (Direction d : directions) {
    FuseRecord& fuse = state.fuses[state.fuseNext++];
    fuse.active = 1;
    fuse.speed = kFuseSpeed;
    fuse.phase = 1;
    fuse.x = x;
    fuse.y = y;
    fuse.direction = d;
  }
  if (state.fuseNext > kLastPairSlot) state.fuseNext = 0;
}

void UpdateFuse(ActionState& state, int index, CPlayerMoves& moves, platform::Device* device, CSprite& tile) {
  FuseRecord& fuse = state.fuses[index];
  if (!fuse.active) return;
  const CPlayer& p = state.player;
  if (!state.enemiesFrozen) {
    // Single-cell steps let each cell of the move be tested, so a speed of 3 cannot jump a corner
    // or the player.
    for (int s = 0; s < fuse.speed; ++s) {
      const int dx = DeltaX(fuse.direction);
      const int dy = DeltaY(fuse.direction);
      const int ax = fuse.x + dx, ay = fuse.y + dy;
      // Contact needs less than 5 cells between the centres on both axes. While a claim is running
      // the fuse cannot kill.
      if (!state.claiming && ax - kAheadReach < p.x + kPlayerReach && p.x - kPlayerReach < ax + kAheadReach &&
          ay - kAheadReach < p.y + kPlayerReach && p.y - kPlayerReach < ay + kAheadReach) {
        moves.StartDeath(state);
        return;
      }
      const uint8_t ahead = state.field.Get(ax, ay);
      if (ahead == kCellLine) {
        fuse.x = ax;
        fuse.y = ay;
      } else if (ahead == kCellBorder) {
        fuse.active = 0;
        return;
      } else if (IsVertical(fuse.direction)) {
        // The line does not go on straight ahead, so the fuse looks to both sides. The turn
        // includes the move onto the new cell and uses up one step; with no line on either side
        // the fuse stays where it is.
        if (IsLine(state, fuse.x - 1, fuse.y)) {
          fuse.direction = Direction::Left;
          --fuse.x;
        } else if (IsLine(state, fuse.x + 1, fuse.y)) {
          fuse.direction = Direction::Right;
          ++fuse.x;
        }
      } else if (IsHorizontal(fuse.direction)) {
        if (IsLine(state, fuse.x, fuse.y - 1)) {
          fuse.direction = Direction::Up;
          --fuse.y;
        } else if (IsLine(state, fuse.x, fuse.y + 1)) {
          fuse.direction = Direction::Down;
          ++fuse.y;
        }
      }
    }
  }
  // The scale swings round 0.2 by 0.8: at phase 18 the angle is 90 degrees and the glow has its
  // full 24 pixels.
  const float g = 0.2f + 0.8f * std::sin(static_cast<float>(fuse.phase) * kGlowPerMs);
  tile.SetColor(kFuseColour);
  tile.SetBlendMode(kBlendAlpha);
  tile.SetAlpha(255);
  tile.Draw(device, static_cast<float>(2 * fuse.x - 12), static_cast<float>(2 * fuse.y - 12), 24, 24);
  tile.SetColor(0xffffff);
  tile.SetBlendMode(kBlendAdd);
  tile.SetAlpha(64);
  tile.Draw(device, static_cast<float>(2 * fuse.x) - 12 * g, static_cast<float>(2 * fuse.y) - 12 * g, 24 * g, 24 * g);
  tile.SetBlendMode(kBlendAlpha);
  tile.SetAlpha(255);
  fuse.phase += state.dt;
  // A pulse lasts 72 ms, so 360 is five whole pulses and the remainder keeps the glow from
  // jumping: 730 becomes 10.
  if (fuse.phase > kPhaseWrap) fuse.phase %= 360;
}
