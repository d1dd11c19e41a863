/*
 * Moves each active boss shot a millisecond at a time, settles what it meets and draws it if it
 * survives. StepOneMs tests in a fixed order: age, screen bounds, player, then ground, and the
 * first fatal result ends the step. A trailed shot has two stages: while life is 0 or more it is
 * dangerous, after that its ribbon shrinks until the shot is gone. The freeze item stops movement
 * but not drawing.
 */
#include "action/actors/BossShots.h"

#include <cmath>

#include "action/actors/Fuses.h"

namespace {

constexpr int kShotTile = 5;
constexpr float kMinX = -32, kMaxX = 832, kMinY = -32, kMaxY = 632;
constexpr int kShotReach = 8;    // pixels round the shot
constexpr int kPlayerReach = 4;  // cells round the player
constexpr int kSpinStep = 4;
constexpr int kFullTurn = 3600;
constexpr int kTrailStride = 20;

int Limit(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

bool ClaimedOnGrid(const CField& field, int x, int y) {
  return CField::OnGrid(x, y) && field.Get(x, y) == kCellClaimed;
}

// The unit vector from (fromX, fromY) to (toX, toY). A segment of no length, as a fresh or a
// frozen shot's trail has, takes the direction of travel, or none when the shot stands still.
void Unit(float fromX, float fromY, float toX, float toY, const BossShot& shot, float& ux, float& uy) {
  float dx = toX - fromX, dy = toY - fromY;
  float length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) {
    dx = shot.vx;
    dy = shot.vy;
    length = std::sqrt(dx * dx + dy * dy);
  }
  // With no direction at all the result is zero, which avoids dividing by zero and collapses the
  // ribbon's width.
  ux = length == 0 ? 0 : dx / length;
  uy = length == 0 ? 0 : dy / length;
}

// The first ground of the 8 x 8 cells round the shot's cell, row by row, within the border's
// reach; free when there is none.
uint8_t Scan(const CField& field, CellPoint cell, CellPoint& found) {
  for (int dy = -4; dy <= 3; ++dy) {
    for (int dx = -4; dx <= 3; ++dx) {
      // Clamping keeps every read on the field and within the border's reach, so near an edge the
      // same cell may be read several times. The first ground met decides, and found then names
      // its cell, which becomes the start of the fuses.
      found = {Limit(cell.x + dx, 8, 392), Limit(cell.y + dy, 8, 292)};
      const uint8_t value = field.Get(found.x, found.y);
      if (value != kCellFree) return value;
    }
  }
  return kCellFree;
}

SpriteVertex Vertex(float x, float y, uint32_t colour) { return {x, y, 0.5f, 1.0f, colour, 0, 0, 0}; }

}  // namespace

int BuildTrailStrip(const BossShot& shot, SpriteVertex* vertices) {
  // The whole ribbon dims as the trail shortens: a length of 400 gives alpha 112, a length of 0
  // gives 32.
  const uint32_t alpha = static_cast<uint32_t>(Limit(32 + shot.trailLength / 5, 0, 255)) << 24;
  float ux = 0, uy = 0;
  Unit(shot.TrailX(0), shot.TrailY(0), shot.x, shot.y, shot, ux, uy);
  int count = 0;
  vertices[count++] = Vertex(shot.x + 5 * ux, shot.y + 5 * uy, alpha | 0xFFFFFF);
  // Index 0 is the sample next to the shot. As trailLength drops, the loop starts further back and
  // fewer pairs remain.
  for (int j = BossShot::kTrailLength - shot.trailLength; j < BossShot::kTrailLength - 1; j += kTrailStride) {
    // A pair needs two free places, so the strip can't overrun its array.
    if (count + 2 > kTrailStripCapacity) break;
    const float px = j == 0 ? shot.x : shot.TrailX(j - 1);
    const float py = j == 0 ? shot.y : shot.TrailY(j - 1);
    Unit(shot.TrailX(j), shot.TrailY(j), px, py, shot, ux, uy);
    // Width and colour run down along the trail: at j = 400 the half width is 2.5 and red and
    // green are 154, leaving a bluer tail.
    const float w = 5 - 0.00625f * static_cast<float>(j);
    const uint32_t rg = static_cast<uint32_t>(Limit(254 - j / 4, 0, 255));
    const uint32_t colour = alpha | rg << 16 | rg << 8 | 0xFF;
    // (uy, -ux) is at right angles to the segment, so the two vertices lie on opposite sides of
    // the trail.
    vertices[count++] = Vertex(px + w * uy, py - w * ux, colour);
    vertices[count++] = Vertex(px - w * uy, py + w * ux, colour);
  }
  return count;
}

void CBossShots::Update(BossContext& ctx) {
  for (BossShot& shot : ctx.state.bossShots) {
    if (!ctx.state.freezeItem)
      for (int ms = 0; ms < ctx.state.dt && shot.active; ++ms) StepOneMs(ctx, shot);
    if (shot.active) Draw(ctx, shot);
  }
}

bool CBossShots::StepOneMs(BossContext& ctx, BossShot& shot) {
  ActionState& state = ctx.state;
  const bool trailed = shot.type == ShotType::Trailed;
  shot.PushTrail();
  // A velocity of 5 moves 0.25 pixels per millisecond.
  shot.x += 0.05f * shot.vx;
  shot.y += 0.05f * shot.vy;
  shot.spin += kSpinStep;
  if (shot.spin > kFullTurn) shot.spin %= kFullTurn;
  if (trailed) {
    // life runs down to -1 first; only then does the trail lose one sample per millisecond.
    if (shot.life >= 0) {
      --shot.life;
    } else if (--shot.trailLength < 1) {
      shot.active = 0;
      return false;
    }
  }
  if (shot.x < kMinX || shot.x > kMaxX || shot.y < kMinY || shot.y > kMaxY) {
    shot.active = 0;
    return false;
  }
  const int sx = static_cast<int>(shot.x), sy = static_cast<int>(shot.y);
  // The player's position is in cells, so the shot's box is halved from pixels before the two are
  // compared.
  const int left = (sx - kShotReach) / 2, right = (sx + kShotReach) / 2;
  const int top = (sy - kShotReach) / 2, bottom = (sy + kShotReach) / 2;
  const CPlayer& player = state.player;
  if (left < player.x + kPlayerReach && player.x - kPlayerReach < right && top < player.y + kPlayerReach &&
      player.y - kPlayerReach < bottom && player.drawing && !state.claiming) {
    shot.active = 0;
    // A fading trailed shot is used up by the touch but doesn't kill.
    if (!(trailed && shot.life < 0)) ctx.startDeath();
    return false;
  }
  if (shot.stuck) return true;
  const CellPoint cell = shot.Cell();
  // A fading trailed shot no longer lights the line, though it still bounces below.
  if (!trailed || shot.life >= 0) {
    CellPoint found;
    const uint8_t ground = Scan(state.field, cell, found);
    if (ground == kCellLine) {
      shot.stuck = 1;
      shot.active = 0;
      // The fuses start at the line cell that was found, not at the shot's own cell.
      LaunchFusePair(state, found.x, found.y);
      return false;
    }
    // Plain shots end at any other ground within the scan; trailed ones go on to the bounce test.
    if (ground != kCellFree && !trailed) {
      shot.active = 0;
      return false;
    }
  }
  if (!trailed) return true;
  if (!CField::OnGrid(cell.x, cell.y)) {
    shot.active = 0;
    return false;
  }
  // The axes are tested separately, so a shot in a corner reverses both and goes back the way it
  // came.
  if (ClaimedOnGrid(state.field, cell.x - 1, cell.y) || ClaimedOnGrid(state.field, cell.x + 1, cell.y))
    shot.vx = -shot.vx;
  if (ClaimedOnGrid(state.field, cell.x, cell.y - 1) || ClaimedOnGrid(state.field, cell.x, cell.y + 1))
    shot.vy = -shot.vy;
  return true;
}

void CBossShots::Draw(BossContext& ctx, const BossShot& shot) {
  platform::Device* device = ctx.device;
  if (shot.type == ShotType::Plain) {
    CSprite& tile = ctx.assets.system[kShotTile];
    tile.SetAlpha(255);
    tile.SetBlendMode(0);
    tile.SetColor(0xcccc55);
    // spin counts tenths of a degree; the smaller tile takes the remainder to a full turn and so
    // rotates the opposite way.
    tile.DrawRotated(device, shot.x - 16, shot.y - 16, 32, 32, static_cast<float>(shot.spin) / 10);
    tile.SetBlendMode(2);
    tile.SetColor(0x55cc66);
    tile.DrawRotated(device, shot.x - 8, shot.y - 8, 16, 16, static_cast<float>(kFullTurn - shot.spin) / 10);
    // The tile belongs to the shared assets, so its blend mode and colour are put back.
    tile.SetBlendMode(0);
    tile.SetColor(0xFFFFFF);
    return;
  }
  const int count = BuildTrailStrip(shot, strip_);
  g_LastTexture = nullptr;
  // Below three vertices count - 2 would be no valid number of triangles.
  if (device == nullptr || count < 3) return;
  device->SetTexture(0, nullptr);
  device->SetRenderState(platform::RenderState::SrcBlend, static_cast<uint32_t>(platform::Blend::SrcAlpha));
  device->SetRenderState(platform::RenderState::DestBlend, static_cast<uint32_t>(platform::Blend::One));
  device->DrawPrimitiveUP(platform::PrimitiveType::TriangleStrip, static_cast<uint32_t>(count - 2), strip_,
                          sizeof(SpriteVertex));
}
