/*
 * Draws the running transition over the finished frame and tells the script when it is over. Fades
 * take one alpha from FadeClock times FadeRate; wipes move an alpha per screen tile until
 * EffectTimer runs below zero. Both ends clear EffectBusy and hand an Effect state back to the
 * interpreter. A covering wipe finishes by turning itself into the black fade of type 3.
 */
#include "adv/play/ScreenTransition.h"

#include <cmath>

#include "adv/Adv.h"
#include "adv/ScriptStates.h"
#include "framework/app/SystemSettings.h"

namespace {

constexpr int kTileSide = 16;
constexpr int32_t kFadeDone = 255;  // the fade ends once its value passes this

// The whole part of a float alpha, kept inside what the sprite clamps anyway, so that an effect
// timed 0 (an infinite speed) gives no undefined conversion.
int WholeAlpha(float v) {
  // NaN arises from an infinite speed times a zero frame time. It is caught first because fmin
  // would drop it and give 256, a full cover.
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::fmax(-1.0f, std::fmin(v, 256.0f)));
}

// The upper bound lies far above 255, so an infinite fade still counts as ended, yet it fits the
// integer.
int32_t WholeFadeValue(float v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::fmax(-1.0f, std::fmin(v, 1.0e6f)));
}

}  // namespace

void CScreenTransition::Draw() {
  AdvState& s = engine_.State();
  CAdvInterface& ui = engine_.Interface();
  platform::Device* device = engine_.Device();
  const float frame = static_cast<float>(s.FrameTime);
  const float delta = g_Settings.effectSpeed == 1 ? 2 * frame : frame;
  switch (s.TransitionType) {
    case 0:
    case 1:
    case 2:
    case 3: {
      CSprite& cover = s.TransitionType < 2 ? ui.white : ui.black;
      // With FadeValue 100 an uncovering type draws alpha 155 and a covering one 100.
      const bool uncovering = s.TransitionType == 0 || s.TransitionType == 2;
      cover.SetAlpha(uncovering ? 255 - s.FadeValue : s.FadeValue);
      cover.Draw(device, 0, 0, kAdvCanvasWidth, kAdvCanvasHeight);
      break;
    }
    case 4:
    case 6:
      DrawTiles(-frame * s.TileSpeed);
      // Tested before the subtraction, so the tiles are drawn once more after the timer drops
      // below zero: 10 ms left and a 16 ms step give -6, and the next frame ends the wipe.
      if (s.EffectTimer < 0) {
        s.EffectBusy = false;
        if (s.ScriptState == ScriptStates::Effect) s.ScriptState = ScriptStates::Interpreter;
        s.TransitionActive = false;
      }
      s.EffectTimer -= delta;
      break;
    case 5:
    case 7:
      DrawTiles(frame * s.TileSpeed);
      if (s.EffectTimer < 0) EndCoveringWipe();
      s.EffectTimer -= delta;
      break;
    default:
      break;
  }
  // The value tested is the one computed at the end of the previous frame. Types 1 and 3 stay
  // active with their clock stopped, so the cover keeps lying over the scene.
  if (s.FadeValue > kFadeDone) {
    s.EffectBusy = false;
    if (s.ScriptState == ScriptStates::Effect) s.ScriptState = ScriptStates::Interpreter;
    if (s.TransitionType == 0 || s.TransitionType == 2) s.TransitionActive = false;
  } else {
    s.FadeClock += delta;
  }
  s.FadeValue = WholeFadeValue(s.FadeClock * s.FadeRate);
}

// Row by row, each tile moves and then gives its corners: its own alpha, its right, lower and
// lower-right neighbours' (not yet moved this frame). The last column and row keep the corners
// they had.
void CScreenTransition::DrawTiles(float alphaStep) {
  AdvState& s = engine_.State();
  CSprite& tile = engine_.Interface().black;
  platform::Device* device = engine_.Device();
  for (int r = 0; r < kScreenTileRows; ++r) {
    for (int c = 0; c < kScreenTileColumns; ++c) {
      auto& row = s.TileAlpha[static_cast<size_t>(r)];
      // The stored alpha may run outside 0..255; just the drawn copy is clamped. Clamping here
      // would lose the differences between tiles that make the wipe travel.
      row[static_cast<size_t>(c)] += alphaStep;
      const bool right = c + 1 < kScreenTileColumns;
      const bool lower = r + 1 < kScreenTileRows;
      tile.SetVertexAlpha(0, WholeAlpha(row[static_cast<size_t>(c)]));
      if (right) tile.SetVertexAlpha(1, WholeAlpha(row[static_cast<size_t>(c + 1)]));
      if (lower) tile.SetVertexAlpha(2, WholeAlpha(s.TileAlpha[static_cast<size_t>(r + 1)][static_cast<size_t>(c)]));
      if (right && lower)
        tile.SetVertexAlpha(3, WholeAlpha(s.TileAlpha[static_cast<size_t>(r + 1)][static_cast<size_t>(c + 1)]));
      tile.Draw(device, static_cast<float>(kTileSide * c), static_cast<float>(kTileSide * r), kTileSide, kTileSide);
    }
  }
}

void CScreenTransition::EndCoveringWipe() {
  AdvState& s = engine_.State();
  CTEXTBOX& box = engine_.TextBox();
  s.EffectBusy = false;
  if (s.ScriptState == ScriptStates::Effect) s.ScriptState = ScriptStates::Interpreter;
  engine_.SubBGLoadFromPNG(engine_.FrontBackgroundChannel(), "SYSTEM\\blank.png");
  for (int slot = 0; slot < kCharacterSlotCount; ++slot) engine_.ClearChrLayer(slot, engine_.FrontCharacterBuffer(slot));
  engine_.Interface().black.SetAlpha(255);
  // From the next frame the fade branch draws instead of the tiles, so this clearing is not run
  // again. TransitionActive stays set for that.
  s.TransitionType = 3;
  s.WindowAlpha = 0;
  s.WindowClosedByScript = true;
  box.Advance(-1);
  box.SetNameVisible(false);
}
