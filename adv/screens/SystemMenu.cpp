#include "adv/screens/SystemMenu.h"

#include "adv/Adv.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"

namespace {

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

int CSystemMenu::FirstItem() const {
  return owner_.State().SaveItemsEnabled ? static_cast<int>(SystemMenuItem::Save)
                                         : static_cast<int>(SystemMenuItem::Config);
}

void CSystemMenu::Open() {
  owner_.State().SystemMenuOpen = true;
  phase_ = 1;
  for (int i = 0; i < kSystemMenuItems; ++i) itemX_[i] = kStartX[i];
  selection_ = kSystemMenuIcon;
  CTEXTBOX& textBox = owner_.TextBox();
  waitCursorWasShown_ = textBox.IsWaitCursorShown();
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
  bool hovering = false;

  if (dialog) {
    ui.menuIcon.normal.DrawRotated(device, kIconX, kIconY, kIconSide, kIconSide, state.MenuIconAngle);
  } else {
    if (p.x > kIconX && p.x < kIconX + kIconSide && p.y > kIconY && p.y < kIconY + kIconSide) {
      selection_ = kSystemMenuIcon;
      hovering = true;
    }
    CSprite* icon = &ui.menuIcon.normal;
    if (selection_ == kSystemMenuIcon) {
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

  if (phase_ == 1) {
    int arrived = 0;
    for (int i = first; i < kSystemMenuItems; ++i) {
      itemX_[i] -= dt * kSlideInRate;
      const float target = kTargetLeft + kItemPitch * static_cast<float>(i);
      if (itemX_[i] < target) {
        itemX_[i] = target;
        ++arrived;
      }
    }
    if (arrived == kSystemMenuItems - first) phase_ = 0;
  } else if (phase_ == 0 && !dialog) {
    if (g_Input.IsKeyPressed(kKeyLeft) && --selection_ < first) selection_ = kSystemMenuIcon;
    if (g_Input.IsKeyPressed(kKeyRight) && ++selection_ > kSystemMenuIcon) selection_ = first;
    if (p.y > kItemTop && p.y < kItemTop + kItemHeight)
      for (int i = first; i < kSystemMenuItems; ++i)
        if (p.x > itemX_[i] && p.x < itemX_[i] + kItemWidth) {
          selection_ = i;
          hovering = true;
        }
  } else if (phase_ == -1) {
    int out = 0;
    for (int i = first; i < kSystemMenuItems; ++i) {
      itemX_[i] += dt * kSlideOutRate;
      if (itemX_[i] > kOutX) {
        itemX_[i] = kOutX;
        ++out;
      }
    }
    if (out == kSystemMenuItems - first) {
      state.SystemMenuOpen = false;
      if (waitCursorWasShown_) owner_.TextBox().ShowWaitCursor(true);
      phase_ = 0;
      g_Input.ClearWheel();
    }
  }

  for (int i = first; i < kSystemMenuItems; ++i) {
    CSprite& item = i == selection_ ? ui.systemMenu[i].lit : ui.systemMenu[i].normal;
    item.Draw(device, itemX_[i], kItemTop, kItemWidth, kItemHeight);
  }

  if (phase_ != 0 || dialog || !state.SystemMenuOpen) return;
  bool decided = false;
  if (hovering && state.CursorInside)
    decided = owner_.IsDecideInput(DecideKind::Decide, &kAnyClickOnly);
  else
    decided = owner_.IsDecideInput(DecideKind::Decide, &kButtonOnly);
  if (g_Input.IsKeyPressed(kKeyBackspace) || owner_.IsDecideInput(DecideKind::Cancel)) {
    selection_ = kSystemMenuIcon;
    decided = true;
  }
  if (decided) Act();
}

void CSystemMenu::Act() {
  AdvState& state = owner_.State();
  switch (static_cast<SystemMenuItem>(selection_)) {
    case SystemMenuItem::Save:
    case SystemMenuItem::Load:
      state.SaveMode = selection_ == static_cast<int32_t>(SystemMenuItem::Save);
      state.SaveLoadReturnMode = FrameMode::ScriptPlay;
      state.Mode = FrameMode::SaveLoad;
      owner_.RefreshSaveSlots();
      break;
    case SystemMenuItem::Config:
      state.OptionsReturnMode = FrameMode::ScriptPlay;
      state.Mode = FrameMode::Options;
      break;
    case SystemMenuItem::Title:
      state.ConfirmKind = 1;
      owner_.OpenConfirmDialog();
      break;
    case SystemMenuItem::Icon:
      phase_ = -1;
      state.LeftClick = state.RightClick = false;
      break;
  }
}
