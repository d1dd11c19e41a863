/*
 * Draws each active spark twice from the picture its frame number selects, a stronger inner pass
 * and a fainter outer one, then counts down its timer. Drawing comes before the step, so the last
 * picture still shows in the frame that retires the record.
 */
#include "action/round/Sparks.h"

namespace {

constexpr int kFrameMs = 100;
constexpr int kBlendAdd = 2;
constexpr uint32_t kInnerColour = 0xffb060;
constexpr uint32_t kOuterColour = 0xcc3300;

}  // namespace

void UpdateSparks(ActionState& state, platform::Device* device, CSprite (&explosions)[kExplosions]) {
  for (SparkRecord& spark : state.sparks) {
    if (!spark.active) continue;
    CSprite& sprite = explosions[spark.frame >= 0 && spark.frame < kExplosions ? spark.frame : 0];
    sprite.SetBlendMode(kBlendAdd);
    sprite.SetAlpha(224);
    sprite.SetColor(kInnerColour);
    sprite.Draw(device, spark.x - spark.w / 2, spark.y - spark.h / 2, spark.w, spark.h);
    sprite.SetAlpha(128);
    sprite.SetColor(kOuterColour);
    // An offset of 0.75 is half of the 1.5 scale, so both passes share one centre.
    sprite.Draw(device, spark.x - 0.75f * spark.w, spark.y - 0.75f * spark.h, 1.5f * spark.w, 1.5f * spark.h);
    spark.frameTimer -= state.dt;
    if (spark.frameTimer >= 0) continue;
    ++spark.frame;
    if (spark.frame >= kExplosions) {
      spark.frame = 0;
      spark.active = 0;
    }
    spark.frameTimer = kFrameMs;
  }
}
