#include "adv/screens/ConfirmDialog.h"

#include "ScreenFixture.h"
#include "framework/app/SoundChannels.h"
#include "framework/WindowClass.h"
#include "platform/sound/Sound.h"
#include "framework/SoundFixtures.h"

namespace {

using screen_test::ScreenTest;

constexpr platform::Point kOnYes{300, 340};
constexpr platform::Point kOnNo{450, 340};

class ConfirmDialogTest : public ScreenTest {
 protected:
  void TearDown() override {
    g_Bgm.Stop();
    AttachSoundChannels(nullptr, {});
    sound_.reset();
    ScreenTest::TearDown();
  }
  void Step(platform::Point cursor, bool left = false) {
    Poll(cursor, left);
    adv_.Confirm_Proc();
  }
  // Two short tunes as loose files, and the channels on a clocked device.
  void WithMusic() {
    for (const char* name : {"title", "other"}) {
      const std::string wav = dir_ / (std::string(name) + ".wav");
      ASSERT_TRUE(sound_fixtures::WriteFile(wav, sound_fixtures::Riff({{"fmt ", sound_fixtures::Fmt(1, 2, 44100, 16)},
                                                                      {"data", std::vector<uint8_t>(44100 * 4, 0x10)}})));
      std::filesystem::create_directories(dir_.path() / "SOUND" / "BGM");
      ASSERT_TRUE(sound_fixtures::Encode(wav, (dir_.path() / "SOUND" / "BGM" / (std::string(name) + ".ogg")).string()));
    }
    sound_ = platform::SoundDevice::CreateClocked("");
    AttachSoundChannels(sound_.get(), {});
  }
  std::unique_ptr<platform::SoundDevice> sound_;
};

// The title's quit entry: NO, chosen at first, closes; YES, clicked in a frame of the engine,
// raises the quit request, which the engine hands to the application at the end of that frame.
TEST_F(ConfirmDialogTest, QuitStaysWithNoAndQuitsWithYes) {
  Start("3 key SPACE down\n4 key SPACE up\n4 mouse 300 340\n5 button left down\n6 button left up\n");
  g_App.Tick();
  AdvState& state = adv_.State();
  adv_.OpenConfirmDialog();
  EXPECT_EQ(adv_.Confirm().Selection(), ConfirmChoice::No);
  Step({100, 100}, true);  // frame 2: a click elsewhere decides nothing
  EXPECT_TRUE(state.ConfirmDialogOpen);
  Step({100, 100});  // frame 3: the decide button acts on NO
  EXPECT_FALSE(state.ConfirmDialogOpen);
  EXPECT_FALSE(state.QuitRequest);

  adv_.OpenConfirmDialog();
  g_App.Tick();  // frame 4: the pointer on YES
  EXPECT_EQ(adv_.Confirm().Selection(), ConfirmChoice::Yes);
  EXPECT_EQ(g_App.quitRequest, 0);
  g_App.Tick();  // frame 5: the click
  EXPECT_TRUE(state.QuitRequest);
  EXPECT_TRUE(state.ConfirmDialogOpen);
  EXPECT_EQ(g_App.quitRequest, 1);
}

// Holding the right button closes it without a click edge and without drawing.
TEST_F(ConfirmDialogTest, TheRightButtonHeldCloses) {
  Start("2 button right down\n");
  g_App.Tick();
  adv_.OpenConfirmDialog();
  Step(kOnNo);
  EXPECT_FALSE(adv_.State().ConfirmDialogOpen);
}

TEST_F(ConfirmDialogTest, DrawsItsFrameAndButtons) {
  Start("");
  g_App.Tick();
  adv_.OpenConfirmDialog();
  Poll(kOnYes);
  const std::vector<uint32_t> p = Draw([&] { adv_.Confirm_Proc(); });
  // YES lit: (128, 0)-(256, 32) of the third system texture; NO plain: (0, 32)-(128, 64).
  EXPECT_EQ(At(p, 256 + 10, 332 + 5), 3u * 40 << 16 | 5u << 8 | 138u);
  EXPECT_EQ(At(p, 416 + 10, 332 + 5), 3u * 40 << 16 | 37u << 8 | 10u);
  // The frame's fill: 0x666666 at alpha 192 over black, from (240, 228) to (560, 372).
  const uint32_t fill = At(p, 245, 240);
  EXPECT_NEAR(static_cast<int>(fill & 0xFF), 0x66 * 192 / 255, 1);
  EXPECT_EQ(fill, (fill & 0xFF) * 0x010101u);
  EXPECT_EQ(At(p, 230, 300), 0u);
  EXPECT_EQ(At(p, 570, 300), 0u);
}

// Back to the title from a story: the title music restarts in place of the story's.
TEST_F(ConfirmDialogTest, BackToTitleReturnsToTheTitleWithItsMusicRestarted) {
  Start("");
  WithMusic();
  g_App.Tick();
  AdvState& state = adv_.State();
  EXPECT_TRUE(g_Bgm.IsPlaying());  // the title's own, which the story's replaces
  g_Bgm.Stop();
  ASSERT_EQ(g_Bgm.Open(GetCurrentDir() + "\\SOUND\\BGM\\other.ogg"), 0);
  ASSERT_TRUE(g_Bgm.Play(true));
  state.Mode = FrameMode::ScriptPlay;
  state.ConfirmKind = kConfirmTitle;
  adv_.OpenConfirmDialog();
  Step(kOnYes, true);
  EXPECT_EQ(state.Mode, FrameMode::Title);
  EXPECT_EQ(state.TitleState, 20);
  EXPECT_FALSE(state.ConfirmDialogOpen);
  EXPECT_EQ(state.ConfirmKind, 0);
  EXPECT_FALSE(g_Bgm.IsPlaying());
  Poll();
  adv_.Title_Flip();
  EXPECT_EQ(state.TitleState, 21);
  EXPECT_TRUE(g_Bgm.IsPlaying());
  EXPECT_NE(g_Bgm.GetName().find("title.ogg"), std::string::npos) << g_Bgm.GetName();
}

}  // namespace
