/*
 * Draws the display from the round's state, with the same hudOffset added to each part's height.
 * Draw lays the frame tiles first and puts the bar, score, digits, lives, letters and time over
 * them, so the order of calls is the layering. Drawing also changes the state: the bar lowers the
 * boss's shown strength, and the time runs its beat and disarms the warning voice.
 */
#include "action/round/Hud.h"

#include <cstdio>

#include "action/ActionAudio.h"

namespace {

constexpr uint32_t kShownColour = 0xcc3300;
constexpr uint32_t kStrengthColour = 0x00ff00;
constexpr float kBarHeight = 32;
constexpr int kScoreDigits = 9;
constexpr int kFirstLetterItem = 5;

}  // namespace

void CHud::Digit(int set, int digit, platform::Device* device, float x, float y, float w, float h) {
  // Neither index is checked, so digit must be 0 to 9; callers cap or reduce their values first.
  CSprite& sprite = assets_.digits[set][digit];
  sprite.SetColor(0xffffff);
  sprite.SetAlpha(255);
  sprite.SetBlendMode(0);
  sprite.Draw(device, x, y, w, h);
}

void CHud::Draw(ActionState& state, platform::Device* device) {
  const float top = static_cast<float>(state.hudOffset);
  for (int c = 0; c < kHudFrameColumns; ++c)
    for (int r = 0; r < kHudFrameRows; ++r)
      assets_.hudFrame[c][r].Draw(device, static_cast<float>(16 * c), top + static_cast<float>(16 * r), 16, 16);
  for (int c = 0; c < kHudLivesColumns; ++c)
    for (int r = 0; r < kHudLivesRows; ++r)
      assets_.hudLives[c][r].Draw(device, static_cast<float>(664 + 16 * c), top + static_cast<float>(8 + 16 * r), 16,
                                  16);
  DrawBossHpBar(state, device);

  // With ten digits, from a score of 1,000,000,000 on, the first nine are shown.
  char score[16];
  // Zeros fill the left: 1234 becomes 000001234. The loop skips a minus sign and leaves its place
  // empty.
  std::snprintf(score, sizeof score, "%09d", state.score);
  for (int i = 0; i < kScoreDigits && score[i] != '\0'; ++i)
    if (score[i] >= '0' && score[i] <= '9')
      Digit(kDigitSetScore, score[i] - '0', device, static_cast<float>(192 + 24 * i), top + 27, 24, 32);

  const int stage = state.stageInfo.stage < 0 ? 0 : state.stageInfo.stage % 10;
  const int round = state.stageInfo.round < 0 ? 0 : state.stageInfo.round % 10;
  Digit(kDigitSetSmall, stage, device, 485, top + 30, 32, 32);
  Digit(kDigitSetSmall, round, device, 613, top + 30, 32, 32);
  DrawLives(state, device);
  for (int k = 0; k < 3; ++k) {
    if (!state.letters[k]) continue;
    assets_.items[kFirstLetterItem + k].Draw(device, 768, top + static_cast<float>(60 + 24 * k), 24, 24);
  }
  DrawTime(state, device);
}

void CHud::DrawTime(ActionState& state, platform::Device* device) {
  int seconds = state.timeLeft / 1000;
  if (seconds < 0) seconds = 0;
  if (seconds > kMaxShownSeconds) seconds = kMaxShownSeconds;
  const float dt = static_cast<float>(state.dt);
  // Above the warning time a beat starts at a multiple of 30 seconds and sinks from 0.5 to 0 in
  // 1000 ms.
  if (seconds % 30 == 0 && state.timePulse == 0) state.timePulse = 0.5f;
  if (state.timeLeft < kTimeWarningMs) {
    if (state.timeWarningArmed) {
      audio_.PlayVoice(kTimeWarningVoice);
      state.timeWarningArmed = false;
    }
    // The beat now repeats without a pause and quickens: 500 ms long below 30 s, about 333 ms
    // below 20 s and 250 ms below 10 s.
    const float rate = state.timeLeft < 10000 ? 0.002f : state.timeLeft < 20000 ? 0.0015f : 0.001f;
    state.timePulse -= rate * dt;
    if (state.timePulse < 0) state.timePulse = 0.5f;
  } else {
    state.timePulse -= 0.0005f * dt;
    // It must stop at exactly 0, or the == 0 test above would not start the next beat.
    if (state.timePulse < 0) state.timePulse = 0;
  }
  // A full beat adds 16 pixels: a 32 by 64 digit is drawn 48 by 80, and taking off s / 2 keeps its
  // centre still.
  const float s = 32 * state.timePulse;
  const float top = static_cast<float>(state.hudOffset);
  const int digits[3] = {seconds / 100, seconds / 10 % 10, seconds % 10};
  for (int i = 0; i < 3; ++i)
    Digit(kDigitSetTime, digits[i], device, static_cast<float>(10 + 32 * i) - s / 2, top + 24 - s / 2, 32 + s, 64 + s);
}

void CHud::DrawBossHpBar(ActionState& state, platform::Device* device) {
  BossRecord& boss = state.boss;
  const float top = static_cast<float>(state.hudOffset);
  const float maxHp = static_cast<float>(boss.maxHp > 0 ? boss.maxHp : kBossMaxHp);
  // A strength below 0 shows an empty bar, not one drawn backwards.
  auto width = [&](int32_t hp) { return hp > 0 ? static_cast<float>(kBarWidth) * static_cast<float>(hp) / maxHp : 0.0f; };
  CSprite& bar = assets_.bar;
  bar.SetAlpha(255);
  if (boss.hp < boss.shownHp) {
    // The lost strength stays in view while particles fly, then drains by 20 a frame: 100 points
    // take five frames.
    if (state.particlesInFlight == 0) {
      boss.shownHp -= kBarDrainPerFrame;
      if (boss.shownHp < boss.hp) boss.shownHp = boss.hp;
    }
    bar.SetColor(kShownColour);
    bar.Draw(device, kBarX, top, width(boss.shownHp), kBarHeight);
  }
  // Drawn second, so the first colour shows only between hp and shownHp.
  bar.SetColor(kStrengthColour);
  bar.Draw(device, kBarX, top, width(boss.hp), kBarHeight);
  g_SpriteDepth = 0;
  for (int c = 0; c < kHudBarColumns; ++c)
    for (int r = 0; r < kHudBarRows; ++r)
      assets_.hudBar[c][r].Draw(device, static_cast<float>(128 + 16 * c), top + static_cast<float>(16 * r), 16, 16);
}

void CHud::DrawLives(const ActionState& state, platform::Device* device) {
  int lives = state.player.lives;
  if (lives > kMaxShownLives) lives = kMaxShownLives;
  const float y = static_cast<float>(state.hudOffset) + 12;
  CSprite& icon = assets_.player[0];
  // Zero or fewer lives draw no icon; from five on a number replaces the row.
  if (lives <= 4) {
    for (int i = 0; i < lives; ++i) icon.Draw(device, static_cast<float>(662 + 32 * (i % 4)), y, 32, 32);
    return;
  }
  icon.Draw(device, 680, y, 32, 32);
  assets_.livesSign.Draw(device, 712, y, 32, 32);
  if (lives >= 10) {
    Digit(kDigitSetSmall, lives / 10, device, 744, y, 32, 32);
    Digit(kDigitSetSmall, lives % 10, device, 776, y, 32, 32);
  } else {
    Digit(kDigitSetSmall, lives, device, 744, y, 32, 32);
  }
}
