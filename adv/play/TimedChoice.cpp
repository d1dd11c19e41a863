/*
 * Runs a choice against the clock. Enter resets the entries and starts the watch sound, Frame then
 * handles hovering, drawing, time and input once per frame, and Leave is the single way out for a
 * decision and a timeout alike. Cursor, elapsed time, pulse and last beep all live in entries_,
 * which the drawing methods also advance. Init has to set up the segment sprites first.
 */
#include "adv/ScriptStates.h"
#include "adv/play/TimedChoice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "adv/play/ChoiceTarget.h"
#include "framework/Sprite.h"
#include "framework/Line.h"
#include "framework/app/GameApp.h"
#include "framework/app/SoundChannels.h"

namespace {

constexpr int kHoverLeft = 64;
constexpr int kHoverRight = 734;
constexpr int kEntryTop = 220;
constexpr int kEntryPitch = 32;
constexpr int kWindowX = 48;
constexpr int kWindowY = 172;
constexpr int kTile = 16;
constexpr float kPulseDegreesPerMs = 0.3f;
constexpr int kSegmentX = 186;
constexpr int kSegmentPitch = 10;
constexpr int kSegmentY = 191;
constexpr int kLastGreen = 14;
constexpr int kLastYellow = 20;
constexpr int kRestAlpha = 128;
constexpr int kAdditive = 2;

// Segments 0 to 14 are green, 15 to 20 yellow and those from 21 on red.
uint32_t SegmentColor(int i) {
  if (i <= kLastGreen) return 0x55CC66;
  if (i <= kLastYellow) return 0xCCCC55;
  return 0xCC3300;
}

}  // namespace

void CTimedChoice::Init(CTexture& secondSystemTexture) {
  // Texture coordinates are pixels divided by 256, so 224 becomes 0.875.
  constexpr float s = 256;
  elapsedSegment_.Setup(0, 0, kTile, kTile, 224 / s, 208 / s, 240 / s, 224 / s, &secondSystemTexture);
  restSegment_.Setup(0, 0, kTile, kTile, 240 / s, 208 / s, 1.0f, 224 / s, &secondSystemTexture);
  restSegment_.SetBlendMode(kAdditive);
}

bool CTimedChoice::Enter(int count, int32_t timeLimit) {
  // Refused before anything is changed, so the caller's state stays as it was.
  if (count < 1) return false;
  entries_.count = std::min(count, kChoiceEntryCount);
  entries_.cursor = 0;
  entries_.timeLimit = timeLimit;
  entries_.elapsed = 0;
  entries_.pulsePhase = 0;
  entries_.lastBeep = 0;
  state_.ScriptState = ScriptStates::TimedChoice;
  g_SystemSe[kWatchChannel].Stop();
  g_SystemSe[kWatchChannel].Play(true);
  return true;
}

void CTimedChoice::Frame() {
  // An open system menu stops the clock as well as the drawing. A confirm dialog only blocks
  // hovering, and time runs on behind it.
  if (state_.SystemMenuOpen) return;
  const int n = entries_.count;
  if (n < 1 || n > kChoiceEntryCount) {
    Leave(true);
    return;
  }
  // The cursor later indexes the targets, so it is forced into 0..n-1 before use.
  entries_.cursor = std::clamp(entries_.cursor, 0, n - 1);

  bool hovered = false;
  const platform::Point& p = state_.Cursor;
  if (!state_.ConfirmDialogOpen && p.x > kHoverLeft && p.x < kHoverRight) {
    for (int i = 0; i < kChoiceEntryCount; ++i) {
      const int top = kEntryTop + kEntryPitch * i;
      // Both bounds are exclusive: entry 1 takes y from 253 to 283.
      if (p.y > top && p.y < top + kEntryPitch && IsOffered(i)) {
        entries_.cursor = i;
        hovered = true;
      }
    }
  }

  for (int column = 0; column < kTimedChoiceColumns; ++column)
    for (int row = 0; row < kTimedChoiceRows; ++row)
      host_.DrawTimedChoiceTile(column, row, static_cast<float>(kWindowX + kTile * column),
                                static_cast<float>(kWindowY + kTile * row));
  DrawCursorFrame();
  for (int i = 0; i < kChoiceEntryCount; ++i) {
    if (!IsOffered(i)) continue;
    CGlyphText& caption = entries_.captions[static_cast<size_t>(i)];
    caption.SetPos(384 - caption.GetWidth() / 2, kEntryTop + kEntryPitch * i);
    caption.SetColor(0xFFFFFF);
    caption.SetAlpha(255);
    caption.Draw();
  }
  DrawCountdown();
  entries_.elapsed += state_.FrameTime;

  // The keys wrap around: with three entries, up from 0 goes to 2.
  if (g_App.IsTriggered(kButtonUp, 0)) entries_.cursor = entries_.cursor == 0 ? n - 1 : entries_.cursor - 1;
  if (g_App.IsTriggered(kButtonDown, 0)) entries_.cursor = entries_.cursor == n - 1 ? 0 : entries_.cursor + 1;
  // Time is tested first, so a decision in the very frame the limit is passed comes too late.
  if (entries_.elapsed > entries_.timeLimit) {
    Leave(true);
  } else if (host_.IsChoiceDecide(hovered)) {
    Leave(false);
  }
}

void CTimedChoice::DrawCursorFrame() {
  const float y0 = static_cast<float>(218 + kEntryPitch * entries_.cursor);
  entries_.pulsePhase += static_cast<float>(state_.FrameTime) * kPulseDegreesPerMs;
  if (entries_.pulsePhase > 360) entries_.pulsePhase = std::fmod(entries_.pulsePhase, 360.0f);
  const double radians = entries_.pulsePhase * std::numbers::pi / 180;
  // The pulse swings between 64 and 192 around 128: at 90 degrees it is 192. The fill takes half
  // of it, and the outline carries it whole in its top byte. One swing lasts 1200 ms.
  const int e = 128 - static_cast<int>(std::sin(radians) * -64);
  host_.DrawColorRect(64, y0, 670, 30, 0xFFB060, e / 2);
  const platform::Vec2 outline[] = {{64, y0}, {734, y0}, {734, y0 + 30}, {64, y0 + 30}, {64, y0}};
  host_.Line().DrawAnimated(host_.Device(), outline, 5, static_cast<uint32_t>(e) << 24 | 0xFF6060,
                            state_.FrameTime);
  g_LastTexture = nullptr;
}

void CTimedChoice::DrawCountdown() {
  bool beeped = false;
  for (int i = 0; i < kCountdownSegments; ++i) {
    const float x = static_cast<float>(kSegmentX + kSegmentPitch * i);
    // In 64 bits: a long limit times 29 passes 32.
    const bool passed = static_cast<int64_t>(entries_.timeLimit) * i / kCountdownSegments < entries_.elapsed;
    // With a limit of 2900 and 29 segments, segment 3 lights once more than 300 ms have passed.
    if (passed) {
      elapsedSegment_.SetColor(SegmentColor(i));
      elapsedSegment_.Draw(host_.Device(), x, kSegmentY, kTile, kTile);
      // Only red segments beep, one per frame. If a long frame passes 22 and 23 together, 22
      // sounds now and 23 in the next frame.
      if (i > kLastYellow && i > entries_.lastBeep && !beeped) {
        g_SystemSe[kSegmentBeepChannel].Stop();
        g_SystemSe[kSegmentBeepChannel].Play(false);
        entries_.lastBeep = i;
        beeped = true;
      }
    } else {
      restSegment_.SetColor(SegmentColor(i));
      restSegment_.SetAlpha(kRestAlpha);
      restSegment_.Draw(host_.Device(), x, kSegmentY, kTile, kTile);
    }
  }
}

void CTimedChoice::Leave(bool timedOut) {
  g_SystemSe[kWatchChannel].Stop();
  if (timedOut) {
    // The timeout has its own slot among the targets, so moving the cursor there lets the lookup
    // below serve both exits.
    entries_.cursor = kTimeoutEntry;
    g_SystemSe[kTimeoutBeepChannel].Play(false);
  }
  TakeChoiceTarget(entries_.targets[static_cast<size_t>(entries_.cursor)], reader_, state_);
  host_.StopShowingMovie();
}
