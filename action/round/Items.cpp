/*
 * Runs the items of the field each frame: an active item whose cell has become claimed goes
 * through Collect, which applies its effect to the shared round state, and is then pulsed and
 * drawn. Letters are gathered over the whole loop and judged after it, so several taken in one
 * frame give one voice. With all three held during play, the state is set up for the bonus, which
 * CRoundStates then runs.
 */
#include "action/round/Items.h"

#include <cmath>

#include "action/ActionAudio.h"
#include "action/actors/Enemies.h"
#include "action/round/Stars.h"
#include "framework/Random.h"

namespace {

// The values are also the picture's index in assets_.items, and the letters' three must stay
// consecutive, as letters[] is indexed by kind - kFirstLetter.
enum ItemKind : int32_t {
  kObstacle = 0,
  kPower = 1,
  kFreeze = 2,
  kSpeed = 3,
  kBlast = 4,
  kFirstLetter = 5,
  kLastLetter = 7,
  kTime = 8,
  kLife = 9,
};

constexpr int kBlastSound = 1, kFreezeSound = 4, kSpeedSound = 5, kTimeSound = 7, kLifeSound = 8;
constexpr int kLetterSound = 9, kPowerSound = 10;
constexpr int kPowerVoice = 11, kTimeVoice = 12, kFreezeVoice = 13, kSpeedVoice = 14, kBlastVoice = 15;
constexpr int kFirstLetterVoice = 16;  // 16, 17, 18 for one, two, three letters held
// In tenths of a degree, so half a turn. The sine is 0 at both ends, so wrapping makes no jump:
// the size swells from 32 to 36.8 at phase 900 and returns, in 900 ms.
constexpr int kPhaseWrap = 1800;
constexpr float kItemSize = 32;
constexpr float kRadiansPerTenthDegree = 0.1f * 3.14159265358979323846f / 180.0f;
constexpr int32_t kBonusMs = 5000;
constexpr int32_t kBonusRadius = 8000;

}  // namespace

void CItems::Collect(ActionState& state, ItemRecord& item, bool& letterTaken) {
  item.active = 0;
  for (int k = 0; k < kStarsPerItem; ++k) {
    const int offset = Random() % 16 - 8;
    const int colour = Random() % kStarColours;
    SpawnStar(state, static_cast<float>(2 * item.x + offset), static_cast<float>(2 * item.y),
              static_cast<float>(k + 1), 0.1f * static_cast<float>(k + 2), colour);
  }
  switch (item.kind) {
    case kPower:
      if (state.powerLevel < kMaxPowerLevel) ++state.powerLevel;
      audio_.PlaySe(kPowerSound, false);
      audio_.PlayVoice(kPowerVoice);
      break;
    case kFreeze:
      state.freezeItem = true;
      // Added rather than set, so a second item taken while the first still runs lengthens it.
      state.freezeTimer += kFreezeItemMs;
      audio_.StopMusic();
      audio_.PlaySe(kFreezeSound, true);
      audio_.PlayVoice(kFreezeVoice);
      break;
    case kSpeed:
      state.speedItem = true;
      state.speedTimer += kSpeedItemMs;
      audio_.PlaySe(kSpeedSound, false);
      audio_.PlayVoice(kSpeedVoice);
      break;
    case kBlast:
      ExplodeLiveEnemies(state);
      // Every record gets the full wait, including enemies that were already gone before the
      // blast.
      for (EnemyRecord& enemy : state.enemies) enemy.respawnTimer = kRespawnMs;
      audio_.PlaySe(kBlastSound, false);
      audio_.PlayVoice(kBlastVoice);
      break;
    case kTime:
      state.timeLeft += kTimeItemMs;
      audio_.PlaySe(kTimeSound, false);
      audio_.PlayVoice(kTimeVoice);
      break;
    case kLife:
      ++state.player.lives;
      audio_.PlaySe(kLifeSound, false);
      break;
    default:
      if (item.kind >= kFirstLetter && item.kind <= kLastLetter) {
        state.letters[item.kind - kFirstLetter] = true;
        letterTaken = true;
        audio_.PlaySe(kLetterSound, false);
      }
      break;
  }
}

void CItems::Update(ActionState& state, platform::Device* device) {
  bool letterTaken = false;
  for (int i = 0; i < state.itemCount; ++i) {
    ItemRecord& item = state.items[i];
    if (!item.active) continue;
    // Collect clears active, but the loop goes on, so a taken item is still drawn in this frame.
    if (state.field.Get(item.x, item.y) == kCellClaimed) Collect(state, item, letterTaken);
    item.phase += 2 * state.dt;
    if (item.phase > kPhaseWrap) item.phase %= kPhaseWrap;
    const float s = item.kind == kObstacle
                        ? kItemSize
                        : kItemSize * (1 + 0.15f * std::sin(kRadiansPerTenthDegree * static_cast<float>(item.phase)));
    // The kind is used as an index below, so values outside the table must be dropped here.
    if (item.kind < 0 || item.kind >= kItemSlots) continue;
    // An item without a picture lies in the field unseen.
    CSprite& sprite = assets_.items[item.kind];
    if (sprite.GetTexture() == nullptr || sprite.GetTexture()->GetTexture() == nullptr) continue;
    sprite.Draw(device, static_cast<float>(2 * item.x) - s / 2, static_cast<float>(2 * item.y) - s / 2, s, s);
  }
  int held = 0;
  for (bool letter : state.letters) held += letter ? 1 : 0;
  // The voice follows the total held, not the letter: with two held it is 16 + 2 - 1 = 17.
  if (letterTaken && held > 0) audio_.PlayVoice(kFirstLetterVoice + held - 1);
  // Only from play: a bonus started in a clear, game over or time up would hand the round back to
  // play when it ends.
  if (held == 3 && state.roundState == RoundState::Play) {
    state.roundState = RoundState::Bonus;
    state.enemiesFrozen = true;
    state.bonusAngle = 0;
    state.bonusSpin = 0;
    state.bonusTimer = kBonusMs;
    state.bonusRadius = kBonusRadius;
    // Cleared so that the next frame does not count three again. Outside play they are kept, and
    // the bonus waits for it.
    for (bool& letter : state.letters) letter = false;
    state.fever = true;
  }
}
