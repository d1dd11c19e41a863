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

  int32_t Phase() const;
  int32_t Selection() const;
  float ItemX(int item) const;

 private:
  int FirstItem() const;
  void Act();

  // Phase, selection, item positions and the wait cursor's memory are the engine's, so that
  // script play and the saved scene see the same menu.
  CADV& owner_;
};
