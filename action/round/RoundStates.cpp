/*
 * Runs the states around play as a machine on state.roundState, with stateTimer as its clock.
 * Update lowers the timer, stops it at 0 and hands the frame to the method for the current state,
 * which draws its lettering and chooses the next state. The scratch arrays are shared by all these
 * animations and change meaning with each, so a state's values must be set before the state that
 * reads them begins. The reveal and the return to the scripts are left to the hooks, while the
 * bonus keeps its own timer and ends by releasing particles for UpdateBlockParticles.
 */
#include "action/round/RoundStates.h"

#include <cmath>

#include "action/ActionAudio.h"
#include "framework/Random.h"

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;
constexpr float kLetterSize = 64.0f;
// Added to a letter's speed once a frame and not scaled by dt, unlike the movement itself, so the
// curve of a fall depends on the frame rate.
constexpr float kFall = 0.098f;
constexpr int kBlendAlpha = 0;
constexpr int kBlendAdd = 2;
constexpr int kClearVoice = 9;
constexpr int kGameOverVoice = 10;
constexpr int kFinalRound = 3;
// At 5 degrees apart 72 particles make a full circle, so 204 go round twice and then cover another
// 300 degrees.
constexpr int kBonusParticlesPerPoint = 204;

float Sin(float degrees) { return std::sin(degrees * kRadiansPerDegree); }
float Cos(float degrees) { return std::cos(degrees * kRadiansPerDegree); }

// Changes state and clock together. Where roundState is assigned alone, the next state carries on
// with the time that is left.
void Enter(ActionState& state, RoundState next, float timer) {
  state.roundState = next;
  state.stateTimer = timer;
}

}  // namespace

void CRoundStates::Letter(CSprite& sprite, platform::Device* device, float x, float y, int blend, int alpha) {
  // Both are set on each call because the same sprite is often drawn twice in a frame, first plain
  // and then additive.
  sprite.SetBlendMode(blend);
  sprite.SetAlpha(alpha);
  sprite.Draw(device, x, y, kLetterSize, kLetterSize);
}

void CRoundStates::StageLine(ActionState& state, platform::Device* device, float y, int blend, int alpha,
                             int digitBlend, int digitAlpha) {
  for (int i = 0; i < kStageLetters; ++i)
    Letter(assets_.stageLetters[i], device, static_cast<float>(192 + 64 * i), y, blend, alpha);
  Letter(assets_.digits[kDigitSetIntro][state.stageInfo.stage % 10], device, 546, y, digitBlend, digitAlpha);
}

void CRoundStates::Update(ActionState& state, platform::Device* device, const RoundHooks& hooks) {
  if (state.roundState == RoundState::Play) return;
  state.stateTimer -= static_cast<float>(state.dt);
  // Stopping at 0 still satisfies the states' tests for less than 1, however long the last frame
  // was.
  if (state.stateTimer < 0) state.stateTimer = 0;
  switch (state.roundState) {
    case RoundState::IntroStage:
    case RoundState::IntroFlash:
    case RoundState::IntroHold:
    case RoundState::IntroRound:
    case RoundState::IntroBoth: Intro(state, device); break;
    case RoundState::IntroFall: IntroFall(state, device); break;
    case RoundState::ClearStart:
    case RoundState::Reveal:
    case RoundState::ClearLetters:
    case RoundState::ClearSettled:
    case RoundState::PictureShown:
    case RoundState::HandBack: Clear(state, device, hooks); break;
    case RoundState::GameOver:
    case RoundState::GameOverWait: GameOver(state, device, hooks); break;
    case RoundState::Bonus: Bonus(state, device); break;
    case RoundState::TimeUp:
    case RoundState::TimeUpLetters: TimeUp(state, device); break;
    default: break;
  }
}

void CRoundStates::Intro(ActionState& state, platform::Device* device) {
  const float t = state.stateTimer;
  const int roundDigit = state.stageInfo.round % 10;
  switch (state.roundState) {
    case RoundState::IntroStage: {
      // With the timer starting at 1024 the line comes in over the last 512 ms: at t = 256 its
      // alpha is 128, while that of the cover and picture, which follow later, is just 0.
      const int alpha = static_cast<int>(256.0f - t / 2.0f);
      StageLine(state, device, 268, kBlendAlpha, alpha, kBlendAlpha, alpha);
      assets_.cover.SetAlpha(static_cast<int>(256.0f - t));
      assets_.picture.SetAlpha(static_cast<int>(256.0f - t));
      state.hudOffset += state.dt / 2;
      if (state.hudOffset > 0) state.hudOffset = 0;
      if (t < 1) {
        // Set outright, because dt / 2 is a whole number and drops the half of odd frame times: at
        // 15 ms the display moves 7 pixels, and could end short of its place.
        state.hudOffset = 0;
        Enter(state, RoundState::IntroFlash, 512);
        assets_.cover.SetAlpha(256);
        assets_.picture.SetAlpha(256);
      }
      return;
    }
    case RoundState::IntroFlash:
      StageLine(state, device, 268, kBlendAlpha, 255, kBlendAlpha, 255);
      // The additive pass crosses over: the letters' glow fades from 256 to 0 while the digit's
      // grows from 0 to 256.
      StageLine(state, device, 268, kBlendAdd, static_cast<int>(t / 2.0f), kBlendAdd,
                static_cast<int>(256.0f - t / 2.0f));
      if (t < 1) {
        Enter(state, RoundState::IntroHold, 512);
        state.hudOffset = 0;
      }
      return;
    case RoundState::IntroHold:
      StageLine(state, device, 268, kBlendAlpha, 255, kBlendAlpha, 255);
      if (t < 1) {
        Enter(state, RoundState::IntroRound, 1024);
        // Distances below the final line, read by IntroRound. They shrink by a pixel per ms, so
        // the first letter arrives after 340 ms, each next one 68 ms later, and the digit in slot
        // 5 after 680 ms, well within the 1024 ms of that state.
        for (int i = 0; i < kScratchCount; ++i) state.scratchA[i] = static_cast<float>(340 + 68 * i);
      }
      return;
    case RoundState::IntroRound: {
      // Lifts the stage line from 268 to 216.8 in the first 256 ms, making room for the round line
      // under it.
      const float rise = 51.2f - 0.2f * (1024.0f - t);
      StageLine(state, device, 216.8f + (rise > 0 ? rise : 0), kBlendAlpha, 255, kBlendAlpha, 255);
      // The <= takes in one slot past the letters, which belongs to the round's digit.
      for (int i = 0; i <= kRoundLetters; ++i) {
        state.scratchA[i] -= static_cast<float>(state.dt);
        if (state.scratchA[i] < 0) state.scratchA[i] = 0;
      }
      for (int i = 0; i < kRoundLetters; ++i)
        Letter(assets_.roundLetters[i], device, static_cast<float>(192 + 64 * i), 290 + state.scratchA[i],
               kBlendAlpha, 255);
      Letter(assets_.digits[kDigitSetIntro][roundDigit], device, 546, 290 + state.scratchA[5], kBlendAlpha, 255);
      if (t < 1) Enter(state, RoundState::IntroBoth, 512);
      return;
    }
    case RoundState::IntroBoth:
      StageLine(state, device, 216.8f, kBlendAlpha, 255, kBlendAlpha, 255);
      for (int i = 0; i < kRoundLetters; ++i)
        Letter(assets_.roundLetters[i], device, static_cast<float>(192 + 64 * i), 290, kBlendAlpha, 255);
      Letter(assets_.digits[kDigitSetIntro][roundDigit], device, 546, 290, kBlendAlpha, 255);
      if (t < 1) {
        Enter(state, RoundState::IntroFall, 1024);
        for (int i = 0; i < kScratchCount; ++i) {
          // Slots 0 to 5 are the stage line and the rest the round line, each with its digit in
          // the sixth place. IntroFall picks its sprites by the same split, so both must change
          // together.
          const bool stageLine = i < 6;
          const int k = stageLine ? i : i - 6;
          state.scratchX[i] = k == 5 ? 544.0f : static_cast<float>(192 + 64 * k);
          state.scratchY[i] = stageLine ? 216.8f : 290.0f;
          // Pixels per ms: sideways in steps of 0.3 up to 0.9 either way, and upwards by 0, 0.3 or
          // 0.6, so that the letters scatter before they drop.
          state.scratchVX[i] = static_cast<float>(3 - Random() % 7) * 0.3f;
          state.scratchVY[i] = static_cast<float>(Random() % 3) * -0.3f;
        }
      }
      return;
    default: return;
  }
}

void CRoundStates::IntroFall(ActionState& state, platform::Device* device) {
  const float dt = static_cast<float>(state.dt);
  for (int i = 0; i < kScratchCount; ++i) {
    state.scratchX[i] += dt * state.scratchVX[i];
    state.scratchY[i] += dt * state.scratchVY[i];
    state.scratchVY[i] += kFall;
    CSprite& sprite = i < 5    ? assets_.stageLetters[i]
                      : i == 5 ? assets_.digits[kDigitSetIntro][state.stageInfo.stage % 10]
                      : i < 11 ? assets_.roundLetters[i - 6]
                               : assets_.digits[kDigitSetIntro][state.stageInfo.round % 10];
    Letter(sprite, device, state.scratchX[i], state.scratchY[i], kBlendAlpha, 255);
  }
  if (state.stateTimer < 1) {
    Enter(state, RoundState::Play, 1024);
    // The enemies are released in the same step that starts play, not earlier in the intro.
    state.enemiesFrozen = false;
  }
}

void CRoundStates::Clear(ActionState& state, platform::Device* device, const RoundHooks& hooks) {
  const float dt = static_cast<float>(state.dt);
  switch (state.roundState) {
    case RoundState::ClearStart:
      for (int i = 0; i < kClearLetters; ++i) {
        Letter(assets_.clearLetters[i], device, static_cast<float>(240 + 64 * i), 270, kBlendAlpha, 255);
        // For the clear, scratchX counts the landings left, scratchY is the height, scratchVY the
        // fall, scratchA the angle in degrees and scratchVX the speed of the spin. Letters further
        // right start lower and so land sooner.
        state.scratchX[i] = 5;
        state.scratchY[i] = static_cast<float>(32 * i - 192);
        state.scratchVX[i] = 8.0f;
        state.scratchVY[i] = 0;
        state.scratchA[i] = static_cast<float>(1800 + 45 * i);
      }
      // Update lowers this in each state except Play, so the time spent in Reveal counts towards
      // it too.
      state.stateTimer = 4000;
      hooks.startReveal();
      audio_.PlayVoice(kClearVoice);
      state.roundState = RoundState::Reveal;
      return;
    // No step out of Reveal is taken here; the state has to be moved on from outside this class.
    case RoundState::Reveal: hooks.updateReveal(); return;
    case RoundState::ClearLetters:
      for (int i = 0; i < kClearLetters; ++i) {
        // The sine of the angle as width makes the letter seem to turn about its upright axis: 0
        // is edge on, a negative width is its other side, and the final 90 degrees gives the full
        // 64.
        const float w = kLetterSize * Sin(state.scratchA[i]);
        CSprite& sprite = assets_.clearLetters[i];
        sprite.SetBlendMode(kBlendAlpha);
        sprite.SetAlpha(255);
        sprite.Draw(device, static_cast<float>(240 + 64 * i) - w / 2, state.scratchY[i], w, kLetterSize);
        state.scratchY[i] += dt * state.scratchVY[i];
        // A letter at rest has no landings left and gets no more pull, which keeps it on the line
        // at 240.
        if (state.scratchX[i] > 0) state.scratchVY[i] += kFall;
        if (state.scratchY[i] > 240) {
          // Depth below the line is turned back at half its size, so 250 becomes 235. Four
          // landings bounce with three quarters of the speed, and the fifth puts the letter to
          // rest.
          state.scratchY[i] = 240 - (state.scratchY[i] - 240) / 2;
          state.scratchX[i] -= 1;
          if (state.scratchX[i] < 1) {
            state.scratchX[i] = 0;
            state.scratchVY[i] = 0;
            state.scratchY[i] = 240;
          } else {
            state.scratchVY[i] *= -0.75f;
          }
        }
        state.scratchA[i] -= dt * state.scratchVX[i] * 0.25f;
        if (state.scratchA[i] < 90) state.scratchA[i] = 90;
        state.scratchVX[i] -= dt * 0.005f;
        // The spin slows from 8 to 1 but never to nothing, so each letter keeps turning until the
        // angle reaches 90.
        if (state.scratchVX[i] < 1.1f) state.scratchVX[i] = 1.0f;
      }
      if (state.stateTimer < 1) Enter(state, RoundState::ClearSettled, 2000);
      return;
    case RoundState::ClearSettled:
      for (int i = 0; i < kClearLetters; ++i)
        Letter(assets_.clearLetters[i], device, static_cast<float>(208 + 64 * i), 240, kBlendAlpha, 255);
      state.roundState = state.stateTimer < 1 ? RoundState::HandBack : RoundState::PictureShown;
      return;
    case RoundState::PictureShown:
      if (state.stageInfo.round == kFinalRound) {
        // At least a pixel a frame: at frame times of 1 ms or less half of it would be nothing,
        // and the display would never leave.
        state.hudOffset -= state.dt / 2 > 1 ? state.dt / 2 : 1;
        // Only the final round slides the display away; others go straight on. From 0 at 16 ms a
        // frame it moves 8 pixels at a time and passes -128 on the 17th frame.
        if (state.hudOffset >= -128) return;
      }
      state.roundState = RoundState::HandBack;
      return;
    case RoundState::HandBack:
      audio_.FadeOutMusic();
      // Reset before the hook is called, so that code run by handBack already finds round 0.
      if (state.stageInfo.round == kFinalRound) state.stageInfo.round = 0;
      hooks.handBack(state.stageInfo.pictureName, state.stageInfo.nextScript);
      return;
    default: return;
  }
}

void CRoundStates::GameOver(ActionState& state, platform::Device* device, const RoundHooks& hooks) {
  if (state.roundState == RoundState::GameOver) {
    // Runs from 256 to 0 for a start of 2560. The width shrinks from 2112 to 64 and x makes up
    // half of the difference, so the centre stays put; the height goes from -192 through 0 to 64,
    // turning the letter over on the way.
    const float s = state.stateTimer / 10.0f;
    const int alpha = static_cast<int>(s);
    for (int i = 0; i < kGameOverLetters; ++i) {
      CSprite& sprite = assets_.gameOverLetters[i];
      const float x = static_cast<float>(144 + 64 * i) - 4 * s;
      sprite.SetAlpha(alpha);
      sprite.SetBlendMode(kBlendAlpha);
      sprite.Draw(device, x, 268, kLetterSize + 8 * s, kLetterSize - s);
      sprite.SetBlendMode(kBlendAdd);
      sprite.Draw(device, x, 268, kLetterSize + 8 * s, kLetterSize - s);
    }
    // A second step on top of the one in Update, so the 2560 pass in about 1280 ms.
    state.stateTimer -= static_cast<float>(state.dt);
    if (state.stateTimer < 1) Enter(state, RoundState::GameOverWait, 2000);
    return;
  }
  // While waiting, scratchA[0] is an angle in degrees. It moves the line by half a pixel up and
  // down and the glow's alpha between 0 and 128, with 128 at 90 degrees; a 16 ms frame adds 8
  // degrees.
  const float p = state.scratchA[0];
  const float y = 268 + 0.5f * Sin(p);
  for (int i = 0; i < kGameOverLetters; ++i) {
    const float x = static_cast<float>(144 + 64 * i);
    Letter(assets_.gameOverLetters[i], device, x, y, kBlendAlpha, 255);
    Letter(assets_.gameOverLetters[i], device, x, y, kBlendAdd, 64 - static_cast<int>(-64.0f * Sin(p)));
  }
  state.scratchA[0] = std::fmod(p + static_cast<float>(state.dt / 2), 360.0f);
  const ActionInput& in = state.input;
  if (in.triggered[kButtonDecide] || in.triggered[kButtonCancel] || in.mouseLeftDown) {
    audio_.FadeOutMusic();
    hooks.handBack(std::string(), state.stageInfo.gameOverScript);
    // Written after the hook has returned, so state must still exist at that point.
    state.stageInfo.round = 0;
  }
}

void CRoundStates::Bonus(ActionState& state, platform::Device* device) {
  const float dt = static_cast<float>(state.dt);
  state.bonusSpin += dt * 0.003f;
  if (state.bonusSpin > 0.35f) state.bonusSpin = 0.35f;
  state.bonusAngle += dt * state.bonusSpin;
  if (state.bonusAngle > 360) state.bonusAngle = std::fmod(state.bonusAngle, 360.0f);
  // In tenths of a pixel: the points close in from 800 to 128 pixels in about 1344 ms, and circle
  // at that distance for the rest of the bonus.
  state.bonusRadius -= 5 * state.dt;
  if (state.bonusRadius < 1280) state.bonusRadius = 1280;
  const float r = static_cast<float>(state.bonusRadius) / 10.0f;
  float px[3], py[3];
  for (int k = 0; k < 3; ++k) {
    const float theta = state.bonusAngle + 120.0f * static_cast<float>(k);
    // Angle 0 lies straight above the boss, and the three points stay 120 degrees apart.
    px[k] = state.boss.x + r * Sin(theta);
    py[k] = state.boss.y - r * Cos(theta);
  }
  // Between -9 and -3, so the ribbon's width pulses from 6 to 18 pixels. It is laid out sideways
  // only, whatever the direction of the edge.
  const float w = 3.0f * std::sin(0.1f * static_cast<float>(state.bonusTimer)) - 6.0f;
  const uint32_t alpha = static_cast<uint32_t>(128 + static_cast<int>(state.bonusAngle * 0.025f));
  SpriteVertex ribbon[8] = {};
  for (int v = 0; v < 4; ++v) {
    // The fourth pair repeats the first point and closes the triangle: eight vertices make the
    // strip's six triangles.
    const int k = v % 3;
    for (int side = 0; side < 2; ++side) {
      SpriteVertex& out = ribbon[2 * v + side];
      out.x = px[k] + (side == 0 ? w : -w);
      out.y = py[k];
      out.z = 0.5f;
      out.rhw = 1.0f;
      out.diffuse = alpha << 24 | 0xFF0000;
    }
  }
  if (device != nullptr) {
    device->SetTexture(0, nullptr);
    device->SetRenderState(platform::RenderState::SrcBlend, static_cast<uint32_t>(platform::Blend::SrcAlpha));
    device->SetRenderState(platform::RenderState::DestBlend, static_cast<uint32_t>(platform::Blend::One));
    device->DrawPrimitiveUP(platform::PrimitiveType::TriangleStrip, 6, ribbon, sizeof(SpriteVertex));
  }
  // The texture was unset on the device directly, so the remembered one is cleared to agree with
  // it before the letters are drawn.
  g_LastTexture = nullptr;
  for (int k = 0; k < 3; ++k) {
    CSprite& letter = assets_.items[5 + k];
    letter.Draw(device, px[k] - 32, py[k] - 32, kLetterSize, kLetterSize);
  }
  state.bonusTimer -= state.dt;
  if (state.bonusTimer >= 0) return;
  state.roundState = RoundState::Play;
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < kBonusParticlesPerPoint; ++j) {
      // Into free records: writing over the ring's first ones would lose particles still flying.
      BlockParticle& particle = NextParticle(state);
      particle.active = 1;
      particle.x = px[k];
      particle.y = py[k];
      particle.vx = 0.55f * Sin(5.0f * static_cast<float>(j));
      particle.vy = -0.55f * Cos(5.0f * static_cast<float>(j));
      for (int i = 0; i < BlockParticle::kTrailLength; ++i) {
        particle.trailX[i] = 0;
        particle.trailY[i] = 0;
      }
      // Worth 25 points on landing, and 16 damage to a boss still alive, or kFeverDamage during
      // fever.
      particle.power = 4;
    }
  }
}

void CRoundStates::TimeUp(ActionState& state, platform::Device* device) {
  if (state.roundState == RoundState::TimeUp) {
    state.stateTimer = 6000;
    // Each letter waits 150 ms longer than the one before. scratchVX is its extra size, and
    // scratchVY marks that its sound is still to come.
    for (int i = 0; i < kTimeUpLetters; ++i) {
      state.scratchA[i] = static_cast<float>(150 * i);
      state.scratchVX[i] = 64;
      state.scratchVY[i] = 1;
    }
    state.roundState = RoundState::TimeUpLetters;
    return;
  }
  const float dt = static_cast<float>(state.dt);
  for (int i = 0; i < kTimeUpLetters; ++i) {
    if (state.scratchA[i] > 0) state.scratchA[i] -= dt;
    if (state.scratchA[i] >= 1) continue;
    state.scratchVX[i] -= 0.1f * dt;
    if (state.scratchVX[i] < 0) state.scratchVX[i] = 0;
    // Cleared on the letter's first visible frame, so that the hit sounds once for each letter.
    if (state.scratchVY[i] != 0) {
      state.scratchVY[i] = 0;
      audio_.PlayField(FieldSound::Hit);
    }
    // The letter lands at 128 pixels and shrinks to 64 in 640 ms; half the extra size is taken off
    // its position to hold the centre.
    const float size = state.scratchVX[i];
    CSprite& sprite = assets_.timeUpLetters[i];
    sprite.SetBlendMode(kBlendAlpha);
    sprite.SetAlpha(255);
    sprite.Draw(device, static_cast<float>(208 + 64 * i) - size / 2, 270 - size / 2, kLetterSize + size,
                kLetterSize + size);
  }
  // Update has already taken dt off, so 6000 lasts about 3000 ms. As Update stops at 0, this
  // second step is also what brings the timer below 0 for the test.
  state.stateTimer -= dt;
  if (state.stateTimer < 0) {
    state.roundState = RoundState::GameOver;
    audio_.PlayVoice(kGameOverVoice);
  }
}
