#include "adv/galleries/MemoriesGallery.h"

#include "adv/galleries/GalleryScreenFixture.h"
#include "adv/screens/Title.h"

namespace {

using gallery_test::GalleryTest;
using gallery_test::kGalleryBackground;
using gallery_test::kLockedColour;
using gallery_test::ThumbColour;

class MemoriesGalleryTest : public GalleryTest {
 protected:
  void Enter() {
    adv_.State().TitleState = static_cast<int32_t>(TitleStep::MemoriesGallery);
    Poll();
    adv_.Title_Flip();
    ASSERT_EQ(adv_.State().Mode, FrameMode::MemoriesGallery);
  }
  std::vector<uint32_t> Frame() {
    return Draw([&] { adv_.OMOIDEMODE_Flip(); });
  }
  void Proc(platform::Point cursor = {-100, -100}, bool left = false, bool right = false) {
    Step([&] { adv_.OMOIDEMODE_Proc(); }, cursor, left, right);
  }
  // Below the third row of cells, which reaches into the tabs' row.
  bool TabShown(const std::vector<uint32_t>& p, int i) const {
    return At(p, TabPoint(i).x, 540) != kGalleryBackground;
  }
};

// Three memories at two a page: two tabs (3 div 2 + 1), page 1 holds the third alone.
TEST_F(MemoriesGalleryTest, LockedAndUnlockedMemoriesOnTwoPages) {
  StartGalleries({{}, {"3,2"}, {}});
  g_UnlockData.memoryUnlocked[0] = 1;
  g_UnlockData.memoryUnlocked[2] = 1;
  Enter();
  std::vector<uint32_t> p = Frame();
  EXPECT_EQ(CellPixel(p, 0), ThumbColour(100, 1));
  EXPECT_EQ(CellPixel(p, 1), kLockedColour);
  EXPECT_EQ(CellPixel(p, 2), kGalleryBackground);
  EXPECT_TRUE(TabShown(p, 0));
  EXPECT_TRUE(TabShown(p, 1));
  EXPECT_FALSE(TabShown(p, 2));

  Proc(CellPoint(1), true);  // locked: neither chosen nor replayed
  EXPECT_EQ(adv_.MemoriesGallery().SelectedCell(), 1);
  EXPECT_EQ(adv_.State().Mode, FrameMode::MemoriesGallery);
  Proc(TabPoint(1), true);
  EXPECT_EQ(adv_.MemoriesGallery().Page(), 1);
  p = Frame();
  EXPECT_EQ(CellPixel(p, 0), ThumbColour(100, 3));
  EXPECT_EQ(CellPixel(p, 1), kGalleryBackground);
}

// The decide button right after entry acts on memory 1: its replay when it is unlocked, which
// comes back to page 0 of the gallery; nothing while it is locked.
TEST_F(MemoriesGalleryTest, TheDecideButtonReplaysOnlyAnUnlockedMemory) {
  StartGalleries({{}, {"3,2"}, {}}, "2 key SPACE down\n3 key SPACE up\n6 key SPACE down\n7 key SPACE up\n");
  AdvState& state = adv_.State();
  Enter();  // frame 1
  Proc();
  Proc();   // frame 3: the button, memory 1 locked
  EXPECT_EQ(state.Mode, FrameMode::MemoriesGallery);
  g_UnlockData.memoryUnlocked[0] = 1;
  Proc();
  Proc();
  Proc();   // frame 6
  Proc();   // frame 7
  for (int f = 0; f < 4 && state.Mode == FrameMode::MemoriesGallery; ++f) Proc();
  ASSERT_EQ(state.Mode, FrameMode::ScriptPlay);
  EXPECT_EQ(adv_.ScriptReader().GetFileName(), "SCP\\OMOIDE\\01.scp");
  EXPECT_EQ(state.ScriptReturnMode, FrameMode::MemoriesGallery);
  RunScriptPlay();
  EXPECT_EQ(state.Mode, FrameMode::MemoriesGallery);
  EXPECT_EQ(state.TitleState, static_cast<int32_t>(TitleStep::Music));
  EXPECT_EQ(CellPixel(Frame(), 0), ThumbColour(100, 1));

  Proc(kBackPoint, true);
  EXPECT_EQ(state.Mode, FrameMode::Title);
  EXPECT_EQ(state.TitleState, static_cast<int32_t>(TitleStep::Music));
}

struct BadNumbers {
  const char* name;
  const char* line;
  int pageOneCells;  // cells of page 1 that show the locked picture
  bool secondTab;
};

class MemoriesNumbersTest : public MemoriesGalleryTest, public testing::WithParamInterface<BadNumbers> {};

// Past the 19 thumbnails, zero a page, more pages than the two tabs: the gallery shows what it
// holds and never more than two pages.
TEST_P(MemoriesNumbersTest, ShowsOnlyWhatTheGalleryHolds) {
  const BadNumbers& c = GetParam();
  StartGalleries({{}, {c.line}, {}});
  Enter();
  std::vector<uint32_t> p = Frame();
  EXPECT_FALSE(TabShown(p, 2));
  EXPECT_EQ(TabShown(p, 1), c.secondTab);
  Proc(TabPoint(1), true);
  Proc(TabPoint(2), true);
  p = Frame();
  for (int k = 0; k < 12; ++k)
    EXPECT_EQ(CellPixel(p, k), k < c.pageOneCells ? kLockedColour : kGalleryBackground) << "cell " << k;
  Proc(CellPoint(0), true);
  EXPECT_EQ(adv_.State().Mode, FrameMode::MemoriesGallery);
}

INSTANTIATE_TEST_SUITE_P(Memories, MemoriesNumbersTest,
                         testing::Values(BadNumbers{"TotalAboveTheThumbnails", "25,12", 7, true},
                                         BadNumbers{"ZeroAPage", "5,0", 0, false},
                                         BadNumbers{"ThreePagesOfTabs", "5,2", 2, true}),
                         [](const testing::TestParamInfo<BadNumbers>& info) { return info.param.name; });

}  // namespace
