/*
 * Draws the sliding menu and handles its input one frame at a time, with its working state kept in
 * the engine's AdvState. Open puts the items at their start positions and sets phase 1;
 * SystemMenu_Proc then moves them in, takes input in phase 0 and moves them out in phase -1. A
 * decision goes to Act, which changes the engine's mode, opens the confirm dialog or starts the
 * slide out. Open has to run first, since it sets the positions and remembers the wait cursor that
 * the end of the slide out restores.
 */
#include "adv/screens/SystemMenu.h"

#include <array>

#include "adv/Adv.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"

namespace {

// The starts lie 600 apart but the targets only 128, so the items come in one after another: item
// 0 has 560 pixels to go and arrives after about 109 ms, item 3 has 1976 and needs about 386 ms.
constexpr float kStartX[kSystemMenuItems] = {800, 1400, 2000, 2600};
constexpr float kTargetLeft = 240;
constexpr float kItemPitch = 128;
constexpr float kItemWidth = 128;
constexpr float kItemTop = 412;
constexpr float kItemHeight = 32;
constexpr float kOutX = 800;
constexpr float kSlideInRate = 5.12f;   // pixels per millisecond
constexpr float kSlideOutRate = 2.56f;
constexpr float kIconTurnRate = 0.36f;  // degrees per millisecond
constexpr float kIconX = 752;
constexpr float kIconY = 412;
constexpr float kIconSide = 32;
constexpr int kIconLitAlpha = 255;
constexpr int kIconPlainAlpha = 128;
constexpr int kKeyBackspace = 0x0E;

}  // namespace

CSystemMenu::CSystemMenu(CADV& owner) : owner_(owner) {}

int32_t CSystemMenu::Phase() const { return owner_.State().SystemMenuPhase; }
int32_t CSystemMenu::Selection() const { return owner_.State().SystemMenuSelection; }
float CSystemMenu::ItemX(int item) const { return owner_.State().SystemMenuItemX[static_cast<size_t>(item)]; }

// Gives 0 or 2, the index from which the menu's loops run. With 2 the first two items are neither
// moved, hit nor drawn, and the arrival counts below wait for two items instead of four.
int CSystemMenu::FirstItem() const {
  return owner_.State().SaveItemsEnabled ? static_cast<int>(SystemMenuItem::Save)
                                         : static_cast<int>(SystemMenuItem::Config);
}

void CSystemMenu::Open() {
  AdvState& state = owner_.State();
  state.SystemMenuOpen = true;
  state.SystemMenuPhase = 1;
  for (int i = 0; i < kSystemMenuItems; ++i) state.SystemMenuItemX[static_cast<size_t>(i)] = kStartX[i];
  state.SystemMenuSelection = kSystemMenuIcon;
  CTEXTBOX& textBox = owner_.TextBox();
  // Has to be read before the cursor is hidden on the next line, or the slide out would have
  // nothing to restore.
  state.WaitCursorWasShown = textBox.IsWaitCursorShown();
  textBox.ShowWaitCursor(false);
}

void CSystemMenu::SystemMenu_Proc() {
  AdvState& state = owner_.State();
  CAdvInterface& ui = owner_.Interface();
  platform::Device* device = owner_.Device();
  const float dt = static_cast<float>(state.FrameTime);
  const platform::Point& p = state.Cursor;
  const bool dialog = state.ConfirmDialogOpen;
  const int first = FirstItem();
  int32_t& phase = state.SystemMenuPhase;
  int32_t& selection = state.SystemMenuSelection;
  std::array<float, kSystemMenuItems>& itemX = state.SystemMenuItemX;
  bool hovering = false;

  if (dialog) {
    ui.menuIcon.normal.DrawRotated(device, kIconX, kIconY, kIconSide, kIconSide, state.MenuIconAngle);
  } else {
    if (p.x > kIconX && p.x < kIconX + kIconSide && p.y > kIconY && p.y < kIconY + kIconSide) {
      selection = kSystemMenuIcon;
      hovering = true;
    }
    CSprite* icon = &ui.menuIcon.normal;
    if (selection == kSystemMenuIcon) {
      float angle = state.MenuIconAngle + dt * kIconTurnRate;
      if (angle > 359) angle -= 360.0f * static_cast<float>(static_cast<int>(angle / 360));
      state.MenuIconAngle = angle;
      icon = &ui.menuIcon.lit;
      icon->SetAlpha(kIconLitAlpha);
    } else {
      icon->SetAlpha(kIconPlainAlpha);
    }
    icon->DrawRotated(device, kIconX, kIconY, kIconSide, kIconSide, state.MenuIconAngle);
  }

  if (phase == 1) {
    int arrived = 0;
    for (int i = first; i < kSystemMenuItems; ++i) {
      itemX[i] -= dt * kSlideInRate;
      const float target = kTargetLeft + kItemPitch * static_cast<float>(i);
      // An item counts as arrived only when this frame's step takes it past its target. One that
      // is already there is moved off and put back, so it is counted again until all of them
      // arrive in the same frame.
      if (itemX[i] < target) {
        itemX[i] = target;
        ++arrived;
      }
    }
    if (arrived == kSystemMenuItems - first) phase = 0;
  } else if (phase == 0 && !dialog) {
    // The icon is index 4, one past the items, so the keys run in a ring: with first at 2, right
    // goes 2, 3, 4, 2 and left goes the other way.
    if (g_Input.IsKeyPressed(kKeyLeft) && --selection < first) selection = kSystemMenuIcon;
    if (g_Input.IsKeyPressed(kKeyRight) && ++selection > kSystemMenuIcon) selection = first;
    if (p.y > kItemTop && p.y < kItemTop + kItemHeight)
      for (int i = first; i < kSystemMenuItems; ++i)
        if (p.x > itemX[i] && p.x < itemX[i] + kItemWidth) {
          selection = i;
          hovering = true;
        }
  } else if (phase == -1) {
    int out = 0;
    for (int i = first; i < kSystemMenuItems; ++i) {
      itemX[i] += dt * kSlideOutRate;
      if (itemX[i] > kOutX) {
        itemX[i] = kOutX;
        ++out;
      }
    }
    if (out == kSystemMenuItems - first) {
      state.SystemMenuOpen = false;
      if (state.WaitCursorWasShown) owner_.TextBox().ShowWaitCursor(true);
      phase = 0;
      g_Input.ClearWheel();
    }
  }

  for (int i = first; i < kSystemMenuItems; ++i) {
    CSprite& item = i == selection ? ui.systemMenu[i].lit : ui.systemMenu[i].normal;
    item.Draw(device, itemX[i], kItemTop, kItemWidth, kItemHeight);
  }

  // The slide out also ends in phase 0, so SystemMenuOpen is tested as well; without it a press in
  // that last frame would still be acted on.
  if (phase != 0 || dialog || !state.SystemMenuOpen) return;
  bool decided = false;
  if (hovering && state.CursorInside)
    decided = owner_.IsDecideInput(DecideKind::Decide, &kAnyClickOnly);
  else
    decided = owner_.IsDecideInput(DecideKind::Decide, &kButtonOnly);
  if (g_Input.IsKeyPressed(kKeyBackspace) || owner_.IsDecideInput(DecideKind::Cancel)) {
    selection = kSystemMenuIcon;
    decided = true;
  }
  if (decided) Act();
}

void CSystemMenu::Act() {
  AdvState& state = owner_.State();
  switch (static_cast<SystemMenuItem>(state.SystemMenuSelection)) {
    case SystemMenuItem::Save:
    case SystemMenuItem::Load:
      state.SaveMode = state.SystemMenuSelection == static_cast<int32_t>(SystemMenuItem::Save);
      state.SaveLoadReturnMode = FrameMode::ScriptPlay;
      state.Mode = FrameMode::SaveLoad;
      owner_.RefreshSaveSlots();
      break;
    case SystemMenuItem::Config:
      state.OptionsReturnMode = FrameMode::ScriptPlay;
      state.Mode = FrameMode::Options;
      break;
    case SystemMenuItem::Title:
      // CTitle opens the same dialog for quitting without setting a kind, and its ReturnToTitle
      // puts this back to 0.
      state.ConfirmKind = 1;
      owner_.OpenConfirmDialog();
      break;
    case SystemMenuItem::Icon:
      state.SystemMenuPhase = -1;
      state.LeftClick = state.RightClick = false;
      break;
  }
}
