#include "adv/galleries/CgGallery.h"

#include "adv/galleries/GalleryScreenFixture.h"
#include "adv/screens/Title.h"

namespace {

using gallery_test::GalleryTest;
using gallery_test::kGalleryBackground;
using gallery_test::kLockedColour;
using gallery_test::ThumbColour;

// Twelve groups "g<i>a,g<i>b": registry index 2i is a group's head, 2i + 1 its second picture.
std::vector<std::string> TwelveGroups() {
  std::vector<std::string> lines;
  for (int i = 0; i < 12; ++i) lines.push_back("g" + std::to_string(i) + "a,g" + std::to_string(i) + "b");
  return lines;
}

// Tab i shows the second system texture's texel (32i + 12, 200) at TabPoint(i), whose gradient
// is (80, 200, 32i + 12): green for the current page keeps only its green, white keeps it all.
// The hovered tab, 0 at entry, takes the third colour instead.
constexpr uint32_t kCurrentTab = 0x00C800;
uint32_t OtherTab(int i) { return 0x50C800u | static_cast<uint32_t>(32 * i + 12); }

class CgGalleryTest : public GalleryTest {
 protected:
  void Enter() {
    adv_.State().TitleState = static_cast<int32_t>(TitleStep::CgGallery);
    Poll();
    adv_.Title_Flip();
    ASSERT_EQ(adv_.State().Mode, FrameMode::CgGallery);
  }
  std::vector<uint32_t> Frame() {
    return Draw([&] { adv_.CGMODE_Flip(); });
  }
  void Proc(platform::Point cursor = {-100, -100}, bool left = false, bool right = false) {
    Step([&] { adv_.CGMODE_Proc(); }, cursor, left, right);
  }
};

// A group shows its thumbnail only when its head has been seen; its count counts every seen
// picture. Twelve groups need two tabs, and the second page shows the last two.
TEST_F(CgGalleryTest, LockedAndUnlockedGroupsOnTwoPages) {
  StartGalleries({TwelveGroups(), {}, {}});
  g_UnlockData.pictureSeen[0] = 1;   // g0a: group 0 unlocked
  g_UnlockData.pictureSeen[3] = 1;   // g1b only: group 1 stays locked
  g_UnlockData.pictureSeen[20] = 1;  // g10a
  Enter();
  const CCgGallery& cg = adv_.CgGallery();
  EXPECT_EQ(cg.SeenCount(0), 1);
  EXPECT_EQ(cg.SeenCount(1), 1);
  EXPECT_EQ(cg.SeenCount(2), 0);

  std::vector<uint32_t> p = Frame();
  EXPECT_EQ(CellPixel(p, 0), ThumbColour(0, 1));
  for (int k = 1; k < 10; ++k) EXPECT_EQ(CellPixel(p, k), kLockedColour) << "cell " << k;
  EXPECT_EQ(At(p, 5, 5), kGalleryBackground);
  EXPECT_EQ(At(p, TabPoint(1).x, TabPoint(1).y), OtherTab(1));
  EXPECT_EQ(At(p, TabPoint(2).x, TabPoint(2).y), kGalleryBackground);

  Proc(CellPoint(1), true);  // a locked cell cannot be chosen
  EXPECT_EQ(cg.SelectedCell(), 0);
  EXPECT_EQ(adv_.State().Mode, FrameMode::CgGallery);
  Proc(TabPoint(1), true);
  EXPECT_EQ(cg.Page(), 1);
  p = Frame();
  EXPECT_EQ(CellPixel(p, 0), ThumbColour(0, 11));
  EXPECT_EQ(CellPixel(p, 1), kLockedColour);
  EXPECT_EQ(CellPixel(p, 2), kGalleryBackground);
  EXPECT_EQ(At(p, TabPoint(0).x, TabPoint(0).y), OtherTab(0));
  Proc(TabPoint(0));
  EXPECT_EQ(cg.HoveredTab(), 0);
  EXPECT_EQ(At(Frame(), TabPoint(1).x, TabPoint(1).y), kCurrentTab);
}

// The replay runs the group's script as script play and comes back to page 0 of the gallery;
// leaving then finds the title at its music step, which shows the menu.
TEST_F(CgGalleryTest, AReplayReturnsToTheGalleryAndLeavingShowsTheTitleMenu) {
  StartGalleries({TwelveGroups(), {}, {}});
  g_UnlockData.pictureSeen[2] = 1;  // g1a
  Enter();
  AdvState& state = adv_.State();
  Proc(CellPoint(1), true);
  EXPECT_EQ(state.Mode, FrameMode::ScriptPlay);
  EXPECT_EQ(adv_.ScriptReader().GetFileName(), "SCP\\CG\\02.scp");
  EXPECT_EQ(state.ScriptReturnMode, FrameMode::CgGallery);
  EXPECT_FALSE(state.SaveItemsEnabled);
  EXPECT_TRUE(state.WindowClosedByScript);

  RunScriptPlay();
  EXPECT_EQ(state.Mode, FrameMode::CgGallery);
  EXPECT_EQ(state.ScriptReturnMode, FrameMode::Title);
  EXPECT_EQ(state.TitleState, static_cast<int32_t>(TitleStep::Music));
  EXPECT_EQ(adv_.CgGallery().SelectedCell(), 0);
  EXPECT_EQ(CellPixel(Frame(), 1), ThumbColour(0, 2));

  Proc({10, 10}, false, true);
  EXPECT_EQ(state.Mode, FrameMode::Title);
  Poll();
  adv_.Title_Flip();
  EXPECT_EQ(state.Mode, FrameMode::Title);
  EXPECT_EQ(state.TitleState, static_cast<int32_t>(TitleStep::Menu));
}

// The story's "#cg_quit" opens the gallery while the title still stands at its finished fade
// into the story; leaving the gallery must show the title's menu, not start the story again.
TEST_F(CgGalleryTest, CgQuitFromTheStoryLeavesToTheTitleMenu) {
  StartGalleries({TwelveGroups(), {}, {}}, "2 key RETURN down\n3 key RETURN up\n");
  AdvState& state = adv_.State();
  for (int f = 0; f < 40 && state.Mode == FrameMode::Title; ++f) {
    Poll();
    adv_.Title_Flip();
  }
  ASSERT_EQ(state.Mode, FrameMode::ScriptPlay);
  RunScriptPlay();
  ASSERT_EQ(state.Mode, FrameMode::CgGallery);
  EXPECT_EQ(state.TitleState, static_cast<int32_t>(TitleStep::Music));

  Proc(kBackPoint, true);
  EXPECT_EQ(state.Mode, FrameMode::Title);
  for (int f = 0; f < 3; ++f) {
    Poll();
    adv_.Title_Flip();
  }
  EXPECT_EQ(state.Mode, FrameMode::Title);
  EXPECT_EQ(state.TitleState, static_cast<int32_t>(TitleStep::Menu));
}

}  // namespace
