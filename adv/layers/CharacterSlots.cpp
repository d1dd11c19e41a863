/*
 * Moves and blends the pictures of the three character slots over time. A start method fills the
 * per-slot clocks, raises its effect's active flag and calls HoldScript; DrawCharacters then runs
 * one drawer a frame, which lowers the flag and EffectBusy once no slot is left running. Effects
 * that bring in a new picture expect it in the hidden buffer already, since they make that buffer
 * the front one. Slides measure time from DrawStamp, the other effects add up FrameTime. A fade
 * has no drawer of its own: the animation's drawer or the plain one runs it. StepAnimation only
 * picks the table entry.
 */
#include "adv/layers/CharacterSlots.h"

#include <algorithm>
#include <cstdlib>

#include "adv/ScriptStates.h"
#include "adv/layers/BackgroundLayers.h"
#include "framework/app/SystemSettings.h"

namespace {

constexpr int kOpaque = 255;
// The slide commands make the moving buffer opaque with this value; the sprite takes it as 255.
constexpr int kSlideAlpha = 256;
constexpr int kScreenWidth = 800;
constexpr int kSlideHeight = 600;
constexpr int kSlideOutBottom = 608;
constexpr int kCharacterWidth = 512;
constexpr int kSlideLengthUnit = 10;  // speeds are pixels per 10 ms
constexpr float kTurnScale = 1000;    // the turn's rate is per mille a ms
constexpr int kSlotB = 1;
constexpr int kSlotC = 2;

// The whole part of an alpha, kept where an int can hold it; the sprite clamps it to 0..255.
int WholeAlpha(float alpha) { return static_cast<int>(std::clamp(alpha, -1.0f, 1000.0f)); }

// Exact: the whole part (toward 0) of from + |to - from| / length x sign x elapsed, elapsed being
// below length. |to - from| x elapsed stays below 2^64.
int Axis(int32_t from, int32_t to, uint32_t length, uint32_t elapsed) {
  const uint64_t moved = static_cast<uint64_t>(std::abs(static_cast<int64_t>(to) - from)) * elapsed;
  const int64_t whole = static_cast<int64_t>(moved / length);
  const bool fraction = moved % length != 0;
  int64_t at = 0;
  if (to > from) {
    at = from + whole;
    // Adding whole to a negative start rounds away from 0, so a dropped fraction is given back.
    // From -5 to 5 with length 3 and elapsed 1: moved is 10, whole 3, at -2, and the exact -1.67
    // becomes -1. The other branch mirrors this for positive values.
    if (at < 0 && fraction) ++at;
    at = std::min<int64_t>(at, to);
  } else {
    at = from - whole;
    if (at > 0 && fraction) --at;
    at = std::max<int64_t>(at, to);
  }
  return static_cast<int>(at);
}

// Bit n stands for slot n: the set word 5 names slots 0 and 2.
bool InSet(SlotSet slots, int slot) { return (slots >> slot & 1u) != 0; }

}  // namespace

platform::Point Interpolate(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t length, uint32_t elapsed) {
  // This also catches a length of 0, which Axis would divide by, and keeps elapsed below length as
  // Axis requires.
  if (elapsed >= length) return {x1, y1};
  return {Axis(x0, x1, length, elapsed), Axis(y0, y1, length, elapsed)};
}

CCharacterSlots::CCharacterSlots(AdvState& state, CCharacterLayers& layers, const CBackgroundLayers& background,
                                 const uint8_t& characterRaster)
    : state_(state), layers_(layers), background_(background), characterRaster_(characterRaster) {}

int CCharacterSlots::SpeedFactor() const { return g_Settings.effectSpeed == 1 ? 2 : 1; }

bool CCharacterSlots::Instant() const { return state_.SkipHeld || g_Settings.effectSpeed == 2; }

int CCharacterSlots::PositionX(int slot) const {
  // An index outside the table is pulled to its nearest end, so the lookup below stays in range.
  const int index = std::clamp(layers_.position[static_cast<size_t>(slot)], 0,
                               static_cast<int32_t>(kCharacterPositions.size()) - 1);
  return kCharacterPositions[static_cast<size_t>(index)];
}

void CCharacterSlots::DrawTileLayer(platform::Device* device, int slot, int buffer, int x, int y, int alpha) {
  if (slot < 0 || slot >= kCharacterSlots || buffer < 0 || buffer >= kCharacterBuffers) return;
  if (!layers_.shown[static_cast<size_t>(slot)]) return;
  CTileLayer& layer = layers_.Layer(slot, buffer);
  if (alpha != 0) layer.SetAlpha(alpha);
  // While slides run, x is already a screen position, so the slot's own place must not be added a
  // second time.
  const float left = static_cast<float>((slideActive_ ? 0 : PositionX(slot)) + x + state_.ShakeX);
  const float top = static_cast<float>(y + state_.ShakeY);
  if (characterRaster_) {
    layer.DrawSheared(device, left, top, [this](int row) { return background_.RasterOffset(row); });
  } else {
    layer.Draw(device, left, top);
  }
}

// The order decides which effect owns the frame. The clocks of a turn, cross-fade or fade stand
// still while an effect higher in this chain is drawing, because only their own drawer advances
// them.
void CCharacterSlots::DrawCharacters(platform::Device* device) {
  if (slideActive_) {
    DrawSlides(device);
  } else if (turnActive_) {
    DrawTurn(device);
  } else if (changeActive_) {
    DrawChange(device);
  } else if (anime_.running) {
    DrawAnimation(device);
  } else {
    DrawPlain(device);
  }
}

void CCharacterSlots::DrawSlides(platform::Device* device) {
  const uint32_t now = state_.DrawStamp;
  std::array<platform::Point, kCharacterSlots> at{};
  for (int s = 0; s < kCharacterSlots; ++s) {
    Slide& slide = slides_[static_cast<size_t>(s)];
    if (slide.length != 0) {
      // The unsigned difference stays right when the clock wraps. Ending is tested first, so
      // during the ending a slide runs at normal speed even with skip held.
      const uint32_t elapsed = state_.Ending  ? now - slide.start
                               : Instant()    ? slide.length
                                              : (now - slide.start) * static_cast<uint32_t>(SpeedFactor());
      at[static_cast<size_t>(s)] =
          Interpolate(slide.from.x, slide.from.y, slide.to.x, slide.to.y, slide.length, elapsed);
    } else {
      at[static_cast<size_t>(s)] = {PositionX(s), 0};
      // The target is set to the slot's own place so that a slot without a slide counts as arrived
      // below.
      slide.to = at[static_cast<size_t>(s)];
    }
    DrawTileLayer(device, s, layers_.front[static_cast<size_t>(s)], at[static_cast<size_t>(s)].x,
                  at[static_cast<size_t>(s)].y, 0);
  }
  // Arrivals are handled only after the three slots are drawn, so a slide out still shows its last
  // position in this frame.
  int arrived = 0;
  for (int s = 0; s < kCharacterSlots; ++s) {
    Slide& slide = slides_[static_cast<size_t>(s)];
    const platform::Point& p = at[static_cast<size_t>(s)];
    if (p.x != slide.to.x || p.y != slide.to.y) continue;
    ++arrived;
    slide.length = 0;
    if (slide.out) {
      // From the next frame on the slot stands at its normal place again, so it needs an empty
      // front buffer or the departed picture would reappear there. The clear comes before the
      // switch because HiddenBuffer follows front; the picture that left stays in the buffer that
      // becomes hidden.
      layers_.Clear(s, HiddenBuffer(s));
      layers_.front[static_cast<size_t>(s)] = HiddenBuffer(s);
      slide.out = false;
    }
  }
  if (arrived == kCharacterSlots) {
    slideActive_ = false;
    state_.EffectBusy = false;
  }
}

// The hidden buffer fades in over the front one while the front one fades out; then they switch.
void CCharacterSlots::DrawTurn(platform::Device* device) {
  const int32_t frame = state_.FrameTime;
  bool all = true;
  for (int s = 0; s < kCharacterSlots; ++s) {
    Turn& turn = turns_[static_cast<size_t>(s)];
    const int front = layers_.front[static_cast<size_t>(s)];
    if (!turn.on) {
      DrawTileLayer(device, s, front, 0, 0, kOpaque);
      continue;
    }
    // With a time of 500 the rate is 2 per mille a ms: at 125 ms progress is 0.25, incoming is 63
    // and the front buffer is drawn at 192. A time of 0 has rate 0, so the old picture is drawn
    // once more before the switch.
    const float progress = std::min(static_cast<float>(turn.elapsed) * turn.rate / kTurnScale, 1.0f);
    const int incoming = WholeAlpha(progress * kOpaque);
    // A buffer at alpha 0 is skipped, because DrawTileLayer takes 0 as "keep the tiles' alphas",
    // not as invisible.
    if (kOpaque - incoming >= 1) DrawTileLayer(device, s, front, 0, 0, kOpaque - incoming);
    if (incoming >= 1) DrawTileLayer(device, s, HiddenBuffer(s), 0, 0, incoming);
    if (state_.Ending) {
      turn.elapsed += frame;
    } else if (Instant()) {
      turn.elapsed = turn.length;
    } else {
      turn.elapsed += frame * SpeedFactor();
    }
    if (turn.elapsed >= turn.length) {
      layers_.front[static_cast<size_t>(s)] = HiddenBuffer(s);
      turn.on = false;
    } else {
      all = false;
    }
  }
  if (all) {
    turnActive_ = false;
    state_.EffectBusy = false;
  }
}

void CCharacterSlots::DrawChange(platform::Device* device) {
  const int32_t frame = state_.FrameTime;
  bool all = true;
  for (int s = 0; s < kCharacterSlots; ++s) {
    Change& change = changes_[static_cast<size_t>(s)];
    const int front = layers_.front[static_cast<size_t>(s)];
    if (change.rate == 0) {
      DrawTileLayer(device, s, front, 0, 0, kOpaque);
      continue;
    }
    DrawTileLayer(device, s, front, 0, 0, WholeAlpha(change.oldAlpha));
    // First phase: the new picture rises over the old one, which stays opaque. With a time of 510
    // the rate is 0.5, so 310 ms remaining give 255 - 155 = 100. In the second phase remaining
    // goes on below 0 and the result passes 255, which the sprite clamps.
    change.newAlpha = kOpaque - static_cast<float>(change.remaining) * change.rate;
    DrawTileLayer(device, s, HiddenBuffer(s), 0, 0, WholeAlpha(change.newAlpha));
    auto fall = [&](int32_t& clock) {
      if (state_.Ending) {
        clock -= frame;
      } else if (Instant()) {
        clock = 0;
      } else {
        clock -= frame * SpeedFactor();
      }
    };
    fall(change.remaining);
    if (change.remaining >= 1) {
      all = false;
      continue;
    }
    change.newAlpha = 0;
    // Second phase: the old picture fades out in half the time. It starts in the same frame in
    // which the first phase ends, so an instant change or a time of 0 finishes both phases in one
    // frame.
    fall(change.halfRemaining);
    change.oldAlpha = static_cast<float>(change.halfRemaining) * change.halfRate;
    if (change.halfRemaining < 1) {
      change.rate = 0;
      layers_.front[static_cast<size_t>(s)] = HiddenBuffer(s);
    } else {
      all = false;
    }
  }
  if (all) {
    changeActive_ = false;
    state_.EffectBusy = false;
  }
}

int CCharacterSlots::FadeFrameAlpha(int slot, bool inAnimation) {
  Fade& fade = fades_[static_cast<size_t>(slot)];
  // A slot that is not fading is opaque in plain drawing, but under the animation it keeps the
  // last value of its fade. If that is 0, DrawTileLayer leaves the tiles' alphas alone.
  if (fade.rate == 0) return inAnimation ? WholeAlpha(fade.value) : kOpaque;
  const bool instant = Instant() && (inAnimation || !state_.Ending);
  fade.elapsed = instant ? fade.remaining : fade.elapsed + FadeTick(inAnimation);
  // The sign of the rate is the direction. With a time of 510, after 100 ms a fade in stands at 50
  // and a fade out at 205.
  fade.value = fade.rate > 0 ? static_cast<float>(fade.elapsed) * fade.rate
                             : kOpaque + static_cast<float>(fade.elapsed) * fade.rate;
  if (fade.value < 1) fade.value = 0;
  if (inAnimation && fade.rate < 0 && fade.value < 1) {
    layers_.shown[static_cast<size_t>(slot)] = 0;
    // The animation's frames lie in the layers of both B and C, so fading out B has to hide C as
    // well.
    if (slot == kSlotB) layers_.shown[kSlotC] = 0;
  }
  return WholeAlpha(fade.value);
}

bool CCharacterSlots::EndFadeFrame(int slot, bool inAnimation) {
  Fade& fade = fades_[static_cast<size_t>(slot)];
  const bool instant = Instant() && (inAnimation || !state_.Ending);
  if (!inAnimation && instant) {
    fade.remaining = -1;
  } else {
    fade.remaining -= FadeTick(inAnimation);
  }
  // Exactly 0 still counts as running: a time of 32 with 16 ms ticks goes 16, 0, -16 and ends in
  // the third frame. A slot without a fade normally drops below 0 at once and does not hold up the
  // others.
  if (fade.remaining >= 0) {
    if (inAnimation && instant) fade.remaining = 0;
    return false;
  }
  // The sign must be read before the rate is cleared. Under the animation FadeFrameAlpha has
  // already hidden the slot.
  if (fade.rate < 0 && !inAnimation) layers_.shown[static_cast<size_t>(slot)] = 0;
  fade.rate = 0;
  return true;
}

int32_t CCharacterSlots::FadeTick(bool inAnimation) const {
  return state_.Ending && !inAnimation ? state_.FrameTime : state_.FrameTime * SpeedFactor();
}

void CCharacterSlots::SetAnimationLayersAlpha(int a) {
  // Pattern / 2 + 1 gives the slot and pattern % 2 the buffer: pattern 3 is slot 2, buffer 1.
  for (int pattern = 0; pattern < kAnimationPatterns; ++pattern)
    layers_.SetAlpha(pattern / kCharacterBuffers + 1, pattern % kCharacterBuffers, a);
}

void CCharacterSlots::DrawAnimation(platform::Device* device) {
  const int pattern = anime_.table[static_cast<size_t>(anime_.entry)].pattern;
  const bool hasFrame = pattern >= 0 && pattern < kAnimationPatterns;
  bool all = true;
  for (int s = 0; s < kCharacterSlots; ++s) {
    const bool fading = fadeActive_ && fades_[static_cast<size_t>(s)].rate != 0;
    const int alpha = fadeActive_ ? FadeFrameAlpha(s, true) : WholeAlpha(fades_[static_cast<size_t>(s)].value);
    if (s == 0) {
      DrawTileLayer(device, s, layers_.front[0], 0, 0, alpha);
    } else if (hasFrame) {
      // B and C do not draw their front buffers here: in the turn of each, the current pattern's
      // layer is drawn with that slot's alpha.
      DrawTileLayer(device, pattern / kCharacterBuffers + 1, pattern % kCharacterBuffers, 0, 0, alpha);
    }
    // All four frame layers take the alpha, not only the one drawn, so that a change of pattern
    // during the fade does not meet a layer with an old alpha.
    if (s != 0 && fading) SetAnimationLayersAlpha(alpha);
    if (fadeActive_ && !EndFadeFrame(s, true)) all = false;
  }
  if (fadeActive_ && all) {
    fadeActive_ = false;
    state_.EffectBusy = false;
  }
}

void CCharacterSlots::DrawPlain(platform::Device* device) {
  if (!fadeActive_) {
    for (int s = 0; s < kCharacterSlots; ++s)
      DrawTileLayer(device, s, layers_.front[static_cast<size_t>(s)], 0, 0, kOpaque);
    return;
  }
  bool all = true;
  for (int s = 0; s < kCharacterSlots; ++s) {
    DrawTileLayer(device, s, layers_.front[static_cast<size_t>(s)], 0, 0, FadeFrameAlpha(s, false));
    if (!EndFadeFrame(s, false)) all = false;
  }
  if (all) {
    fadeActive_ = false;
    state_.EffectBusy = false;
  }
}

void CCharacterSlots::StepAnimation(uint32_t now) {
  if (!anime_.running || anime_.paused) return;
  const AnimationEntry& entry = anime_.table[static_cast<size_t>(anime_.entry)];
  // The wait must be exceeded, not just reached: a wait of 100 steps at 101 ms. Each call moves at
  // most one entry, and time beyond the wait is not carried over.
  if (static_cast<int64_t>(now - anime_.stepTime) <= entry.wait) return;
  anime_.stepTime = now;
  // Patterns 0, 1, 2, -1 play as 0, 1, 2, 0. A pattern of 4 or more does not end the loop; it
  // shows no frame for its wait.
  int next = anime_.entry + 1;
  // The last entry goes back to the first, as a negative pattern after it would.
  if (next >= kAnimationEntries || anime_.table[static_cast<size_t>(next)].pattern < 0) next = 0;
  anime_.entry = next;
}

void CCharacterSlots::HoldScript() {
  state_.EffectBusy = true;
  state_.ScriptState = ScriptStates::Effect;
}

void CCharacterSlots::StartChange(int slot, int32_t time) {
  if (slot >= 0 && slot < kCharacterSlots) {
    const int32_t length = std::max(time, 0);
    const int32_t half = length / 2;
    Change& change = changes_[static_cast<size_t>(slot)];
    change.remaining = length;
    // A time of 0 still needs a rate other than 0, since DrawChange reads 0 as a slot that takes
    // no part.
    change.rate = length > 0 ? static_cast<float>(kOpaque) / static_cast<float>(length) : kOpaque;
    change.newAlpha = 0;
    change.oldAlpha = kOpaque;
    change.halfRemaining = half;
    change.halfRate = half > 0 ? static_cast<float>(kOpaque) / static_cast<float>(half) : kOpaque;
    layers_.shown[static_cast<size_t>(slot)] = 1;
    // The first frame computes a new alpha of 0, which leaves the tiles' alphas as they are, so
    // they have to be 0 beforehand.
    layers_.SetAlpha(slot, HiddenBuffer(slot), 0);
  }
  changeActive_ = true;
  HoldScript();
}

void CCharacterSlots::StartSlide(int slot, platform::Point from, platform::Point to, int32_t speed, uint32_t now) {
  Slide& slide = slides_[static_cast<size_t>(slot)];
  const int64_t distance = std::max(std::abs(static_cast<int64_t>(to.x) - from.x),
                                    std::abs(static_cast<int64_t>(to.y) - from.y));
  slide.from = from;
  slide.to = to;
  // The longer axis sets the time, and the division comes first and drops the remainder: 656
  // pixels at speed 20 give 32 * 10 = 320 ms. A distance shorter than the speed gives 0, so the
  // slot is at its place at once.
  slide.length = speed > 0 ? static_cast<uint32_t>(distance / speed * kSlideLengthUnit) : 0;
  slide.start = now;
}

bool CCharacterSlots::IsPosition(int position) {
  return position >= 0 && position < static_cast<int>(kCharacterPositions.size());
}

void CCharacterSlots::StartSlideIn(int slot, SlideDirection direction, int position, int32_t speed, uint32_t now) {
  if (slot < 0 || slot >= kCharacterSlots || !IsPosition(position)) return;
  layers_.position[static_cast<size_t>(slot)] = position;
  const int x = kCharacterPositions[static_cast<size_t>(position)];
  const platform::Point to{x, 0};
  // Top and Bottom name the way the picture moves, Top starting at y 600 and going down to 0,
  // while Left and Right name the side it enters from.
  switch (direction) {
    case SlideDirection::Top:
      StartSlide(slot, {x, kSlideHeight}, to, speed, now);
      break;
    case SlideDirection::Bottom:
      StartSlide(slot, {x, -kSlideHeight}, to, speed, now);
      break;
    case SlideDirection::Left:
      StartSlide(slot, {-kCharacterWidth, 0}, to, speed, now);
      break;
    case SlideDirection::Right:
      StartSlide(slot, {kScreenWidth, 0}, to, speed, now);
      break;
    case SlideDirection::Unknown:
      break;
  }
  slides_[static_cast<size_t>(slot)].out = false;
  slideActive_ = true;
  // The picture prepared in the hidden buffer is the one that slides in, so the buffers switch at
  // the start, not on arrival.
  layers_.front[static_cast<size_t>(slot)] = HiddenBuffer(slot);
  layers_.shown[static_cast<size_t>(slot)] = 1;
  // DrawSlides passes alpha 0, so the opacity has to be in the tiles before the first frame.
  layers_.SetAlpha(slot, layers_.front[static_cast<size_t>(slot)], kSlideAlpha);
  HoldScript();
}

void CCharacterSlots::StartSlideOut(int slot, SlideDirection direction, int32_t speed, uint32_t now) {
  if (slot < 0 || slot >= kCharacterSlots) return;
  const int x = PositionX(slot);
  const platform::Point from{x, 0};
  switch (direction) {
    case SlideDirection::Top:
      StartSlide(slot, from, {x, -kSlideHeight}, speed, now);
      break;
    case SlideDirection::Bottom:
      StartSlide(slot, from, {x, kSlideOutBottom}, speed, now);
      break;
    case SlideDirection::Left:
      StartSlide(slot, from, {-kCharacterWidth, 0}, speed, now);
      break;
    case SlideDirection::Right:
      StartSlide(slot, from, {kScreenWidth, 0}, speed, now);
      break;
    case SlideDirection::Unknown:
      break;
  }
  // The flag makes DrawSlides empty the slot on arrival. Until then the front buffer does not
  // change, as it is the one that moves.
  slides_[static_cast<size_t>(slot)].out = true;
  slideActive_ = true;
  layers_.shown[static_cast<size_t>(slot)] = 1;
  layers_.SetAlpha(slot, layers_.front[static_cast<size_t>(slot)], kSlideAlpha);
  HoldScript();
}

void CCharacterSlots::StartMove(int slot, int position, int32_t speed, uint32_t now) {
  if (slot < 0 || slot >= kCharacterSlots || !IsPosition(position)) return;
  // The start point comes from the old position index, so the slide has to be set up before the
  // index is overwritten.
  StartSlide(slot, {PositionX(slot), 0}, {kCharacterPositions[static_cast<size_t>(position)], 0}, speed, now);
  layers_.position[static_cast<size_t>(slot)] = position;
  slideActive_ = true;
  layers_.shown[static_cast<size_t>(slot)] = 1;
  layers_.SetAlpha(slot, layers_.front[static_cast<size_t>(slot)], kSlideAlpha);
  HoldScript();
}

// Unlike the other starts this does not set shown: in a slot that is not shown the turn draws
// nothing and only switches the buffers.
void CCharacterSlots::StartTurn(SlotSet slots, int32_t time) {
  const int32_t length = std::max(time, 0);
  for (int s = 0; s < kCharacterSlots; ++s) {
    if (!InSet(slots, s)) continue;
    layers_.SetAlpha(s, HiddenBuffer(s), kOpaque);
    Turn& turn = turns_[static_cast<size_t>(s)];
    turn.on = true;
    turn.elapsed = 0;
    turn.length = length;
    turn.rate = length > 0 ? kTurnScale / static_cast<float>(length) : 0;
  }
  turnActive_ = true;
  HoldScript();
}

void CCharacterSlots::StartFade(SlotSet slots, int32_t time, bool in) {
  const int32_t length = std::max(time, 0);
  const float rate = length > 0 ? static_cast<float>(kOpaque) / static_cast<float>(length) : kOpaque;
  for (int s = 0; s < kCharacterSlots; ++s) {
    if (!InSet(slots, s)) continue;
    // A fade in works on the prepared picture, so the switch must come before the alpha is set on
    // the front buffer below. A fade out keeps the current picture.
    if (in) layers_.front[static_cast<size_t>(s)] = HiddenBuffer(s);
    Fade& fade = fades_[static_cast<size_t>(s)];
    fade.elapsed = 0;
    fade.remaining = length;
    fade.rate = in ? rate : -rate;
    fade.value = 0;
    layers_.shown[static_cast<size_t>(s)] = 1;
    layers_.SetAlpha(s, layers_.front[static_cast<size_t>(s)], in ? 0 : kOpaque);
  }
  // A set naming B alone stands for the whole animation while it runs. Its frames may come from
  // either slot, so both must be shown, and all four layers start at alpha 0.
  if (slots == SlotSet{1u << kSlotB} && anime_.running) {
    SetAnimationLayersAlpha(0);
    layers_.shown[kSlotB] = 1;
    layers_.shown[kSlotC] = 1;
  }
  fadeActive_ = true;
  HoldScript();
}

void CCharacterSlots::InitAnimation() {
  layers_.shown[kSlotB] = 0;
  layers_.shown[kSlotC] = 0;
  SetAnimationLayersAlpha(0);
}

void CCharacterSlots::SetAnimationEntry(int entry, int32_t pattern, int32_t wait) {
  if (entry < 0 || entry >= kAnimationEntries) return;
  anime_.table[static_cast<size_t>(entry)] = {pattern, wait};
}

// The entry index is kept, so the animation goes on from where it last stood. C takes B's position
// because frames from both slots must appear at the same place. Neither slot is made visible here.
void CCharacterSlots::StartAnimation(uint32_t now) {
  anime_.running = true;
  anime_.stepTime = now;
  layers_.position[kSlotC] = layers_.position[kSlotB];
  anime_.paused = false;
}

void CCharacterSlots::PlayAnimation(uint32_t now) {
  if (!anime_.paused) return;
  // The current entry waits its full time again from here, so the pause does not count towards it.
  anime_.stepTime = now;
  anime_.paused = false;
}

// Hiding B and C keeps DrawPlain, which takes over from here, from showing the frames left in
// their front buffers.
void CCharacterSlots::StopAnimation() {
  anime_.running = false;
  layers_.shown[kSlotB] = 0;
  layers_.shown[kSlotC] = 0;
}

void CCharacterSlots::ResetEffects(int slot) {
  if (slot < 0 || slot >= kCharacterSlots) return;
  slides_[static_cast<size_t>(slot)] = {};
  changes_[static_cast<size_t>(slot)] = {};
  turns_[static_cast<size_t>(slot)] = {};
  fades_[static_cast<size_t>(slot)] = {};
}

// The animation, EffectBusy and the script state are left as they are. Fade values stay too, since
// DrawAnimation still uses them as alphas when no fade runs.
void CCharacterSlots::StopEffects() {
  slideActive_ = changeActive_ = turnActive_ = fadeActive_ = false;
  for (int s = 0; s < kCharacterSlots; ++s) {
    slides_[static_cast<size_t>(s)].length = 0;
    slides_[static_cast<size_t>(s)].out = false;
    changes_[static_cast<size_t>(s)].rate = 0;
    turns_[static_cast<size_t>(s)].on = false;
    fades_[static_cast<size_t>(s)].rate = 0;
  }
}
