#include "adv/screens/Title.h"

#include "ScreenFixture.h"

namespace {

using screen_test::ScreenTest;

constexpr uint32_t kDark = 0x333333;
constexpr uint32_t kLit = 0xFFFFFF;
constexpr uint32_t kPlain = 0xCCCC55;

int EntryY(int entry) { return 224 + 36 * entry + 20; }

class TitleTest : public ScreenTest {
 protected:
  std::vector<uint32_t> Entries() {
    return Draw([&] { adv_.Title_Flip(); });
  }
  void ExpectColours(const std::vector<uint32_t>& p, int lit, const char* when) {
    for (int e = 0; e < 7; ++e) {
      const uint32_t expected = e >= 1 && e <= 4 ? kDark : e == lit ? kLit : kPlain;
      EXPECT_EQ(At(p, 33, EntryY(e)), expected) << when << " entry " << e;
      EXPECT_EQ(At(p, 287, EntryY(e) - 20), expected) << when << " entry " << e;
    }
    EXPECT_EQ(At(p, 289, EntryY(0)), 0u) << when;
  }
};

// Without an opening the first frame is the menu; a dark entry takes no hover, a lit one does,
// and the decide button acts on the last entry hovered.
TEST_F(TitleTest, TheMenuShowsItsDarkEntriesAndTheDecideButtonActsOnTheLastHovered) {
  Start("5 key SPACE down\n6 key SPACE up\n");
  g_App.Tick();
  AdvState& state = adv_.State();
  EXPECT_EQ(state.Mode, FrameMode::Title);
  EXPECT_EQ(state.TitleState, static_cast<int32_t>(TitleStep::Menu));

  Poll({100, EntryY(2)});
  ExpectColours(Entries(), 0, "pointer on a dark entry");
  EXPECT_EQ(adv_.Title().Selection(), 0);
  Poll({100, EntryY(6)});
  ExpectColours(Entries(), 6, "pointer on quit");
  Poll();
  ExpectColours(Entries(), 6, "pointer gone");
  EXPECT_FALSE(state.ConfirmDialogOpen);
  Poll();  // frame 5: the decide button
  adv_.Title_Flip();
  EXPECT_TRUE(state.ConfirmDialogOpen);
  EXPECT_EQ(state.ConfirmKind, 0);
  EXPECT_EQ(adv_.Confirm().Selection(), ConfirmChoice::No);
  EXPECT_EQ(state.Mode, FrameMode::Title);
}

// 0.512 a millisecond at 16 ms a frame: 253.95 after 31 frames, 262.14 after 32.
TEST_F(TitleTest, DecideStartsTheStoryOnTheFirstFrameWhoseFadeExceeds256) {
  Start("2 key RETURN down\n3 key RETURN up\n");
  g_App.Tick();
  AdvState& state = adv_.State();
  int frames = 0;
  for (int f = 0; f < 40 && state.Mode == FrameMode::Title; ++f) {
    Poll();
    adv_.Title_Flip();
    ++frames;
  }
  EXPECT_EQ(frames, 32);
  EXPECT_EQ(state.Mode, FrameMode::ScriptPlay);
  EXPECT_EQ(adv_.ScriptReader().GetFileName(), "SCP\\startup.scp");
  EXPECT_EQ(state.ScriptState, 0);
  EXPECT_TRUE(state.WindowClosedByScript);
  EXPECT_FALSE(state.SystemMenuOpen);
  EXPECT_FALSE(state.SaveItemsEnabled);
  EXPECT_TRUE(state.RollbackEnabled);
  EXPECT_EQ(state.ScriptReturnMode, FrameMode::Title);
}

TEST_F(TitleTest, StateOverride99GoesStraightToScriptPlay) {
  setenv("VELUNE_TITLE_STATE", "99", 1);
  Start("");
  g_App.Tick();
  EXPECT_EQ(adv_.State().Mode, FrameMode::ScriptPlay);
  EXPECT_EQ(adv_.State().TitleState, 99);
}

// Scenario 4 is the script special05; its story offers the save items and leaves the rollback
// switch as it was.
TEST_F(TitleTest, StateOverride23FadesIntoTheSpecialScenario) {
  setenv("VELUNE_TITLE_STATE", "23,4", 1);
  Start("");
  g_App.Tick();
  AdvState& state = adv_.State();
  EXPECT_EQ(state.TitleState, static_cast<int32_t>(TitleStep::SpecialScenario));
  EXPECT_EQ(adv_.Title().SpecialScenarioNo(), 4);
  state.RollbackEnabled = false;
  for (int f = 0; f < 40 && state.Mode == FrameMode::Title; ++f) {
    Poll();
    adv_.Title_Flip();
  }
  EXPECT_EQ(state.Mode, FrameMode::ScriptPlay);
  EXPECT_EQ(adv_.ScriptReader().GetFileName(), "SCP\\special05.scp");
  EXPECT_TRUE(state.SaveItemsEnabled);
  EXPECT_FALSE(state.RollbackEnabled);
}

// The override is taken once: a later return to the title shows the menu.
TEST_F(TitleTest, StateOverrideGalleryLeavesTheTitleAtItsMusicStep) {
  setenv("VELUNE_TITLE_STATE", "30", 1);
  Start("4 key X down\n5 key X up\n");
  g_App.Tick();
  AdvState& state = adv_.State();
  EXPECT_EQ(state.Mode, FrameMode::CgGallery);
  EXPECT_EQ(state.TitleState, static_cast<int32_t>(TitleStep::Music));
  g_App.Tick();
  EXPECT_EQ(state.Mode, FrameMode::CgGallery);
  for (int f = 0; f < 8 && state.Mode == FrameMode::CgGallery; ++f) g_App.Tick();  // the cancel button leaves it
  EXPECT_EQ(state.Mode, FrameMode::Title);
  g_App.Tick();
  EXPECT_EQ(state.Mode, FrameMode::Title);
  EXPECT_EQ(state.TitleState, static_cast<int32_t>(TitleStep::Menu));
}

}  // namespace
