/*
 * Stores message pages in a fixed array and shows them through the game's own text box. While the
 * story runs, Snapshot and then Push fill the slot that Count() names; the count is raised outside
 * this class. Open saves the text box and switches the mode, and Flip then runs each frame until
 * Leave restores both or JumpBack loads a snapshot. cursor_ is the entry shown, hover_ the control
 * that a decision acts on.
 */
#include "adv/screens/Backlog.h"

#include <algorithm>

#include "adv/Adv.h"
#include "framework/RectOverlap.h"
#include "framework/Texture.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "framework/app/SoundChannels.h"

namespace {

constexpr int kKeyNumpad3 = 0x51;
constexpr int kKeyNumpad9 = 0x49;
constexpr int kKeyPageUp = 0xC9;
constexpr int kKeyPageDown = 0xD1;
constexpr int kLeftMouse = 0;

constexpr uint16_t kHistoryTextColor = 0xFFF0;
constexpr uint32_t kLitColor = 0xFFB060;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr float kButtonSpeed = 0.896f;  // pixels a ms while sliding in
constexpr float kJumpStartX = 800;
constexpr float kCloseStartX = 1056;
constexpr float kJumpX = 576;
constexpr float kCloseX = 704;
constexpr float kButtonY = 572;
constexpr float kJumpWidth = 128;
constexpr float kCloseWidth = 64;
constexpr float kButtonHeight = 16;
constexpr int kButtonsTop = 556;
constexpr int kButtonsBottom = 604;
constexpr int kCloseRight = 768;

constexpr float kBarX = 760;
constexpr float kBarSide = 16;
constexpr float kUpArrowY = 446;
constexpr float kDownArrowY = 533;
constexpr float kTrackY = 464;
constexpr float kTrackHeight = 67;
constexpr int kTrackAlpha = 64;
constexpr float kKnobTop = 462;
constexpr float kKnobTravel = 55;
// The drag area and how it maps to entries.
constexpr int kDragTop = 464;
constexpr int kDragBottom = 531;
constexpr int kDragOrigin = 468;
constexpr int kDragSpan = 63;
constexpr int kPointerSide = 8;

constexpr platform::Rect kUpArrowRect{760, 446, 776, 462};
constexpr platform::Rect kDownArrowRect{760, 533, 776, 549};

// Pixel positions become texture coordinates by dividing by the 256-pixel side: left 224 gives
// 0.875 to 0.9375.
void Cut(CSprite& sprite, CTexture& texture, int left, int top) {
  constexpr float s = 256;
  sprite.Setup(0, 0, kBarSide, kBarSide, left / s, top / s, (left + kBarSide) / s, (top + kBarSide) / s, &texture);
}

}  // namespace

void CBacklog::Init(CTexture& systemTexture) {
  Cut(arrow_, systemTexture, 224, 192);
  Cut(knob_, systemTexture, 240, 192);
  for (BacklogEntry& e : entries_) {
    e.name[0] = '\0';
    e.nameShown = 0;
  }
  Clear();
}

// Names and snapshots keep their old contents; each is overwritten when its slot is filled again.
void CBacklog::Clear() {
  Count() = 0;
  for (BacklogEntry& e : entries_)
    for (FixedText<kBacklogLineSize>& line : e.lines) line[0] = '\0';
}

// A reference into the engine's state, so an assignment through it changes BacklogCount itself.
int32_t& CBacklog::Count() { return engine_.State().BacklogCount; }

// Must run before Push(-1) for the same page. At a count of 50 both shift their own array and use
// slot 49, but only Push lowers the count; called after it, this would see 49, skip the shift and
// leave snapshots and entries out of step.
void CBacklog::Snapshot(const SceneRecord& scene) {
  int32_t at = Count();
  if (at < 0) return;
  std::array<SceneRecord, kBacklogEntries>& snapshots = *snapshots_;
  if (at >= kBacklogEntries) {
    std::copy(snapshots.begin() + 1, snapshots.end(), snapshots.begin());
    at = kBacklogEntries - 1;
  }
  snapshots[static_cast<size_t>(at)] = scene;
}

void CBacklog::Push(int line, const std::string& text) {
  int32_t& count = Count();
  if (line == -1) {
    if (count >= kBacklogEntries) {
      std::copy(entries_.begin() + 1, entries_.end(), entries_.begin());
      // After the shift the last slot still holds a copy of the page now at 48; without the fill,
      // a new page with fewer lines would show that page's remaining lines.
      for (FixedText<kBacklogLineSize>& l : entries_.back().lines) l.fill('\0');
      count = kBacklogEntries - 1;
    }
    if (count < 0) return;
    BacklogEntry& e = entries_[static_cast<size_t>(count)];
    e.nameShown = engine_.TextBox().IsNameVisible() ? 1 : 0;
    SetFixedText(e.name, text);
    return;
  }
  if (line < 0 || line >= kTextBoxLines || count < 0 || count >= kBacklogEntries) return;
  SetFixedText(entries_[static_cast<size_t>(count)].lines[static_cast<size_t>(line)],
               text.size() > kBacklogLineText ? std::string(kTextBoxLineOverflow) : text);
}

void CBacklog::Show(int entry) {
  CTEXTBOX& box = engine_.TextBox();
  const BacklogEntry& e = entries_[static_cast<size_t>(entry)];
  box.Advance(-1);
  box.SetNameVisible(e.nameShown != 0);
  box.SetName(GetFixedText(e.name));
  for (int i = 0; i < kTextBoxLines; ++i) box.SetLine(i, GetFixedText(e.lines[static_cast<size_t>(i)]));
  while (box.Advance(1) != 1) {
  }
}

// The rollback mark of the shown page's snapshot decides; drawing, hovering and deciding all ask
// here, so a page without it can be read but not jumped to.
bool CBacklog::JumpAllowed() const { return SnapshotOf(cursor_).rollback != 0; }

void CBacklog::Open() {
  AdvState& s = engine_.State();
  CTEXTBOX& box = engine_.TextBox();
  // Has to precede Show, which overwrites the name and lines that Leave later brings back.
  box.SaveState();
  box.Advance(-1);
  // The newest entry, Count() - 1, is the page still on screen, so the history starts one before
  // it: with 5 entries, at index 3. Counts of 0 and 1 give index 0.
  cursor_ = std::clamp(Count() - 2, 0, kBacklogEntries - 1);
  box.SetColor(kHistoryTextColor);
  Show(cursor_);
  box.ShowWaitCursor(false);
  box.Draw(s.FrameTime);
  s.BacklogReturnMode = s.Mode;
  s.Mode = FrameMode::History;
  phase_ = 1;
  jumpX_ = kJumpStartX;
  closeX_ = kCloseStartX;
  hover_ = BacklogHover::Close;
}

void CBacklog::Flip() {
  AdvState& s = engine_.State();
  CAdvInterface& ui = engine_.Interface();
  platform::Device* device = engine_.Device();
  engine_.DrawScene();
  engine_.DrawCharacters();

  // Both buttons move by the same distance, but Jump has 224 pixels to go and Close 352. Jump
  // therefore stops after about 250 ms and Close after about 393 ms, and only Close's arrival ends
  // the phase. Until then TakeHover is not called, so neither button can be pointed at.
  if (phase_ == 1) {
    const float moved = static_cast<float>(s.FrameTime) * kButtonSpeed;
    jumpX_ = std::max(jumpX_ - moved, kJumpX);
    closeX_ -= moved;
    if (closeX_ < kCloseX) {
      closeX_ = kCloseX;
      phase_ = 0;
    }
  }
  const bool dialog = s.ConfirmDialogOpen || s.ResetDialogOpen;
  bool hovering = false;
  if (phase_ == 0) {
    jumpX_ = kJumpX;
    closeX_ = kCloseX;
    if (!dialog) hovering = TakeHover();
  }
  if (JumpAllowed()) {
    (hover_ == BacklogHover::Jump ? ui.historyJump.lit : ui.historyJump.normal)
        .Draw(device, jumpX_, kButtonY, kJumpWidth, kButtonHeight);
  }
  (hover_ == BacklogHover::Close ? ui.historyClose.lit : ui.historyClose.normal)
      .Draw(device, closeX_, kButtonY, kCloseWidth, kButtonHeight);

  bool knobLit = false;
  if (!dialog) {
    bool decide = false;
    if (hovering) {
      decide = engine_.IsDecideInput(DecideKind::Decide, &kAnyClickOnly);
    } else {
      // Tried only when no button or arrow was hit, since it would replace hover_ with the scroll
      // bar.
      knobLit = DragKnob();
    }
    // The call stands left of the || so that the button is read even when a click has already
    // decided. It needs no hit and acts on the hover_ kept from earlier frames.
    decide = engine_.IsDecideInput(DecideKind::Decide, &kButtonOnly) || decide;

    // Every key is read, so that none stays pressed for a later frame.
    const int wheel = g_Input.GetWheel();
    const bool pageUpKey = g_Input.IsKeyPressed(kKeyPageUp);
    const bool numpad9 = g_Input.IsKeyPressed(kKeyNumpad9);
    const bool pageDownKey = g_Input.IsKeyPressed(kKeyPageDown);
    const bool numpad3 = g_Input.IsKeyPressed(kKeyNumpad3);
    if (pageUpKey || numpad9 || wheel > 0) PageBack();
    // Paging on from the newest page leaves the screen. Leave draws the restored text box itself,
    // hence the return before Draw.
    if ((pageDownKey || numpad3 || wheel < 0) && !PageOn()) {
      Leave();
      return;
    }
    if (decide) {
      Decide();
      // Decide may have left the screen or jumped back; the history must not be drawn over the new
      // mode.
      if (s.Mode != FrameMode::History) return;
    }
    const bool escape = g_Input.IsKeyPressed(kKeyEscape);
    if (escape || engine_.IsDecideInput(DecideKind::Cancel)) {
      Leave();
      return;
    }
  }
  Draw(knobLit);
}

// The left and right buttons move hover_ without counting as a hit, so a mouse click elsewhere
// does not trigger what they chose. The two buttons test the pointer's exact point, the arrows an
// 8 x 8 square from it.
bool CBacklog::TakeHover() {
  if (g_App.IsTriggered(kButtonLeft, 0)) hover_ = BacklogHover::Jump;
  if (g_App.IsTriggered(kButtonRight, 0)) hover_ = BacklogHover::Close;
  const platform::Point& p = engine_.State().Cursor;
  bool hit = false;
  if (kButtonsTop < p.y && p.y < kButtonsBottom) {
    if (kJumpX < p.x && p.x < kCloseX && JumpAllowed()) {
      hover_ = BacklogHover::Jump;
      hit = true;
    }
    if (kCloseX < p.x && p.x < kCloseRight) {
      hover_ = BacklogHover::Close;
      hit = true;
    }
  }
  const platform::Rect pointer{p.x, p.y, p.x + kPointerSide, p.y + kPointerSide};
  if (IsRectOverlap(pointer, kUpArrowRect)) {
    hover_ = BacklogHover::UpArrow;
    hit = true;
  }
  if (IsRectOverlap(pointer, kDownArrowRect)) {
    hover_ = BacklogHover::DownArrow;
    hit = true;
  }
  return hit;
}

// Each page gets an equal slice of the track. With 10 pages the step is 63 / 9 = 7, and a pointer
// at y 500 gives (32 - 3.5) / 7 = 4.07, so entry 4. Even 50 pages leave a step of 1, so the
// division holds. Two pages or fewer have nothing to scroll.
bool CBacklog::DragKnob() {
  const int32_t count = Count();
  const platform::Point& p = engine_.State().Cursor;
  const bool onBar = kBarX < p.x && p.x < kBarX + kBarSide && kDragTop < p.y && p.y < kDragBottom;
  if (count <= 2 || !onBar) return false;
  hover_ = BacklogHover::ScrollBar;
  if (g_Input.IsMouseDown(kLeftMouse)) {
    const int step = kDragSpan / (count - 1);
    const float at = (static_cast<float>(p.y - kDragOrigin) - static_cast<float>(step) / 2) / static_cast<float>(step);
    const int position = std::clamp(static_cast<int>(at), 0, count - 2);
    if (position != cursor_) {
      cursor_ = position;
      Show(cursor_);
    }
  }
  return true;
}

void CBacklog::PageBack() {
  cursor_ = std::max(cursor_ - 1, 0);
  Show(cursor_);
}

bool CBacklog::PageOn() {
  if (cursor_ >= Count() - 2) return false;
  ++cursor_;
  Show(cursor_);
  return true;
}

void CBacklog::Decide() {
  switch (hover_) {
    case BacklogHover::Jump:
      if (JumpAllowed()) JumpBack();
      break;
    case BacklogHover::Close:
      Leave();
      break;
    case BacklogHover::UpArrow:
      PageBack();
      break;
    case BacklogHover::DownArrow:
      // The result is dropped: at the newest page the arrow does nothing, whereas the page-down
      // key leaves.
      PageOn();
      break;
    case BacklogHover::ScrollBar:
    case BacklogHover::None:
      break;
  }
}

// Unlike Leave, this does not restore the saved text box, because the story goes on from the
// snapshot. Auto and skip mode are switched off after the restore, so they end up off whatever it
// sets.
void CBacklog::JumpBack() {
  AdvState& s = engine_.State();
  g_Bgm.FadeOut(0);
  for (int i = 0; i < kScriptSoundCount; ++i) {
    if (g_ScriptSe[i].IsPlaying()) g_ScriptSe[i].FadeOut(0);
    g_Voice[i].FadeOut(2);
  }
  engine_.RestoreSnapshot(cursor_);
  s.AutoMode = false;
  s.SkipMode = false;
  s.Mode = FrameMode::ScriptPlay;
}

void CBacklog::Leave() {
  AdvState& s = engine_.State();
  engine_.TextBox().RestoreState();
  s.Mode = s.BacklogReturnMode;
  engine_.TextBox().Draw(s.FrameTime);
}

void CBacklog::Draw(bool knobLit) {
  const AdvState& s = engine_.State();
  platform::Device* device = engine_.Device();
  CSprite& black = engine_.Interface().black;
  engine_.TextBox().Draw(s.FrameTime);
  black.SetAlpha(kTrackAlpha);
  black.Draw(device, kBarX, kTrackY, kBarSide, kTrackHeight);
  // The black sprite belongs to the shared interface, so its full alpha is put back for other
  // users.
  black.SetAlpha(255);
  arrow_.SetColor(hover_ == BacklogHover::UpArrow ? kLitColor : kWhite);
  arrow_.Draw(device, kBarX, kUpArrowY, kBarSide, kBarSide);
  arrow_.SetColor(hover_ == BacklogHover::DownArrow ? kLitColor : kWhite);
  arrow_.DrawRotated(device, kBarX, kDownArrowY, kBarSide, kBarSide, 180);
  const int32_t count = s.BacklogCount;
  if (count > 2) {
    knob_.SetColor(knobLit ? kLitColor : kWhite);
    // cursor_ runs from 0 to count - 2, which maps to the whole travel: with 12 pages, entry 5
    // gives 462 + 5 / 10 * 55 = 489.5. The test above keeps the divisor from being zero.
    const float y = kKnobTop + static_cast<float>(cursor_) / static_cast<float>(count - 2) * kKnobTravel;
    knob_.Draw(device, kBarX, y, kBarSide, kBarSide);
  }
}
