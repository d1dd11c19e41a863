/*
 * Runs a menu of one to four boxes over the shared entries. Enter stores the count and switches
 * the script state; Frame then handles hover, drawing, keys and the decision in that order. Leave
 * passes the cursor's target to TakeChoiceTarget, which returns the state to the interpreter.
 */
#include "adv/ScriptStates.h"
#include "adv/play/ChoiceMenu.h"

#include <algorithm>

#include "adv/play/ChoiceTarget.h"
#include "framework/app/GameApp.h"

namespace {

constexpr uint32_t kCursorFill = 0x0040A0;
constexpr uint32_t kCursorBorder = 0xFFFFFF;
constexpr uint32_t kOtherFill = 0x000000;
constexpr uint32_t kOtherBorder = 0x0040A0;
constexpr int kCursorAlpha = 255;
constexpr int kOtherAlpha = 160;

}  // namespace

int CChoiceMenu::BoxOffset(int count, int i) {
  static constexpr int kOffsets[kChoiceEntryCount][kChoiceEntryCount] = {
      {90}, {60, 120}, {30, 90, 150}, {0, 60, 120, 180}};
  // Both arguments are held inside the table: count 3 with i 2 gives 150, and i 7 gives the same
  // last box.
  const int n = std::clamp(count, 1, kChoiceEntryCount);
  return kOffsets[n - 1][std::clamp(i, 0, n - 1)];
}

bool CChoiceMenu::Enter(int count) {
  if (count < 1) return false;
  entries_.count = std::min(count, kChoiceEntryCount);
  entries_.cursor = 0;
  state_.ScriptState = ScriptStates::Choice;
  return true;
}

void CChoiceMenu::Frame() {
  if (state_.SystemMenuOpen) return;
  // A count that no command gives (a menu entered without entries) leaves at once.
  const int n = entries_.count;
  if (n < 1 || n > kChoiceEntryCount) {
    state_.ScriptState = ScriptStates::Interpreter;
    return;
  }
  entries_.cursor = std::clamp(entries_.cursor, 0, n - 1);

  bool hovered = false;
  const platform::Point& p = state_.Cursor;
  // While the confirm dialog is open the boxes are still drawn, but neither the pointer nor the
  // keys reach them.
  if (!state_.ConfirmDialogOpen && p.x > kChoiceBoxX && p.x < kChoiceBoxX + kChoiceBoxWidth) {
    for (int i = 0; i < n; ++i) {
      const int top = kChoiceBoxY + BoxOffset(n, i);
      if (p.y > top && p.y < top + kChoiceBoxHeight) {
        // A pointer resting on a box sets the cursor again in each frame, so it overrides an
        // earlier move by key.
        entries_.cursor = i;
        hovered = true;
      }
    }
  }

  for (int i = 0; i < n; ++i) {
    const bool lit = i == entries_.cursor;
    const int top = kChoiceBoxY + BoxOffset(n, i);
    host_.DrawFrame2(kChoiceBoxX, static_cast<float>(top), kChoiceBoxWidth, kChoiceBoxHeight,
                     lit ? kCursorFill : kOtherFill, lit ? kCursorBorder : kOtherBorder);
    CGlyphText& caption = entries_.captions[static_cast<size_t>(i)];
    caption.SetPos(kChoiceBoxX + (kChoiceBoxWidth - caption.GetWidth()) / 2, top);
    caption.SetAlpha(lit ? kCursorAlpha : kOtherAlpha);
    caption.SetColor(0xFFFFFF);
    caption.Draw();
  }

  if (state_.ConfirmDialogOpen) return;
  // Keys are read after drawing, so a move shows in the next frame, yet a decide in this same
  // frame already takes the new entry. The cursor wraps at both ends.
  if (g_App.IsTriggered(kButtonUp, 0)) entries_.cursor = entries_.cursor == 0 ? n - 1 : entries_.cursor - 1;
  if (g_App.IsTriggered(kButtonDown, 0)) entries_.cursor = entries_.cursor == n - 1 ? 0 : entries_.cursor + 1;
  // A click counts only over a box; the decide button works wherever the pointer is.
  if (host_.IsChoiceDecide(hovered)) Leave();
}

void CChoiceMenu::Leave() {
  TakeChoiceTarget(entries_.targets[static_cast<size_t>(entries_.cursor)], reader_, state_);
}
