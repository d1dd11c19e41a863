/*
 * Holds what the boss kinds share: contact with the player, picture animation, drawing, the warp
 * and the launching of shots. Boss and shot positions are in pixels, while the field and the
 * player count in cells of two pixels. Angles are in degrees, with 0 pointing up and 90 to the
 * right. Sprites keep the colour and alpha last set, so PaintBoss has to come before the draw it
 * is meant for.
 */
#include "action/actors/BossKind.h"

#include <cmath>

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;
constexpr int kContactReach = 16;  // cells round the boss's centre, whatever its size
constexpr int kPlayerReach = 6;
constexpr int kTrailedLifeMs = 3000;

// The mask wraps instead of clamping: 0.5 gives 127, but 1.01 gives 257 and so 1. Tints must
// therefore stay within 0 to 1.
uint32_t Channel(float factor) { return static_cast<uint32_t>(static_cast<int>(255.0f * factor)) & 0xFF; }

}  // namespace

float SinDeg(float degrees) { return std::sin(degrees * kRadiansPerDegree); }
float CosDeg(float degrees) { return std::cos(degrees * kRadiansPerDegree); }

bool BossFrozen(const ActionState& state) { return state.enemiesFrozen || state.freezeItem; }

void BossContact(BossContext& ctx) {
  const ActionState& state = ctx.state;
  // A player who is not drawing cannot be hit, nor can one whose claim is being carried out.
  if (!state.player.drawing || state.claiming) return;
  const int bx = static_cast<int>(state.boss.x) / 2;
  const int by = static_cast<int>(state.boss.y) / 2;
  const int px = state.player.x, py = state.player.y;
  // The two reaches add up to 22 cells, and touching edges do not count: a boss at cell 200 meets
  // a player at 179 to 221 on each axis.
  const bool overlap = bx - kContactReach < px + kPlayerReach && px - kPlayerReach < bx + kContactReach &&
                       by - kContactReach < py + kPlayerReach && py - kPlayerReach < by + kContactReach;
  if (overlap) ctx.startDeath();
}

void AdvanceBossPicture(BossRecord& boss, int dt, int count, int periodMs) {
  boss.frameTimer -= dt;
  if (boss.frameTimer >= 0) return;
  // A frame left over from a longer picture row also goes back to 0 here.
  boss.frame = boss.frame + 1 >= count ? 0 : boss.frame + 1;
  boss.frameTimer = periodMs;
}

CSprite& BossPicture(ActionAssets& assets, int group, int index) {
  // An index outside the group falls back to its first picture, so it cannot reach into a
  // neighbouring group.
  const int inGroup = index < 0 || index >= kBossPictureGroup ? 0 : index;
  return assets.boss[kBossPictureGroup * group + inGroup];
}

void PaintBoss(CSprite& sprite, const BossRecord& boss, int alpha) {
  sprite.SetColor(Channel(boss.red) << 16 | Channel(boss.green) << 8 | Channel(boss.blue));
  sprite.SetAlpha(alpha);
  sprite.SetBlendMode(0);
}

void DrawBossSprite(CSprite& sprite, platform::Device* device, float x, float y, float side, float degrees) {
  sprite.DrawRotated(device, x - side / 2, y - side / 2, side, side, degrees);
}

bool BossWarp(BossContext& ctx, int group, float side, int pictures, int periodMs) {
  BossRecord& boss = ctx.state.boss;
  if (!boss.warping) return false;
  const int dt = ctx.state.dt;
  boss.red -= 0.01f * static_cast<float>(dt);
  if (boss.red < 0.5f) boss.red = 0.5f;
  boss.warpTimer -= dt;
  if (boss.warpTimer < 0) {
    // On arrival the boss takes over the target position, so both draws below fall on the same
    // spot in this last frame.
    boss.warping = 0;
    boss.x = boss.targetX;
    boss.y = boss.targetY;
  }
  AdvanceBossPicture(boss, dt, pictures, periodMs);
  CSprite& body = BossPicture(ctx.assets, group, boss.frame);
  // The body fades out at the old place and in at the target: with 2000 ms left the alphas are 200
  // and 56, with 500 ms left 50 and 206.
  PaintBoss(body, boss, boss.warpTimer / 10);
  body.Draw(ctx.device, boss.x - side / 2, boss.y - side / 2, side, side);
  PaintBoss(body, boss, 256 - boss.warpTimer / 10);
  body.Draw(ctx.device, boss.targetX - side / 2, boss.targetY - side / 2, side, side);
  return true;
}

int LowestFreeShot(const ActionState& state) {
  for (int i = 0; i < kBossShotCapacity; ++i)
    if (!state.bossShots[i].active) return i;
  // With every record in flight there is no index to give, so callers must test for -1 before
  // using it.
  return -1;
}

void LaunchPlainShot(BossShot& shot, float x, float y, float vx, float vy) {
  shot.active = 1;
  shot.type = ShotType::Plain;
  shot.x = x;
  shot.y = y;
  shot.vx = vx;
  shot.vy = vy;
  // A record that last stuck to the line would otherwise fly on without looking at the field.
  shot.stuck = 0;
}

void LaunchTrailedShot(BossShot& shot, float x, float y, float vx, float vy) {
  // This has to come first: it sets the type to Plain, which is then overwritten, and the position
  // that FillTrail copies into the whole trail. Without the fill, the trail would show places from
  // the record's previous flight.
  LaunchPlainShot(shot, x, y, vx, vy);
  shot.type = ShotType::Trailed;
  shot.FillTrail();
  shot.life = kTrailedLifeMs;
  shot.trailLength = BossShot::kTrailLength;
}

void ShotAtAngle(BossShot& shot, ShotType type, const BossRecord& boss, float degrees, float reach, float speed) {
  // The same unit vector gives the start and the velocity, so the shot flies straight away from
  // the centre: at 90 degrees with a reach of 40 it starts 40 pixels to the right and moves right.
  const float s = SinDeg(degrees), c = -CosDeg(degrees);
  const float x = boss.x + reach * s, y = boss.y + reach * c;
  if (type == ShotType::Plain)
    LaunchPlainShot(shot, x, y, speed * s, speed * c);
  else
    LaunchTrailedShot(shot, x, y, speed * s, speed * c);
}
