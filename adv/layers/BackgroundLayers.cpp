/*
 * Keeps two full-screen picture channels and draws the front one, or the passage from it to the
 * hidden one by cross-fade, tile wipe or scroll, or its rows sheared in a wave. A Start method
 * sets up an effect and marks the script as busy; Draw then carries it on frame by frame and makes
 * the hidden channel the front one at its end. The incoming picture should therefore be in the
 * hidden channel before the effect starts. The wave's clocks run apart, in RunRasterClocks. The
 * wipe and the wave share EffectTimer in the common state.
 */
#include "adv/layers/BackgroundLayers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "adv/layers/LayerTexts.h"
#include "adv/script/ScriptMessage.h"
#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/PictureLoader.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/Clock.h"

namespace {

constexpr const char kLoaderTag[] = "CADV::SubBGLoadFromPNG";
// Script play's states: running the interpreter, and waiting for an effect.
constexpr int32_t kStateRun = 0;
constexpr int32_t kStateEffect = 4;
// Starting alphas of the wipe: 255 plus 10 a column from the band's far edge.
constexpr float kWipeAlphaStep = 10;
// Divided by the wipe's time, this gives the alpha lost per ms: a wipe of 1000 ms loses 0.755.
constexpr float kWipeRange = 755;  // the start alpha of the farthest tile
constexpr int kMiddleBandTop = 12;
constexpr int kMiddleBandBottom = 25;

// The whole part of an alpha, kept where an int can hold it; the sprite clamps it to 0..255.
int WholeAlpha(float alpha) { return static_cast<int>(std::clamp(alpha, -1.0f, 1000.0f)); }

}  // namespace

// The match is case-sensitive and may lie anywhere in the name.
const CPackFile& BackgroundPack(const std::string& entryName) {
  return entryName.find("SYSTEM") != std::string::npos ? g_SystemPack : g_BgPack;
}

// Keeps references to the state and to both raster flags, so all three must outlive this object.
CBackgroundLayers::CBackgroundLayers(AdvState& state, uint8_t& backgroundRaster, uint8_t& characterRaster)
    : state_(state), backgroundRaster_(backgroundRaster), characterRaster_(characterRaster) {}

void CBackgroundLayers::InitScreenTextures(platform::Device* device) {
  for (int i = 0; i < kBackgroundChannels; ++i) {
    pictures_[i].Create(kBackgroundWidth, kBackgroundHeight);
    channels_[i].Create(device, kScreenTileColumns, kScreenTileRows, kBackgroundAtlases);
  }
  ResetTileAlpha();
}

// A channel out of range is ignored. The name is recorded only after a successful read, so a new
// name that failed is read again at the next request. Every path returns true; a failed read shows
// in the log.
bool CBackgroundLayers::Load(int channel, const std::string& entryName, const CPackFile& pack) {
  if (channel < 0 || channel >= kBackgroundChannels) return true;
  CTileLayer& layer = channels_[channel];
  // The cached picture is reused during script play alone; in other modes the same name is read
  // again.
  if (state_.Mode == FrameMode::ScriptPlay && entryName == layer.name) {
    LogAt(0, kTextBgLoadCache, kLoaderTag, 0);
    const uint32_t now = platform::GetTickMs();
    // Equal stamps make the durations of a cached load come out as 0.
    stamps_ = {now, now, now, now};
    return true;
  }
  stamps_.readStart = platform::GetTickMs();
  if (pictures_[channel].LoadPNG(entryName, pack) == 0) {
    layer.name = entryName;
  } else {
    LogAt(2, FormatScriptMessage(kTextBgLoadFailed, entryName.c_str()), kLoaderTag, 0);
  }
  stamps_.uploadStart = platform::GetTickMs();
  layer.Pack(pictures_[channel], kBackgroundHeight);
  // Taken after Pack, so the logged time covers the upload as well as the read.
  stamps_.uploadEnd = stamps_.readEnd = platform::GetTickMs();
  LogAt(0, FormatScriptMessage(kTextBgLoadTime, static_cast<int>(stamps_.readEnd - stamps_.readStart)), kLoaderTag,
        0);
  return true;
}

// Channel 1 is drawn over channel 0 in a cross-fade, so its alpha alone sets the mix and channel 0
// stays opaque.
void CBackgroundLayers::SetTileAlpha(int a) {
  channels_[0].SetAlpha(255);
  channels_[1].SetAlpha(a);
}

void CBackgroundLayers::ResetTileAlpha() {
  SetTileAlpha(255);
  change_ = CrossFade{};
  front_ = 0;
}

// While this holds, the cross-fade and the scroll are still drawn but do not advance.
bool CBackgroundLayers::Paused() const {
  return state_.SystemMenuOpen || state_.WindowHiddenByPlayer || state_.ConfirmDialogOpen;
}

// Leaves front_, EffectBusy and ScriptState as they are, so the hidden channel does not come to
// the front.
void CBackgroundLayers::StopTransitions() {
  change_.active = false;
  scroll_.active = false;
  state_.ScrollRunning = false;
}

// A cross-fade takes the whole frame, and the wave goes before a scroll. The screen shake moves
// just the plain drawing at the end.
void CBackgroundLayers::Draw(platform::Device* device) {
  g_LastTexture = nullptr;
  if (change_.active) {
    DrawChange(device);
    return;
  }
  // Does not return: on the wipe's last frame front_ has already changed, and the code below draws
  // the new picture.
  if (wipeActive_) DrawWipe(device);
  if (backgroundRaster_) {
    channels_[front_].DrawSheared(device, 0, 0, [this](int row) { return RasterOffset(row); });
    return;
  }
  if (scroll_.active) {
    DrawScroll(device);
    return;
  }
  channels_[front_].Draw(device, static_cast<float>(state_.ShakeX), static_cast<float>(state_.ShakeY));
}

// The timer counts down to 0. With 1000 ms the rate is 0.255, so at 400 ms left timer times rate
// is 102: channel 1 has alpha 102 when it is fading out, and 255 - 102 = 153 when it is coming in.
void CBackgroundLayers::DrawChange(platform::Device* device) {
  if (change_.timer >= 1) {
    float alpha = static_cast<float>(change_.timer) * change_.rate;
    if (front_ == 0) alpha = 255 - alpha;
    change_.alpha = alpha;
    channels_[1].SetAlpha(WholeAlpha(alpha));
  } else {
    // Must come before front_ changes, as it still asks which picture was leaving: channel 1 ends
    // clear if it was the front, opaque if it was coming in.
    channels_[1].SetAlpha(front_ == 1 ? 0 : 255);
    change_ = CrossFade{};
    state_.EffectBusy = false;
    front_ = HiddenChannel();
  }
  channels_[0].Draw(device, 0, 0);
  channels_[1].Draw(device, 0, 0);
  if (!change_.active || Paused()) return;
  const int32_t frame = state_.FrameTime;
  // An ending runs its fades at normal speed, whatever the effect setting or the skip key.
  if (state_.Ending) {
    change_.timer -= frame;
    return;
  }
  change_.timer -= g_Settings.effectSpeed == 1 ? 2 * frame : frame;
  // Zero does not finish the fade at once; the next frame takes the end branch above and switches
  // channels.
  if (state_.SkipHeld || g_Settings.effectSpeed == 2) change_.timer = 0;
}

// Draws the hidden picture opaque under the front one, whose tiles fade at one rate from different
// starting alphas. A tile that starts above 255 stays opaque until it falls below that, which
// makes the edge travel. At 12 a frame, one starting at 355 begins to fade on the ninth frame.
void CBackgroundLayers::DrawWipe(platform::Device* device) {
  const float fall = std::floor(static_cast<float>(state_.FrameTime) * wipeSpeed_);
  CTileLayer& front = channels_[front_];
  CTileLayer& hidden = channels_[HiddenChannel()];
  for (int c = 0; c < kScreenTileColumns; ++c)
    for (int r = 0; r < kScreenTileRows; ++r) {
      float& alpha = state_.TileAlpha[static_cast<size_t>(r)][static_cast<size_t>(c)];
      alpha -= fall;
      const float x = static_cast<float>(kTileSize * c);
      const float y = static_cast<float>(kTileSize * r);
      CSprite& under = hidden.Tile(c, r);
      under.SetAlpha(255);
      under.Draw(device, x, y, kTileSize, kTileSize);
      CSprite& over = front.Tile(c, r);
      over.SetAlpha(WholeAlpha(alpha));
      over.Draw(device, x, y, kTileSize, kTileSize);
    }
  state_.EffectTimer -= static_cast<float>(state_.FrameTime);
  // The timer ends the wipe, not the alphas.
  if (state_.EffectTimer >= 0) return;
  wipeActive_ = false;
  state_.EffectBusy = false;
  state_.ScriptState = kStateRun;
  front_ = HiddenChannel();
  // Makes every tile of both channels opaque again, since the wipe left them with alphas of their
  // own.
  SetTileAlpha(255);
}

// The first page is already on the screen and is not counted: two pages scroll by one picture
// length.
float CBackgroundLayers::ScrollDistance() const {
  const bool vertical = scroll_.direction == ScrollDirection::Up || scroll_.direction == ScrollDirection::Down;
  return static_cast<float>((scroll_.pages - 1) * (vertical ? kBackgroundHeight : kBackgroundWidth));
}

void CBackgroundLayers::DrawScroll(platform::Device* device) {
  // Whole pixels; the fraction stays in progress, so slow scrolls still add up.
  const float p = std::trunc(scroll_.progress);
  // The offsets of the picture leaving (the front one) and of the one coming in.
  float leaveX = 0, leaveY = 0, enterX = 0, enterY = 0;
  switch (scroll_.direction) {
    case ScrollDirection::Up:
      // The two pictures stay edge to edge: at p = 100 the leaving one is 100 up and the incoming
      // one starts 100 above the screen's lower edge.
      leaveY = -p;
      enterY = kBackgroundHeight - p;
      break;
    case ScrollDirection::Down:
      leaveY = p;
      enterY = p - kBackgroundHeight;
      break;
    case ScrollDirection::Left:
      leaveX = -p;
      enterX = kBackgroundWidth - p;
      break;
    case ScrollDirection::Right:
      leaveX = p;
      enterX = p - kBackgroundWidth;
      break;
  }
  if (front_ == 0) {
    channels_[0].Draw(device, leaveX, leaveY);
    channels_[1].Draw(device, enterX, enterY);
  } else {
    channels_[0].Draw(device, enterX, enterY);
    channels_[1].Draw(device, leaveX, leaveY);
  }
  const float distance = ScrollDistance();
  // Tested after drawing, so the final position is shown once before the channels change over.
  if (scroll_.progress >= distance) {
    scroll_.active = false;
    state_.ScrollRunning = false;
    state_.EffectBusy = false;
    front_ = HiddenChannel();
    return;
  }
  if (!Paused()) {
    scroll_.progress += static_cast<float>(state_.FrameTime) * scroll_.speed * (g_Settings.effectSpeed == 1 ? 2 : 1);
    // Skipping jumps to the end only while ScrollSync is set; Sync clears it once no scroll is
    // running.
    if (state_.ScrollSync && (state_.SkipHeld || g_Settings.effectSpeed == 2)) scroll_.progress = distance;
  }
  // Keeps a long frame from carrying the pictures past their final place.
  scroll_.progress = std::min(scroll_.progress, distance);
}

// A sine along the rows, moved by the falling EffectTimer. With 10 degrees a row and a phase of 0,
// row 9 stands at 90 degrees and gets the full amplitude divided by 1000.
float CBackgroundLayers::RasterOffset(int row) const {
  const float phase = std::fmod(state_.EffectTimer, 360.0f);
  const float degrees = static_cast<float>(row) * raster_.degreesPerRow + phase;
  return std::sin(degrees * std::numbers::pi_v<float> / 180) * raster_.amplitude * 0.001f;
}

// One timer serves the background and character waves, so both end together and the script goes
// on.
void CBackgroundLayers::RunRasterClocks() {
  if (!backgroundRaster_ && !characterRaster_) return;
  const float frame = static_cast<float>(state_.FrameTime);
  // The amplitude grows until it reaches about 1000 times the growth, which takes some 10000 ms; a
  // growth of 8 thus ends near an offset of 8.
  if (std::fabs(raster_.amplitude) < 1000 * raster_.growth) raster_.amplitude += frame * raster_.growth * 0.1f;
  raster_.phase += frame * raster_.phaseSpeed * 0.1f;
  state_.EffectTimer -= frame;
  if (state_.EffectTimer >= 0) return;
  backgroundRaster_ = 0;
  characterRaster_ = 0;
  state_.EffectBusy = false;
  state_.ScriptState = kStateRun;
}

// Changes pictures at once. The alpha is set because an earlier fade may have left channel 1
// clear.
void CBackgroundLayers::SwitchChannels() {
  front_ = HiddenChannel();
  channels_[front_].SetAlpha(255);
}

void CBackgroundLayers::StartChange(int32_t time) {
  change_.active = true;
  change_.timer = time;
  change_.alpha = 0;
  // A time of 0 makes this infinite, but DrawChange then goes straight to its end branch and does
  // not use it.
  change_.rate = 255.0f / static_cast<float>(time);
  state_.EffectBusy = true;
  state_.ScriptState = kStateEffect;
  // The incoming channel lies on top here and has to start clear. With channel 1 in front it is
  // the one fading out and keeps its alpha.
  if (front_ == 0) channels_[1].SetAlpha(0);
}

// A null direction repeats the last direction and speed; time is then ignored.
void CBackgroundLayers::StartScroll(const ScrollDirection* direction, int32_t time) {
  if (direction != nullptr) {
    scroll_.direction = *direction;
    const bool vertical = *direction == ScrollDirection::Up || *direction == ScrollDirection::Down;
    const float length = vertical ? kBackgroundHeight : kBackgroundWidth;
    scroll_.speed = time > 0 ? length / static_cast<float>(time) : 0;
  }
  scroll_.active = true;
  scroll_.progress = 0;
  state_.ScriptState = kStateEffect;
  state_.ScrollRunning = true;
  state_.EffectBusy = true;
  scroll_.pages = kScrollPages;
  state_.ScrollSync = true;
  // Without a speed the scroll could not advance, so it starts at its end and finishes at the
  // first draw. The page count above must be set first, as the distance depends on it.
  if (!(scroll_.speed > 0)) scroll_.progress = ScrollDistance();
  channels_[0].SetAlpha(255);
  channels_[1].SetAlpha(255);
}

// Makes the script wait if a scroll is still running, and lets it run on otherwise.
void CBackgroundLayers::Sync() {
  state_.ScriptState = scroll_.active ? kStateEffect : kStateRun;
  state_.ScrollSync = scroll_.active;
}

void CBackgroundLayers::StartWipe(int32_t time) {
  for (int r = 0; r < kScreenTileRows; ++r)
    for (int c = 0; c < kScreenTileColumns; ++c) {
      const bool middle = r >= kMiddleBandTop && r <= kMiddleBandBottom;
      // Rows 12 to 25 clear from left to right, the others from right to left. In the middle band
      // column 3 starts at 255 + 30 = 285.
      const int steps = middle ? c : kScreenTileColumns - 1 - c;
      state_.TileAlpha[static_cast<size_t>(r)][static_cast<size_t>(c)] = 255 + kWipeAlphaStep * static_cast<float>(steps);
    }
  state_.EffectTimer = static_cast<float>(time);
  // With no time given, a single ms takes off the whole range.
  wipeSpeed_ = time > 0 ? kWipeRange / static_cast<float>(time) : kWipeRange;
  wipeActive_ = true;
  state_.ScriptState = kStateEffect;
  state_.EffectBusy = true;
}

// The amplitude starts at 0, so the wave swells from a still picture. c is the length in ms. The
// flags are set here but not cleared, so a wave already running on the other layer goes on with
// the new values.
void CBackgroundLayers::StartRaster(int32_t a, int32_t b, int32_t c, int32_t d, bool background, bool characters) {
  raster_.degreesPerRow = static_cast<float>(a);
  raster_.phase = static_cast<float>(a);
  raster_.growth = static_cast<float>(b);
  state_.EffectTimer = static_cast<float>(c);
  raster_.amplitude = 0;
  raster_.phaseSpeed = static_cast<float>(d);
  if (background) backgroundRaster_ = 1;
  if (characters) characterRaster_ = 1;
  state_.ScriptState = kStateEffect;
  state_.EffectBusy = true;
}

void CBackgroundLayers::ClearChannels() {
  CImage32 transparent;
  transparent.Create(kAtlasSide, kAtlasSide);
  transparent.Fill(0);
  for (CTileLayer& channel : channels_) {
    channel.Clear(transparent);
    // Without this, Load would take the erased picture for a cached one and leave the channel
    // blank.
    channel.name.clear();
  }
}
