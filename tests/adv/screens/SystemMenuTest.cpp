#include "adv/screens/SystemMenu.h"

#include "ScreenFixture.h"

namespace {

using screen_test::ScreenTest;

class SystemMenuTest : public ScreenTest {
 protected:
  // Frames of the open menu until its phase changes; the frames it took.
  int RunUntilPhaseLeaves(int32_t phase) {
    int frames = 0;
    CSystemMenu& menu = adv_.SystemMenu();
    while (frames < 100 && menu.Phase() == phase && adv_.State().SystemMenuOpen) {
      Poll();
      adv_.SystemMenu_Proc();
      ++frames;
    }
    return frames;
  }
  void Step(platform::Point cursor = {-100, -100}, bool left = false) {
    Poll(cursor, left);
    adv_.SystemMenu_Proc();
  }
};

// CONFIG and TITLE slide in at 5.12 px/ms (TITLE, 1976 px away, arrives in the 25th frame of
// 16 ms), the arrows wrap between CONFIG and the icon, Backspace slides them out at 2.56 px/ms
// (CONFIG, 304 px from the edge, is out in the 8th frame) and the wait cursor comes back.
TEST_F(SystemMenuTest, WithoutTheSaveItemsSlidesInWrapsAndSlidesOut) {
  Start("27 key LEFT down\n28 key LEFT up\n29 key LEFT down\n30 key LEFT up\n31 key LEFT down\n32 key LEFT up\n"
        "33 key RIGHT down\n34 key RIGHT up\n35 key BACK down\n36 key BACK up\n");
  g_App.Tick();  // frame 1
  AdvState& state = adv_.State();
  state.Mode = FrameMode::ScriptPlay;
  adv_.TextBox().ShowWaitCursor(true);
  adv_.OpenSystemMenu();
  CSystemMenu& menu = adv_.SystemMenu();
  EXPECT_TRUE(state.SystemMenuOpen);
  EXPECT_FALSE(adv_.TextBox().IsWaitCursorShown());
  EXPECT_EQ(menu.Selection(), kSystemMenuIcon);
  EXPECT_EQ(RunUntilPhaseLeaves(1), 25);  // frames 2 to 26
  EXPECT_EQ(menu.Phase(), 0);
  EXPECT_EQ(menu.ItemX(2), 496.0f);
  EXPECT_EQ(menu.ItemX(3), 624.0f);
  EXPECT_NEAR(state.MenuIconAngle, 25 * 16 * 0.36f, 0.01f);

  std::vector<int32_t> selections;
  for (int f = 27; f <= 34; f += 2) {
    Step();
    selections.push_back(menu.Selection());
    Step();
  }
  EXPECT_EQ(selections, (std::vector<int32_t>{3, 2, 4, 2}));
  Step();  // frame 35: Backspace
  EXPECT_EQ(menu.Phase(), -1);
  EXPECT_EQ(menu.Selection(), kSystemMenuIcon);
  EXPECT_EQ(RunUntilPhaseLeaves(-1), 8);
  EXPECT_FALSE(state.SystemMenuOpen);
  EXPECT_EQ(menu.Phase(), 0);
  EXPECT_TRUE(adv_.TextBox().IsWaitCursorShown());
}

// With the save items all four slide in; Right from the icon wraps to SAVE; the pointer picks
// an item and a click on TITLE asks the question with NO chosen.
TEST_F(SystemMenuTest, WithTheSaveItemsRightWrapsToSaveAndTitleOpensTheDialog) {
  Start("27 key RIGHT down\n28 key RIGHT up\n");
  g_App.Tick();
  AdvState& state = adv_.State();
  state.Mode = FrameMode::ScriptPlay;
  state.SaveItemsEnabled = true;
  adv_.OpenSystemMenu();
  CSystemMenu& menu = adv_.SystemMenu();
  EXPECT_EQ(menu.ItemX(0), 800.0f);
  Step();  // frame 2
  EXPECT_EQ(menu.ItemX(0), 800.0f - 16 * 5.12f);
  EXPECT_EQ(RunUntilPhaseLeaves(1), 24);  // frames 3 to 26
  for (int i = 0; i < 4; ++i) EXPECT_EQ(menu.ItemX(i), 240.0f + 128 * i) << i;
  Step();  // frame 27
  EXPECT_EQ(menu.Selection(), 0);
  Step({500, 420});
  EXPECT_EQ(menu.Selection(), 2);
  Step({630, 420}, true);
  EXPECT_TRUE(state.ConfirmDialogOpen);
  EXPECT_EQ(state.ConfirmKind, 1);
  EXPECT_EQ(adv_.Confirm().Selection(), ConfirmChoice::No);
  EXPECT_TRUE(state.SystemMenuOpen);
  Step({100, 100}, true);  // nothing while the dialog is open
  EXPECT_EQ(menu.Selection(), 3);
  EXPECT_EQ(menu.Phase(), 0);
}

}  // namespace
