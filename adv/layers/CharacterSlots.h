#pragma once
// The character slots' effects and their drawing: slides and moves, the two-phase cross-fade,
// the turn, the fades in and out, and the frame animation over slots B and C. Each frame the
// first running effect draws the three slots and moves its clocks on; the commands start them.
#include <array>
#include <cstdint>

#include "adv/AdvState.h"
#include "adv/layers/CharacterLayers.h"
#include "platform/Geometry.h"

class CBackgroundLayers;

// Entries of the animation table; an entry number outside it is refused by its command.
constexpr int kAnimationEntries = 32;
// Patterns 0..3 name the layers B0, B1, C0, C1; any other pattern draws no frame.
constexpr int kAnimationPatterns = 4;
// Which slots a set word names, one bit a slot.
using SlotSet = uint32_t;

enum class SlideDirection { Top, Bottom, Left, Right, Unknown };

struct AnimationEntry {
  int32_t pattern = 0;
  int32_t wait = 0;  // ms
};

// Start (x0, y0) to target (x1, y1) over length ms, elapsed ms into it: the target once elapsed
// reaches the length, otherwise each coordinate moved in proportion and never past its target.
platform::Point Interpolate(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t length, uint32_t elapsed);

class CCharacterSlots {
 public:
  // The raster flag is the scene record's; the raster's offsets are the background's.
  CCharacterSlots(AdvState& state, CCharacterLayers& layers, const CBackgroundLayers& background,
                  const uint8_t& characterRaster);

  // The three slots of this frame, running the effect that draws them.
  void DrawCharacters(platform::Device* device);
  // One layer at (x, y) from the slot's place, with the shake; nothing unless the slot shows.
  // Alpha 0 keeps the tiles' alphas, any other value is given to every tile first.
  void DrawTileLayer(platform::Device* device, int slot, int buffer, int x, int y, int alpha);
  // The animation's next entry once the current one has waited, at the clock value now.
  void StepAnimation(uint32_t now);

  // The commands' starts. slot is 0..2 or -1 for none (the effect then ends in its first
  // frame); times are ms, 0 for at once; speeds are pixels per 10 ms, above 0; positions 0..4.
  void StartChange(int slot, int32_t time);
  void StartSlideIn(int slot, SlideDirection direction, int position, int32_t speed, uint32_t now);
  void StartSlideOut(int slot, SlideDirection direction, int32_t speed, uint32_t now);
  void StartMove(int slot, int position, int32_t speed, uint32_t now);
  void StartTurn(SlotSet slots, int32_t time);
  void StartFade(SlotSet slots, int32_t time, bool in);
  void InitAnimation();
  void SetAnimationEntry(int entry, int32_t pattern, int32_t wait);
  void StartAnimation(uint32_t now);
  void PauseAnimation() { anime_.paused = true; }
  void PlayAnimation(uint32_t now);
  void StopAnimation();

  // The slot's effect fields to 0.
  void ResetEffects(int slot);
  // Slides, turn, cross-fade and fade off, as a restored scene starts.
  void StopEffects();

  static bool IsPosition(int position);
  int HiddenBuffer(int slot) const { return layers_.front[static_cast<size_t>(slot)] == 0 ? 1 : 0; }
  bool SlideActive() const { return slideActive_; }
  bool ChangeActive() const { return changeActive_; }
  bool TurnActive() const { return turnActive_; }
  bool FadeActive() const { return fadeActive_; }
  bool AnimationRunning() const { return anime_.running; }
  bool AnimationPaused() const { return anime_.paused; }
  int AnimationEntryIndex() const { return anime_.entry; }
  const AnimationEntry& Entry(int i) const { return anime_.table[static_cast<size_t>(i)]; }
  void SetAnimationRunning(bool running) { anime_.running = running; }

 private:
  struct Slide {
    uint32_t start = 0;
    uint32_t length = 0;  // ms; 0: the slot stands at its place
    platform::Point from;
    platform::Point to;
    bool out = false;
  };
  struct Change {
    float rate = 0;  // 0: the slot takes no part
    int32_t remaining = 0;
    float newAlpha = 0;
    float oldAlpha = 0;
    int32_t halfRemaining = 0;
    float halfRate = 0;
  };
  struct Fade {
    float value = 0;
    float rate = 0;  // 0: the slot takes no part
    int32_t remaining = 0;
    int32_t elapsed = 0;
  };
  struct Turn {
    bool on = false;
    int32_t elapsed = 0;
    int32_t length = 0;
    float rate = 0;  // per mille a ms
  };
  struct Animation {
    bool running = false;
    bool paused = false;
    std::array<AnimationEntry, kAnimationEntries> table{};
    int entry = 0;
    uint32_t stepTime = 0;
  };

  // k: effects run twice as fast at effect speed 1.
  int SpeedFactor() const;
  // Skip held or effect speed 2: effects end in the frame they are first drawn.
  bool Instant() const;
  int PositionX(int slot) const;
  void DrawSlides(platform::Device* device);
  void DrawTurn(platform::Device* device);
  void DrawChange(platform::Device* device);
  void DrawAnimation(platform::Device* device);
  void DrawPlain(platform::Device* device);
  // One frame of the slot's fade: the alpha to draw it with, then the clock, true once the fade
  // has ended. The animation's fade runs its clocks at k also after the ending, ends an instant
  // fade a frame later, and hides a slot fading out as it reaches 0.
  int FadeFrameAlpha(int slot, bool inAnimation);
  bool EndFadeFrame(int slot, bool inAnimation);
  int32_t FadeTick(bool inAnimation) const;
  void SetAnimationLayersAlpha(int a);
  void StartSlide(int slot, platform::Point from, platform::Point to, int32_t speed, uint32_t now);
  // Effect busy and script state 4: the script waits until the effect ends.
  void HoldScript();

  AdvState& state_;
  CCharacterLayers& layers_;
  const CBackgroundLayers& background_;
  const uint8_t& characterRaster_;

  bool slideActive_ = false;
  std::array<Slide, kCharacterSlots> slides_{};
  bool changeActive_ = false;
  std::array<Change, kCharacterSlots> changes_{};
  bool turnActive_ = false;
  std::array<Turn, kCharacterSlots> turns_{};
  bool fadeActive_ = false;
  std::array<Fade, kCharacterSlots> fades_{};
  Animation anime_;
};
