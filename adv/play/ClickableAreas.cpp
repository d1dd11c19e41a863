/*
 * Maps the pointer to an area through the colours of a hit-map picture and runs the matching
 * script block. Apply and Store exchange the scope with a scene record. Frame finds the block and
 * hands control to the interpreter, remembering the area in chosen_; CloseArea uses it to advance
 * that area's entry and returns to the clickable state. The table and current entries are indexed
 * from 0, while hit-map areas count from 1.
 */
#include "adv/ScriptStates.h"
#include "adv/play/ClickableAreas.h"

#include <algorithm>

#include "adv/play/ChoiceEntries.h"
#include "adv/play/ChoiceTexts.h"
#include "adv/script/ScriptMessage.h"
#include "adv/script/SeekToken.h"
#include "framework/Log.h"
#include "framework/TokenReader.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "platform/window/Window.h"

namespace {

constexpr char kSource[] = "CADV::Clickable_Proc";
constexpr int kPointerMargin = 10;

// The area of an opaque hit-map colour, 0 for any other colour.
int AreaOfColor(uint32_t rgb) {
  switch (rgb) {
    case 0xFF0000: return 1;
    case 0x00FF00: return 2;
    case 0x0000FF: return 3;
    case 0xFFFF00: return 4;
    case 0x00FFFF: return 5;
    case 0xFF00FF: return 6;
    case 0xFFFFFF: return 7;
    default: return 0;
  }
}

char AreaLetter(int area) { return static_cast<char>('A' + area - 1); }

// A value outside the range becomes 0, not the nearest end: with size 7, both -1 and 7 give 0.
int32_t InTable(int32_t value, int32_t size) { return value >= 0 && value < size ? value : 0; }

}  // namespace

void CClickableAreas::Apply(const SceneRecord& record) {
  state_.ClickableScopeActive = record.clickScopeActive != 0;
  // An inactive scope leaves the hit map and tables as they were; only the flag changes.
  if (!state_.ClickableScopeActive) return;
  const std::string name = GetFixedText(record.hitMapName);
  if (name != hitMapName_) {
    hitMap_.Free();
    if (hitMap_.LoadPNGFile(name) != 0) LogAt(2, FormatScriptMessage(kTextHitMapUnreadable, name.c_str()), kSource, 0);
    // The name is kept even after a failed load, so applying the same name again neither retries
    // nor logs.
    hitMapName_ = name;
  }
  table_ = record.clickTable;
  // A checked record has every index inside its table; one that was not checked is held there.
  for (int k = 0; k < kClickAreaCount; ++k)
    current_[static_cast<size_t>(k)] = InTable(record.clickCurrent[static_cast<size_t>(k)], kClickEntryCount);
  scopePos_ = record.clickScopePos;
  chosen_ = InTable(record.clickChosen, kClickAreaCount);
}

void CClickableAreas::Store(SceneRecord& record) const {
  // The tables are written even for an inactive scope, though Apply reads them back only when the
  // flag is set.
  record.clickTable = table_;
  record.clickCurrent = current_;
  record.clickScopePos = scopePos_;
  record.clickChosen = chosen_;
  record.clickScopeActive = state_.ClickableScopeActive ? 1 : 0;
  if (!SetFixedText(record.hitMapName, hitMapName_))
    Log(1, FormatScriptMessage(kTextHitMapNameCut, static_cast<int>(kSceneNameSize - 1), hitMapName_.c_str()));
}

int CClickableAreas::HitMapRegion(int x, int y) const {
  if (x < 0 || y < 0 || x >= hitMap_.GetWidth() || y >= hitMap_.GetHeight()) return -1;
  const uint8_t* pixel = hitMap_.GetPixels() + (static_cast<size_t>(y) * static_cast<size_t>(hitMap_.GetWidth()) +
                                                static_cast<size_t>(x)) * 4;
  const uint8_t alpha = pixel[3];
  // Alpha 0 is accepted like 255; only partly transparent pixels belong to no area.
  if (alpha != 255 && alpha != 0) return 0;
  // Bytes lie in the order blue, green, red, alpha: 00 FF FF FF gives 0xFFFF00, area 4.
  return AreaOfColor(static_cast<uint32_t>(pixel[2]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[0]);
}

void CClickableAreas::Frame() {
  const int area = HitMapRegion(state_.Cursor.x, state_.Cursor.y);
  MovePointerByKeys();
  if (area < 1) return;
  if (!state_.ClickableScopeActive || !host_.IsChoiceDecide(true)) return;
  const int32_t entry = current_[static_cast<size_t>(area - 1)];
  const char letter = AreaLetter(area);
  // The search starts at the scope's position, not where the reader last stopped. Area 3 at entry
  // 2 looks for "C2[".
  reader_.SetPos(scopePos_);
  const std::string label = FormatScriptMessage("%c%d[", letter, entry);
  if (SeekToken(reader_, label)) {
    LogAt(0, FormatScriptMessage(kTextAreaExecute, letter, entry), kSource, 0);
    // Stored before the block runs, because CloseArea has no other way to know which area to
    // advance.
    chosen_ = area - 1;
    state_.ScriptState = ScriptStates::Interpreter;
  } else {
    LogAt(2, FormatScriptMessage(kTextAreaLabelMissing, letter, entry, scopePos_), kSource, 0);
  }
}

void CClickableAreas::MovePointerByKeys() {
  if (!state_.CursorInside && g_App.windowActive) return;
  platform::Point p = state_.Cursor;
  // The step grows with the frame time, so speed depends less on the frame rate: 16 gives 2, and
  // anything under 10 gives 1.
  const int step = 1 + state_.FrameTime / 10;
  bool held = false;
  if (g_Input.IsKeyDown(kKeyLeft)) {
    held = true;
    // The margin is tested before the step, so the pointer can pass it slightly: from 11 a step of
    // 2 reaches 9.
    if (p.x > kPointerMargin) p.x -= step;
  }
  if (g_Input.IsKeyDown(kKeyRight)) {
    held = true;
    if (p.x < kScreenWidth - kPointerMargin) p.x += step;
  }
  if (g_Input.IsKeyDown(kKeyUp)) {
    held = true;
    if (p.y > kPointerMargin) p.y -= step;
  }
  if (g_Input.IsKeyDown(kKeyDown)) {
    held = true;
    if (p.y < kScreenHeight - kPointerMargin) p.y += step;
  }
  if (held) platform::SetCursorPos(platform::ClientToScreen(g_App.window, p));
}

void CClickableAreas::CloseArea() {
  // Set first, so the early return below also goes back to the areas.
  state_.ScriptState = ScriptStates::Clickable;
  const int k = InTable(chosen_, kClickAreaCount);
  int32_t& current = current_[static_cast<size_t>(k)];
  const int32_t next = current + 1;
  // The last entry has no next one: the area stays on it.
  if (next >= kClickEntryCount) return;
  const ClickEntry& entry = table_[static_cast<size_t>(k)][static_cast<size_t>(next)];
  // The next entry decides the move. From entry 1, a jump in entry 2 with value 0 goes to entry 0;
  // without a jump, a value of 0 or more goes to entry 2, and a negative one leaves the area on
  // entry 1.
  if (entry.jump != 0) {
    if (entry.value >= 0 && entry.value < kClickEntryCount) {
      current = entry.value;
    } else {
      LogAt(2, FormatScriptMessage(kTextAreaEntryOutside, AreaLetter(k + 1), next, entry.value),
            reader_.GetFileName(), reader_.m_CurrentLine);
    }
  } else if (entry.value >= 0) {
    current = next;
  }
}
