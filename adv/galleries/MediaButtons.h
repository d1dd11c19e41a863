#pragma once
// The bar of four buttons (previous, play, stop, next) and the pulsing selection bar that the
// music and movie galleries share.
#include <cstdint>

#include "framework/Sprite.h"

class CADV;
class CGalleryScreen;
enum class GalleryFocus : int32_t;

// The button numbers the galleries act on.
enum class MediaButton : int32_t { Previous = 0, Play = 1, Stop = 4, Next = 5 };

// What a frame's input asks of a music or movie gallery.
enum class MediaInput { None, Leave, Act };

constexpr int kMediaButtons = 4;
// One pulse of the selection bar, in ms.
constexpr int32_t kBarCycleMs = 3600;

class CMediaButtons {
 public:
  explicit CMediaButtons(CADV& owner) : owner_(owner) {}

  // Both looks of each button from the second system texture.
  void Setup();
  // The button under the pointer; false when none is.
  bool HitTest(const CGalleryScreen& screen, MediaButton& hit) const;
  // The frame's input: the pointer over the back button or a button moves the focus there; a
  // cancel leaves, a decide acts on the focus. Leaving plays the cancel sound; leaving by the
  // back button also sets the title to come back at its music entry.
  MediaInput ReadInput(const CGalleryScreen& screen, GalleryFocus& focus, MediaButton& button) const;
  // Each button in its pointer look when it is the current one.
  void Draw(MediaButton current);
  // The bar's phase moved on by the frame, then the bar drawn in the colour at the alpha of the
  // phase: 0 to 192 and back over 3.6 s.
  void DrawBar(int32_t& phase, uint32_t rgb, float x, float y, float width);

 private:
  CADV& owner_;
  CSprite normal_[kMediaButtons];
  CSprite lit_[kMediaButtons];
};
