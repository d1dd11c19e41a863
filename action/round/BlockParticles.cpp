#include "action/round/BlockParticles.h"

#include <climits>
#include <cmath>

#include "action/ActionAudio.h"
#include "action/actors/Boss.h"
#include "action/actors/Enemies.h"

namespace {

constexpr uint32_t kParticleColours[kPowerLevels] = {0x5599ff, 0x7799dd, 0x9999bb, 0xbb9999, 0xdd9977, 0xff9955};
// Steering and the drag off the screen are given per frame of this length and scaled to the
// frame's time: counted per frame, a slower frame rate leaves particles circling the boss for
// ever, wider than its landing circle.
constexpr float kSteerFrameMs = 16;
constexpr float kSteer = 0.05f;
constexpr float kTopSpeed = 0.5f;
constexpr float kOffScreenDrag = 0.9f;
constexpr float kLandingRadiusSquared = 2500;
constexpr int kBlendAdd = 2;

int PowerIndex(int power) { return power < 0 ? 0 : power >= kPowerLevels ? kPowerLevels - 1 : power; }

// Whether this frame's move came within the landing circle; the particle then lands at the point
// of its path nearest the boss, so that a long frame's move cannot jump over the circle.
bool PassesWithinLanding(float fromX, float fromY, BlockParticle& particle, const BossRecord& boss) {
  const float mx = particle.x - fromX, my = particle.y - fromY;
  const float length = mx * mx + my * my;
  float t = length > 0 ? ((boss.x - fromX) * mx + (boss.y - fromY) * my) / length : 1;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  const float nearX = fromX + t * mx, nearY = fromY + t * my;
  const float ex = nearX - boss.x, ey = nearY - boss.y;
  if (ex * ex + ey * ey >= kLandingRadiusSquared) return false;
  particle.x = nearX;
  particle.y = nearY;
  return true;
}

void Land(ActionState& state, const BlockParticle& particle, CActionAudio& audio) {
  if (state.hitThrottle < 0) {
    audio.PlayField(FieldSound::Hit);
    state.hitThrottle = kHitSoundGapMs;
  }
  SpawnSpark(state, particle.x, particle.y, 32, 32);
  const int32_t gain = ParticleScore(PowerIndex(particle.power));
  state.score = state.score > INT32_MAX - gain ? INT32_MAX : state.score + gain;
  BossRecord& boss = state.boss;
  if (boss.hp < 1) {
    boss.hp = 0;
    ExplodeLiveEnemies(state);
  } else {
    DamageBoss(state, state.fever ? kFeverDamage : DamageTable[PowerIndex(particle.power)]);
  }
}

}  // namespace

void UpdateBlockParticles(ActionState& state, ActionAssets& assets, CActionAudio& audio, platform::Device* device) {
  const float dt = static_cast<float>(state.dt);
  const BossRecord& boss = state.boss;
  const float steer = kSteer * dt / kSteerFrameMs;
  const float drag = std::pow(kOffScreenDrag, dt / kSteerFrameMs);
  CSprite& tile = assets.system[kParticleTileRow + (state.fever ? kPowerLevels - 1 : PowerIndex(state.powerLevel))];
  state.particlesInFlight = 0;
  for (BlockParticle& particle : state.particles) {
    if (!particle.active) continue;
    ++state.particlesInFlight;
    particle.vx += particle.x < boss.x ? steer : -steer;
    particle.vy += particle.y < boss.y ? steer : -steer;
    if (particle.vx > kTopSpeed) particle.vx = kTopSpeed;
    if (particle.vy > kTopSpeed) particle.vy = kTopSpeed;
    const float fromX = particle.x, fromY = particle.y;
    particle.x += dt * particle.vx;
    particle.y += dt * particle.vy;
    if (particle.x < 0 || particle.x > 800 || particle.y < 0 || particle.y > 600) {
      particle.vx *= drag;
      particle.vy *= drag;
    }
    if (PassesWithinLanding(fromX, fromY, particle, boss)) {
      particle.active = 0;
      Land(state, particle, audio);
      continue;
    }
    particle.spin -= state.dt;
    tile.SetColor(state.fever ? kParticleColours[kPowerLevels - 1] : kParticleColours[PowerIndex(particle.power)]);
    tile.SetAlpha(255);
    tile.SetBlendMode(kBlendAdd);
    tile.DrawRotated(device, particle.x, particle.y, 32, 32, static_cast<float>(particle.spin) / 10.0f);
  }
  tile.SetColor(0xffffff);
  tile.SetBlendMode(0);
}
