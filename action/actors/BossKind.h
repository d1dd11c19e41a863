#pragma once
// What every boss kind shares: the frame's context, the behaviour interface, and the steps all
// kinds take in common (warp, freeze, contact, pictures, colour, shots placed at an angle).
#include <functional>

#include "action/ActionAssets.h"
#include "action/ActionState.h"

class CActionAudio;

constexpr int kBossPictureGroup = 8;  // sprite slots per picture group
constexpr int kBossWarpMs = 2560;
constexpr int kWarningSound = 11;
constexpr float kBossSide = 128.0f;

struct BossContext {
  ActionState& state;
  ActionAssets& assets;
  CActionAudio& audio;
  platform::Device* device;
  const std::function<void()>& startDeath;
};

class CBossKind {
 public:
  virtual ~CBossKind() = default;
  // One frame of behaviour and drawing while the boss is alive and above the round's threshold.
  virtual void Update(BossContext& ctx) = 0;
};

float SinDeg(float degrees);
float CosDeg(float degrees);

// Enemies frozen or the freeze item running: the boss only draws itself.
bool BossFrozen(const ActionState& state);
// The boss's cell box against the player's while he cuts a line outside a claim.
void BossContact(BossContext& ctx);
// The picture index moves on over 0 .. count - 1 whenever periodMs have passed.
void AdvanceBossPicture(BossRecord& boss, int dt, int count, int periodMs);
CSprite& BossPicture(ActionAssets& assets, int group, int index);
// The boss colour and alpha onto a sprite.
void PaintBoss(CSprite& sprite, const BossRecord& boss, int alpha);
void DrawBossSprite(CSprite& sprite, platform::Device* device, float x, float y, float side, float degrees);

// A frame of the warp, drawn with the body picture of this group and side. False when no warp runs.
bool BossWarp(BossContext& ctx, int group, float side, int pictures, int periodMs);

// Shots: a free record, lowest first, or -1; a plain or trailed shot launched from the centre at
// distance `reach` along the angle, at `speed`.
int LowestFreeShot(const ActionState& state);
void LaunchPlainShot(BossShot& shot, float x, float y, float vx, float vy);
void LaunchTrailedShot(BossShot& shot, float x, float y, float vx, float vy);
void ShotAtAngle(BossShot& shot, ShotType type, const BossRecord& boss, float degrees, float reach, float speed);
