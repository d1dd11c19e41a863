/*
 * Keeps rising, fading stars in fixed records: a record with life below 1 is free for SpawnStar,
 * and UpdateStars ages and draws the others.
 */
#include "action/round/Stars.h"

#include <cmath>

#include "framework/Random.h"

namespace {

constexpr uint32_t kStarColourTable[kStarColours] = {0x0000ff, 0xff0000, 0xff00ff, 0x00ff00,
                                                     0xffff00, 0x00ffff, 0xffffff};
constexpr int kPhaseWrap = 1800;
constexpr float kRadiansPerHalfDegree = 0.5f * 3.14159265358979323846f / 180.0f;

}  // namespace

void SpawnStar(ActionState& state, float x, float y, float riseSpeed, float scale, int colour) {
  for (StarRecord& star : state.stars) {
    if (star.life >= 1) continue;
    star.life = kStarLifeMs;
    // One of eighteen starting phases, 100 apart, so stars set off together don't turn in step.
    star.phase = 100 * (Random() % 18);
    star.scale = scale;
    star.riseSpeed = riseSpeed;
    star.x = x;
    star.y = y;
    star.colour = colour;
    return;
  }
}

void UpdateStars(ActionState& state, platform::Device* device, CSprite& sprite) {
  const float dt = static_cast<float>(state.dt);
  for (StarRecord& star : state.stars) {
    if (star.life <= 0) continue;
    star.life -= state.dt;
    star.y -= 0.01f * dt * star.riseSpeed;
    star.phase += state.dt;
    if (star.phase > kPhaseWrap) star.phase %= kPhaseWrap;
    // A full life of 1280 gives at most 213, falling as life runs out.
    sprite.SetAlpha(star.life / 6);
    sprite.SetColor(kStarColourTable[star.colour >= 0 && star.colour < kStarColours ? star.colour : 0]);
    const float s = 32 * star.scale;
    // Phase counts half degrees: at 180 the cosine is 0 and the star is edge-on.
    const float w = s * std::cos(kRadiansPerHalfDegree * static_cast<float>(star.phase));
    sprite.Draw(device, star.x - w / 2, star.y - s / 2, w, s);
  }
  // Leaves the caller's sprite white and opaque for its next user.
  sprite.SetColor(0xffffff);
  sprite.SetAlpha(255);
}
