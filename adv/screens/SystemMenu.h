#pragma once
// The menu that slides in over script play from the rotating menu icon: SAVE and LOAD (inside a
// special scenario only), CONFIG and TITLE, then slides out again when the icon is chosen.
#include <cstdint>

class CADV;

constexpr int kSystemMenuItems = 4;
constexpr int kSystemMenuIcon = 4;  // the selection that closes the menu
enum class SystemMenuItem : int32_t { Save = 0, Load = 1, Config = 2, Title = 3, Icon = 4 };

class CSystemMenu {
 public:
  explicit CSystemMenu(CADV& owner);

  // Opened by script play's menu button: the items start off the right edge, the wait cursor
  // is hidden until the menu has gone again.
  void Open();
  void SystemMenu_Proc();

  int32_t Phase() const { return phase_; }
  int32_t Selection() const { return selection_; }
  float ItemX(int item) const { return itemX_[item]; }

 private:
  int FirstItem() const;
  void Act();

  CADV& owner_;
  int32_t phase_ = 0;  // 1 sliding in, 0 open, -1 sliding out
  int32_t selection_ = kSystemMenuIcon;
  float itemX_[kSystemMenuItems] = {};
  bool waitCursorWasShown_ = false;
};
