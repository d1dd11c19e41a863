/*
 * Compares the number of live textures before, during and after visits to the galleries, to catch
 * atlases that are not released. A visit starts at the title, whose flip switches the mode, and
 * ends with a right press handled by the gallery's own logic. The expected counts are exact, so a
 * change in the atlases a gallery makes has to be carried into the numbers here.
 */
#include "adv/galleries/GalleryScreenFixture.h"
#include "adv/screens/Title.h"

namespace {

using gallery_test::GalleryTest;

// The name becomes the end of the test's name, so it has to be unique and hold only letters,
// digits or underscores.
struct GalleryEntry {
  const char* name;
  TitleStep step;
  FrameMode mode;
  uint32_t keptAfterFirst;  // atlases made once and kept
  uint32_t perEntry;        // atlases made at each entry
};

class GalleryTexturesTest : public GalleryTest, public testing::WithParamInterface<GalleryEntry> {
 protected:
  // Title_Flip makes the change of mode from the step set here. A failed ASSERT returns from this
  // helper only, and the calling test goes on.
  void Enter(const GalleryEntry& g) {
    adv_.State().TitleState = static_cast<int32_t>(g.step);
    Poll();
    adv_.Title_Flip();
    ASSERT_EQ(adv_.State().Mode, g.mode);
  }
  void Leave() { Step([&] { GalleryProc(); }, {10, 10}, false, true); }
};

// The CG gallery's thumbnail atlases stay from its first entry; every other atlas made at an
// entry is gone once the gallery is left, however often it is entered.
TEST_P(GalleryTexturesTest, EnteringAndLeavingManyTimesKeepsTheTextureCount) {
  const GalleryEntry& g = GetParam();
  StartGalleries({{"a,b", "c"}, {"3,2"}, {"One,one.ogg"}});
  // Taken once the title is up and before any gallery is entered, so the title's own textures are
  // part of the base.
  const uint32_t base = platform::LiveTextureCount();
  for (int i = 0; i < 12; ++i) {
    Enter(g);
    // For the CG gallery this is base + 18 on each entry and base + 10 after leaving. The kept
    // atlases are made by the first entry, so they count from the first pass on.
    EXPECT_EQ(platform::LiveTextureCount(), base + g.keptAfterFirst + g.perEntry) << "entry " << i;
    Draw([&] { GalleryFlip(); });
    Leave();
    ASSERT_EQ(adv_.State().Mode, FrameMode::Title) << "entry " << i;
    EXPECT_EQ(platform::LiveTextureCount(), base + g.keptAfterFirst) << "entry " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Galleries, GalleryTexturesTest,
                         testing::Values(GalleryEntry{"Cg", TitleStep::CgGallery, FrameMode::CgGallery, 10, 8},
                                         GalleryEntry{"Memories", TitleStep::MemoriesGallery,
                                                      FrameMode::MemoriesGallery, 0, 15},
                                         GalleryEntry{"Sound", TitleStep::SoundGallery, FrameMode::SoundGallery, 0, 8},
                                         GalleryEntry{"Movie", TitleStep::MovieGallery, FrameMode::MovieGallery, 0, 0}),
                         [](const testing::TestParamInfo<GalleryEntry>& info) { return info.param.name; });

// A replay and its return make the entry's atlases again without keeping the earlier ones.
TEST_F(GalleryTest, ReplaysKeepTheTextureCount) {
  StartGalleries({{"a,b", "c"}, {"3,2"}, {}});
  // Picture 0 opens group 0 and flag 0 opens memory 1, so a click on cell 0 starts a replay in
  // both galleries.
  g_UnlockData.pictureSeen[0] = 1;
  g_UnlockData.memoryUnlocked[0] = 1;
  const uint32_t base = platform::LiveTextureCount();
  AdvState& state = adv_.State();
  // The order matters: the 10 kept in the memories row are the CG gallery's thumbnail atlases from
  // the pass before, as the memories gallery keeps none.
  const struct {
    TitleStep step;
    FrameMode mode;
    uint32_t kept;
  } galleries[] = {{TitleStep::CgGallery, FrameMode::CgGallery, 10},
                   {TitleStep::MemoriesGallery, FrameMode::MemoriesGallery, 10}};
  for (const auto& g : galleries) {
    state.TitleState = static_cast<int32_t>(g.step);
    Poll();
    adv_.Title_Flip();
    for (int i = 0; i < 5; ++i) {
      Step([&] { GalleryProc(); }, CellPoint(0), true);
      ASSERT_EQ(state.Mode, FrameMode::ScriptPlay);
      // The entry's own atlases are already gone while the script plays; only the 10 kept ones
      // remain.
      EXPECT_EQ(platform::LiveTextureCount(), base + 10);
      RunScriptPlay();
      ASSERT_EQ(state.Mode, g.mode);
    }
    Step([&] { GalleryProc(); }, {10, 10}, false, true);
    EXPECT_EQ(state.Mode, FrameMode::Title);
    EXPECT_EQ(platform::LiveTextureCount(), base + g.kept);
  }
}

}  // namespace
