#pragma once
// The timed choice of @battle_select: the entries whose value reaches $[99] in a window with a
// pulsing cursor frame and a countdown of 30 segments that beeps through its red end; when the
// time runs out the timeout target is taken.
#include <cstdint>

#include "adv/AdvState.h"
#include "adv/play/ChoiceEntries.h"
#include "adv/play/ChoiceHost.h"
#include "framework/Sprite.h"

class CTexture;
class CTokenReader;

constexpr int kTimedChoiceColumns = 44;
constexpr int kTimedChoiceRows = 12;
constexpr int kCountdownSegments = 30;
// System sound channels: the ticking watch while the choice runs, a red segment passing, the
// time running out.
constexpr int kWatchChannel = 4;
constexpr int kSegmentBeepChannel = 5;
constexpr int kTimeoutBeepChannel = 6;

class CTimedChoice {
 public:
  // threshold: the local variable the entries' values are held against.
  CTimedChoice(AdvState& state, ChoiceEntries& entries, CTokenReader& reader, CChoiceHost& host,
               const int32_t& threshold)
      : state_(state), entries_(entries), reader_(reader), host_(host), threshold_(threshold) {}

  // The segment sprites, cut from the second system texture; once, at the engine's start.
  void Init(CTexture& secondSystemTexture);
  // The entries and the time are filled: the countdown starts with the watch ticking. False,
  // with nothing started, for a choice without entries.
  bool Enter(int count, int32_t timeLimit);
  // One frame: input, countdown and drawing.
  void Frame();

  bool IsOffered(int i) const { return i < entries_.count && entries_.values[static_cast<size_t>(i)] >= threshold_; }

 private:
  void DrawCursorFrame();
  void DrawCountdown();
  void Leave(bool timedOut);

  AdvState& state_;
  ChoiceEntries& entries_;
  CTokenReader& reader_;
  CChoiceHost& host_;
  const int32_t& threshold_;
  CSprite elapsedSegment_;
  CSprite restSegment_;
};
