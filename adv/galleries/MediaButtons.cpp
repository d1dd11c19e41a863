/*
 * Cuts, tests and draws the four-button bar, and turns a frame's pointer, decide and cancel input
 * into one request for the gallery that owns it. Setup must run before Draw, because it gives the
 * sprites their texture areas. The gallery keeps the focus, current button and bar phase and
 * passes them in, so this class holds no selection of its own.
 */
#include "adv/galleries/MediaButtons.h"

#include <cmath>
#include <numbers>

#include "adv/Adv.h"
#include "adv/galleries/GalleryScreen.h"
#include "adv/screens/Title.h"
#include "framework/PictureLoader.h"

namespace {

// Places in the texture for the two looks, and the place on the screen. The four entries meet
// without gaps: 272 + 32 = 304, 304 + 96 = 400, 400 + 96 = 496.
struct ButtonLayout {
  MediaButton number;
  int normalX, normalY, litX, litY, width;
  int left;  // on the screen; the bar spans 528 to 592
};

constexpr ButtonLayout kButtons[kMediaButtons] = {
    {MediaButton::Previous, 96, 64, 0, 64, 32, 272},
    {MediaButton::Play, 96, 0, 0, 0, 96, 304},
    {MediaButton::Stop, 96, 128, 0, 128, 96, 400},
    {MediaButton::Next, 160, 64, 64, 64, 32, 496},
};
constexpr int kButtonTop = 528;
constexpr int kButtonHeight = 64;
constexpr float kBarHeight = 16;

// Turns a pixel area of the atlas into texture coordinates from 0 to 1 by dividing by the atlas
// side.
void Cut(CSprite& sprite, CTexture& texture, int x, int y, int width) {
  constexpr float kSide = kAtlasSide;
  sprite.Setup(0, 0, static_cast<float>(width), kButtonHeight, static_cast<float>(x) / kSide,
               static_cast<float>(y) / kSide, static_cast<float>(x + width) / kSide,
               static_cast<float>(y + kButtonHeight) / kSide, &texture);
}

}  // namespace

void CMediaButtons::Setup() {
  CTexture& second = owner_.Interface().systemTextures[1];
  for (int i = 0; i < kMediaButtons; ++i) {
    const ButtonLayout& b = kButtons[i];
    Cut(normal_[i], second, b.normalX, b.normalY, b.width);
    Cut(lit_[i], second, b.litX, b.litY, b.width);
  }
}

// Leaves hit untouched when no button is under the pointer, so the caller's current button
// survives.
bool CMediaButtons::HitTest(const CGalleryScreen& screen, MediaButton& hit) const {
  bool any = false;
  for (const ButtonLayout& b : kButtons) {
    if (!screen.IsUnderPointer({b.left, kButtonTop, b.left + b.width, kButtonTop + kButtonHeight})) continue;
    hit = b.number;
    any = true;
  }
  return any;
}

void CMediaButtons::Draw(MediaButton current) {
  for (int i = 0; i < kMediaButtons; ++i) {
    const ButtonLayout& b = kButtons[i];
    // Sprites go by table index, but the comparison needs the button's number: Stop is index 2 and
    // number 4.
    CSprite& sprite = b.number == current ? lit_[i] : normal_[i];
    sprite.Draw(owner_.Device(), static_cast<float>(b.left), kButtonTop, static_cast<float>(b.width), kButtonHeight);
  }
}

void CMediaButtons::DrawBar(int32_t& phase, uint32_t rgb, float x, float y, float width) {
  phase = (phase + owner_.State().FrameTime) % kBarCycleMs;
  // Half a cycle is 1800 ms, so a phase of 0 gives alpha 96, 900 gives 192 and 2700 gives 0.
  const double angle = static_cast<double>(phase) * std::numbers::pi / (kBarCycleMs / 2);
  const int alpha = static_cast<int>(std::sin(angle) * 96 + 96);
  // This sprite belongs to the shared interface, so colour and alpha are set before every draw.
  CSprite& bar = owner_.Interface().tinted;
  bar.SetColor(rgb);
  bar.SetAlpha(alpha);
  bar.Draw(owner_.Device(), x, y, width, kBarHeight);
}

MediaInput CMediaButtons::ReadInput(const CGalleryScreen& screen, GalleryFocus& focus, MediaButton& button) const {
  bool onItem = false;
  if (screen.IsUnderPointer(kGalleryBackRect)) {
    focus = GalleryFocus::Back;
    onItem = true;
  }
  if (HitTest(screen, button)) {
    focus = GalleryFocus::Cell;
    onItem = true;
  }
  const bool cancel = screen.IsCancel();
  if (!cancel && !screen.IsDecide(onItem)) return MediaInput::None;
  // A decide without the pointer on a button acts on the last current one, as long as the focus is
  // not on the back button.
  if (!cancel && focus != GalleryFocus::Back) return MediaInput::Act;
  screen.PlaySound(GallerySound::Cancel);
  if (!cancel) owner_.State().TitleState = static_cast<int32_t>(TitleStep::Music);
  return MediaInput::Leave;
}
