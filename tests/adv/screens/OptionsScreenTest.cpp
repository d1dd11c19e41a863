#include "adv/screens/OptionsScreen.h"

#include <filesystem>
#include <fstream>

#include "ScreenFixture.h"
#include "framework/SoundFixtures.h"
#include "framework/app/SoundChannels.h"
#include "platform/sound/Sound.h"
#include "platform/sys/WriteFault.h"

namespace {

using screen_test::ScreenTest;

struct RowPlace {
  int x, width, step;
};
// x of the first box, box width, step between boxes; the boxes of row r lie at y = 64 (r + 1).
constexpr RowPlace kPlaces[2][8] = {
    {{376, 128, 160}, {56, 48, 80}, {216, 128, 160}, {56, 48, 80}, {376, 128, 160}, {376, 128, 160},
     {376, 128, 160}, {216, 128, 160}},
    {{56, 40, 71}, {56, 40, 71}, {56, 40, 71}, {216, 128, 160}},
};

platform::Point OnBox(int page, int row, int box) {
  const RowPlace& p = kPlaces[page][row];
  return {p.x + box * p.step + p.width / 2 - 4, 64 * (row + 1) + 4};
}
// The left end of a box's bar, above its text.
platform::Point BarOf(int page, int row, int box) {
  const RowPlace& p = kPlaces[page][row];
  return {p.x + box * p.step + 1, 64 * (row + 1) - 2};
}
constexpr platform::Point OnTab(int tab) { return {740, 100 + 128 * tab}; }
constexpr platform::Point kOnBack{750, 550};
constexpr platform::Point kOnReset{60, 570};
constexpr platform::Point kNowhere{400, 20};
constexpr platform::Point kOnYes{300, 340};
constexpr platform::Point kOnNo{450, 340};

constexpr uint32_t kCurrentBar = 0xFFB060;
constexpr uint32_t kOtherBar = 0x8F8F8F;

// The music table and the table of effects and voices; a channel's percentage is n + 1.
constexpr int kMusicN[9] = {0, 30, 36, 42, 48, 54, 60, 66, 72};
constexpr int kEffectN[9] = {0, 30, 40, 50, 60, 70, 80, 90, 98};

int32_t SettingsValue(size_t offset, int width) {
  const auto bytes = g_Settings.ToBytes();
  if (width == 1) return bytes[offset];
  return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                              static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

// Every channel of a group at one percentage.
void ExpectMusic(float v, const std::string& what) {
  for (CStreamSound* s : {&g_Bgm, &g_SpareStream, &g_GameBgm}) EXPECT_EQ(s->GetVolume(), v) << what;
}
void ExpectEffects(float v, const std::string& what) {
  for (CWaveSound& w : g_SystemSe) EXPECT_EQ(w.GetVolume(), v) << what << " system";
  for (CWaveSound& w : g_ScriptSe) EXPECT_EQ(w.GetVolume(), v) << what << " script";
  for (CWaveSound* w : {&g_SeCut, &g_SeClaim, &g_SeHit, &g_SpareSe1, &g_SpareSe2, &g_SpareSe3})
    EXPECT_EQ(w->GetVolume(), v) << what << " game";
  for (CWaveSound& w : g_GameSe) EXPECT_EQ(w.GetVolume(), v) << what << " game effects";
  for (CWaveSound& w : g_GameVoice) EXPECT_EQ(w.GetVolume(), v) << what << " game voices";
}
void ExpectVoices(float v, const std::string& what) {
  for (CStreamSound& s : g_Voice) EXPECT_EQ(s.GetVolume(), v) << what;
}

class OptionsScreenTest : public ScreenTest {
 protected:
  void TearDown() override {
    platform::FailNextWritesForTest(0);
    for (CWaveSound& w : g_SystemSe) w.Stop();
    AttachSoundChannels(nullptr, {});
    sound_.reset();
    ScreenTest::TearDown();
  }
  // The engine on the options screen, entered from the title.
  void Enter(const std::string& input, FrameMode from = FrameMode::Title) {
    Start(input);
    g_App.Tick();
    adv_.State().OptionsReturnMode = from;
    adv_.State().Mode = FrameMode::Options;
  }
  void Step(platform::Point cursor, bool left = false, bool right = false) {
    Poll(cursor, left, right);
    adv_.Config_Proc();
  }
  std::vector<uint32_t> Frame() {
    return Draw([&] { adv_.Config_Flip(); });
  }
  // The ok and cancel sounds as loose files on a clocked device.
  void WithSystemSounds() {
    std::filesystem::create_directories(dir_.path() / "SOUND" / "SE" / "SYSTEM");
    for (const char* name : {"ok", "cancel"}) {
      const std::string wav = dir_ / ("SOUND/SE/SYSTEM/" + std::string(name) + ".wav");
      ASSERT_TRUE(sound_fixtures::WriteFile(wav, sound_fixtures::Riff({{"fmt ", sound_fixtures::Fmt(1, 2, 44100, 16)},
                                                                      {"data", std::vector<uint8_t>(44100 * 4, 0x10)}})));
    }
    sound_ = platform::SoundDevice::CreateClocked("");
    AttachSoundChannels(sound_.get(), {});
    const std::string folder = GetCurrentDir() + "\\SOUND\\SE\\SYSTEM\\";
    ASSERT_TRUE(g_SystemSe[0].Load(folder + "ok.wav"));
    ASSERT_TRUE(g_SystemSe[1].Load(folder + "cancel.wav"));
  }
  std::string SettingsFile() {
    std::ifstream in(dir_.path() / "system.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::unique_ptr<platform::SoundDevice> sound_;
};

// A background of red x mod 256, green y mod 256, blue 0x55, every pixel transparent.
std::string BackgroundPng() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 608; ++y)
    for (int x = 0; x < 800; ++x) {
      rgba.push_back(static_cast<uint8_t>(x));
      rgba.push_back(static_cast<uint8_t>(y));
      rgba.push_back(0x55);
      rgba.push_back(0);
    }
  return velune_test::MakePng(800, 608, PNG_COLOR_TYPE_RGBA, 8, rgba);
}

uint32_t Blend(uint32_t src, uint32_t dst, int alpha, int shift) {
  return (((src >> shift) & 0xFF) * static_cast<uint32_t>(alpha) + ((dst >> shift) & 0xFF) * (255u - alpha)) / 255u;
}

// Every box of every row but the window mode's: its byte of the block, and what shows at once.
TEST_F(OptionsScreenTest, EveryBoxWritesItsByteAndTakesEffectAtOnce) {
  enum class Effect { Stored, Style, Music, Effects, Voices };
  struct Row {
    int page, row, boxes;
    size_t offset;
    int width;
    Effect effect;
  };
  const Row rows[] = {
      {0, 1, 8, 0x04, 4, Effect::Stored}, {0, 2, 3, 0x10, 4, Effect::Style},  {0, 3, 8, 0x0C, 4, Effect::Stored},
      {0, 4, 2, 0x14, 1, Effect::Stored}, {0, 5, 2, 0x1C, 1, Effect::Stored}, {0, 6, 2, 0x1D, 1, Effect::Stored},
      {0, 7, 3, 0x18, 4, Effect::Stored}, {1, 0, 9, 0x20, 4, Effect::Music},  {1, 1, 9, 0x28, 4, Effect::Effects},
      {1, 2, 9, 0x30, 4, Effect::Voices}, {1, 3, 3, 0x7C, 4, Effect::Stored},
  };
  constexpr int32_t kEffectSpeedStored[3] = {2, 0, 1};  // "none", "normal", "fast"
  Enter("");
  for (const Row& r : rows) {
    if (adv_.Options().Page() != r.page) Step(OnTab(r.page), true);
    ASSERT_EQ(adv_.Options().Page(), r.page);
    // Last box first, so that every box changes the value.
    for (int box = r.boxes - 1; box >= 0; --box) {
      const std::string what = "page " + std::to_string(r.page) + " row " + std::to_string(r.row) + " box " +
                               std::to_string(box);
      Step(OnBox(r.page, r.row, box), true);
      EXPECT_EQ(adv_.Options().Item(), r.row) << what;
      const int32_t stored = r.offset == 0x18 ? kEffectSpeedStored[box] : box;
      EXPECT_EQ(SettingsValue(r.offset, r.width), stored) << what;
      switch (r.effect) {
        case Effect::Style: {
          const int style = adv_.TextBox().SetShadowMode(0);
          adv_.TextBox().SetShadowMode(style);
          EXPECT_EQ(style, box) << what;
          break;
        }
        case Effect::Music: ExpectMusic(static_cast<float>(kMusicN[box] + 1), what); break;
        case Effect::Effects: ExpectEffects(static_cast<float>(kEffectN[box] + 1), what); break;
        case Effect::Voices: ExpectVoices(static_cast<float>(kEffectN[box] + 1), what); break;
        case Effect::Stored: break;
      }
      Step(kNowhere);  // no outline over the bars
      const std::vector<uint32_t> p = Frame();
      for (int other = 0; other < r.boxes; ++other) {
        const platform::Point bar = BarOf(r.page, r.row, other);
        EXPECT_EQ(At(p, bar.x, bar.y), other == box ? kCurrentBar : kOtherBar) << what << " bar " << other;
      }
    }
  }
  EXPECT_EQ(adv_.State().Mode, FrameMode::Options);
  EXPECT_FALSE(adv_.State().WindowModeRequest);
}

// A playing effect takes the new level in its buffer: "OFF" is the table's 0, one percent, not
// silence.
TEST_F(OptionsScreenTest, TheOffBoxGivesAPlayingEffectTheQuietestLevel) {
  Enter("");
  WithSystemSounds();
  ASSERT_TRUE(g_SystemSe[1].Play(true));
  Step(OnTab(1), true);
  Step(OnBox(1, 1, 0), true);
  int32_t level = 0;
  ASSERT_EQ(g_SystemSe[1].GetBuffer()->GetVolume(&level), platform::SoundResult::Ok);
  EXPECT_EQ(level, -9210);  // trunc(2000 ln 0.01)
  Step(OnBox(1, 1, 5), true);
  ASSERT_EQ(g_SystemSe[1].GetBuffer()->GetVolume(&level), platform::SoundResult::Ok);
  EXPECT_EQ(level, -684);  // trunc(2000 ln 0.71)
}

// The window boxes ask for the switch that Alt+Enter asks for, only when they name the other
// mode; the application carries it out after the frame and writes the settings.
TEST_F(OptionsScreenTest, TheWindowBoxesSwitchThroughTheEnginesRequest) {
  const platform::Point windowed = OnBox(0, 0, 0);
  const platform::Point full = OnBox(0, 0, 1);
  auto click = [](int frame, platform::Point p) {
    return std::to_string(frame) + " mouse " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n" +
           std::to_string(frame) + " button left down\n" + std::to_string(frame + 1) + " button left up\n";
  };
  Enter(click(2, windowed) + click(4, full) + click(6, full) + click(8, windowed));
  ASSERT_EQ(g_App.windowed, 1);
  g_App.Tick();
  EXPECT_EQ(g_App.windowed, 1) << "the window box while in a window";
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "system.dat"));
  g_App.Tick();
  g_App.Tick();
  EXPECT_EQ(g_App.windowed, 0);
  EXPECT_EQ(SettingsFile().substr(0, 1), std::string(1, '\0'));
  std::vector<uint32_t> p = Frame();
  EXPECT_EQ(At(p, BarOf(0, 0, 1).x, BarOf(0, 0, 1).y), kCurrentBar);
  EXPECT_EQ(At(p, BarOf(0, 0, 0).x, BarOf(0, 0, 0).y), kOtherBar);
  g_App.Tick();
  g_App.Tick();
  EXPECT_EQ(g_App.windowed, 0) << "the full-screen box in full screen";
  g_App.Tick();
  g_App.Tick();
  EXPECT_EQ(g_App.windowed, 1);
  EXPECT_EQ(SettingsFile().substr(0, 1), std::string(1, '\1'));
  EXPECT_EQ(adv_.State().Mode, FrameMode::Options);
}

// Leaving by a right click, the decide key on the last hovered back button, or the cancel key:
// the mode that opened the screen, the cancel sound, and system.dat written once, at the end.
TEST_F(OptionsScreenTest, LeavingWritesTheSettingsOnceAndReturns) {
  Enter("8 key SPACE down\n9 key SPACE up\n11 key X down\n12 key X up\n");
  WithSystemSounds();
  AdvState& state = adv_.State();
  Step(OnBox(0, 1, 2), true);  // frame 2
  Step(OnBox(0, 3, 6), true);  // frame 3
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "system.dat"));
  EXPECT_TRUE(g_SystemSe[0].IsPlaying());
  EXPECT_FALSE(g_SystemSe[1].IsPlaying());
  Step(kNowhere, false, true);  // frame 4
  EXPECT_EQ(state.Mode, FrameMode::Title);
  EXPECT_TRUE(g_SystemSe[1].IsPlaying());
  const std::string written = SettingsFile();
  ASSERT_EQ(written.size(), 300u);
  EXPECT_EQ(written[0x04], 2);
  EXPECT_EQ(written[0x0C], 6);

  state.Mode = FrameMode::Options;
  state.OptionsReturnMode = FrameMode::ScriptPlay;
  g_SystemSe[0].Stop();
  g_SystemSe[1].Stop();
  Step(kOnBack);   // frame 5: the back button hovered
  Step(kNowhere);  // frame 6
  EXPECT_EQ(adv_.Options().Box(), kOptionsBoxBack);
  const std::vector<uint32_t> p = Frame();
  EXPECT_EQ(At(p, 728 + 5, 528 + 5), 4u * 40 << 16 | 133u << 8 | 197u) << "the back button lit";
  Step(OnBox(0, 1, 0));  // frame 7: a value box hovered, then nothing under the cursor
  Step(kNowhere);        // frame 8: the decide key acts on no box
  EXPECT_EQ(state.Mode, FrameMode::Options);
  EXPECT_EQ(g_Settings.textSpeed, 2);
  EXPECT_TRUE(g_SystemSe[0].IsPlaying());
  Step(kOnBack);        // frame 9
  g_SystemSe[0].Stop();
  Step(kOnBack, true);  // frame 10: decided on the back button's area, no ok sound
  EXPECT_EQ(state.Mode, FrameMode::ScriptPlay);
  EXPECT_FALSE(g_SystemSe[0].IsPlaying());
  EXPECT_TRUE(g_SystemSe[1].IsPlaying());

  state.Mode = FrameMode::Options;
  state.OptionsReturnMode = FrameMode::Title;
  Step(kNowhere);  // frame 11: the cancel key
  EXPECT_EQ(state.Mode, FrameMode::Title);
}

// The title's options entry enters the screen in the engine's frame; a right click goes back.
TEST_F(OptionsScreenTest, TheTitleEntryEntersAndARightClickReturns) {
  Start("2 mouse 100 410\n3 button left down\n4 button left up\n5 button right down\n6 button right up\n");
  g_App.Tick();
  AdvState& state = adv_.State();
  ASSERT_EQ(state.Mode, FrameMode::Title);
  g_App.Tick();
  g_App.Tick();
  EXPECT_EQ(state.Mode, FrameMode::Options);
  EXPECT_EQ(state.OptionsReturnMode, FrameMode::Title);
  g_App.Tick();
  EXPECT_EQ(state.Mode, FrameMode::Options);
  g_App.Tick();
  EXPECT_EQ(state.Mode, FrameMode::Title);
  EXPECT_EQ(SettingsFile().size(), 300u);
}

// A failed write leaves the screen all the same and keeps the old file whole.
TEST_F(OptionsScreenTest, AFailedWriteKeepsTheOldFileAndLeaves) {
  Enter("");
  ASSERT_TRUE(SaveSystemData(g_App.windowed));
  const std::string before = SettingsFile();
  Step(OnBox(0, 1, 0), true);
  platform::FailNextWritesForTest(1);
  Step(kNowhere, false, true);
  EXPECT_EQ(adv_.State().Mode, FrameMode::Title);
  EXPECT_EQ(SettingsFile(), before);
}

// The page shown last comes back, and a tab is decided whatever box was hovered before it.
TEST_F(OptionsScreenTest, ThePageIsKeptBetweenVisits) {
  Enter("");
  AdvState& state = adv_.State();
  Step(OnTab(1), true);
  Step(kNowhere, false, true);
  ASSERT_EQ(state.Mode, FrameMode::Title);
  state.Mode = FrameMode::Options;
  EXPECT_EQ(adv_.Options().Page(), 1);
  Step(OnBox(1, 3, 2), true);
  EXPECT_EQ(g_Settings.padPreset, 2);
  Step(OnTab(0), true);
  EXPECT_EQ(adv_.Options().Page(), 0);
  EXPECT_EQ(g_Settings.padPreset, 2);
}

// The reset dialog, run by the engine's frame: the screen takes no input while it is open; NO
// changes nothing; YES puts back the defaults, their volumes and the text style at once.
TEST_F(OptionsScreenTest, TheResetDialogRestoresTheDefaultsAtOnce) {
  Enter("2 mouse 60 570\n3 button left down\n4 button left up\n"
        "5 mouse 450 340\n6 button left down\n7 button left up\n"
        "8 mouse 60 570\n9 button left down\n10 button left up\n"
        "11 mouse 300 340\n12 button left down\n13 button left up\n");
  AdvState& state = adv_.State();
  g_Settings.textSpeed = 0;
  g_Settings.autoSpeed = 7;
  g_Settings.textStyle = 2;
  g_Settings.effectSpeed = 2;
  g_Settings.musicVolume = g_Settings.seVolume = g_Settings.voiceVolume = 1;
  g_Settings.padPreset = 1;
  g_Settings.skipUnread = 1;
  adv_.TextBox().SetShadowMode(2);
  SetMusicVolume(30);
  SetEffectVolume(30);
  SetVoiceVolume(30);
  g_App.Tick();  // frame 2: on the reset button
  EXPECT_EQ(adv_.Options().Box(), kOptionsBoxReset);
  g_App.Tick();  // frame 3: the click
  EXPECT_TRUE(state.ResetDialogOpen);
  EXPECT_EQ(adv_.Options().ResetSelection(), ConfirmChoice::No);
  g_App.Tick();  // frame 4
  g_App.Tick();  // frame 5: the pointer on NO, which the screen behind does not see
  g_App.Tick();  // frame 6: NO
  EXPECT_FALSE(state.ResetDialogOpen);
  EXPECT_EQ(g_Settings.textSpeed, 0);
  for (int f = 7; f <= 12; ++f) g_App.Tick();
  EXPECT_FALSE(state.ResetDialogOpen);
  EXPECT_EQ(state.Mode, FrameMode::Options);
  EXPECT_EQ(g_Settings.textSpeed, 5);
  EXPECT_EQ(g_Settings.autoSpeed, 3);
  EXPECT_EQ(g_Settings.textStyle, 1);
  EXPECT_EQ(g_Settings.effectSpeed, 0);
  EXPECT_EQ(g_Settings.padPreset, 0);
  EXPECT_EQ(g_Settings.musicVolume, 8);
  EXPECT_EQ(g_Settings.skipUnread, 1) << "not a setting the reset touches";
  EXPECT_EQ(adv_.TextBox().SetShadowMode(1), 1);
  ExpectMusic(73, "music");
  ExpectEffects(99, "effects");
  ExpectVoices(99, "voices");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "system.dat"));
  Poll(kNowhere);
  const std::vector<uint32_t> p = Frame();
  EXPECT_EQ(At(p, BarOf(0, 1, 5).x, BarOf(0, 1, 5).y), kCurrentBar);
  EXPECT_EQ(At(p, BarOf(0, 1, 0).x, BarOf(0, 1, 0).y), kOtherBar);
}

// The background's tiles are opaque whatever the picture's alpha; the selected tab's pieces and
// label; the separators over the tiles.
TEST_F(OptionsScreenTest, DrawsTheBackgroundTabsAndSeparators) {
  extraEntries_ = {{"CONFIG\\OPTION.png", BackgroundPng()}};
  Enter("");
  Step(kNowhere);
  std::vector<uint32_t> p = Frame();
  for (platform::Point at : {platform::Point{790, 10}, platform::Point{400, 590}, platform::Point{799, 599}})
    EXPECT_EQ(At(p, at.x, at.y), static_cast<uint32_t>(at.x % 256) << 16 | static_cast<uint32_t>(at.y % 256) << 8 | 0x55u)
        << at.x << ", " << at.y;
  // The dialog atlas is picture 4: red 160, green the row, blue the column. Tab 0 selected: its
  // top piece (96, 96)-(128, 128) at (720, 22), its label (0, 96)-(16, 192) at (728, 54); tab 1's
  // middle piece (96, 32)-(128, 64) at (720, 182).
  EXPECT_EQ(At(p, 725, 27), 160u << 16 | 101u << 8 | 101u);
  EXPECT_EQ(At(p, 730, 60), 160u << 16 | 102u << 8 | 2u);
  EXPECT_EQ(At(p, 725, 190), 160u << 16 | 40u << 8 | 101u);
  const uint32_t separator = At(p, 100, 64 * 5 + 28);

  Step(OnTab(1), true);
  Step(kNowhere);
  p = Frame();
  EXPECT_EQ(At(p, 725, 27), 160u << 16 | 5u << 8 | 101u) << "tab 0's plain top piece";
  EXPECT_EQ(At(p, 725, 190), 160u << 16 | 136u << 8 | 101u) << "tab 1's selected middle piece";
  // Page 1 has four rows and no separator at row 5: what lies under page 0's.
  const uint32_t under = At(p, 100, 64 * 5 + 28);
  for (int shift : {16, 8, 0})
    EXPECT_NEAR(static_cast<int>((separator >> shift) & 0xFF), static_cast<int>(Blend(0xFFB060, under, 128, shift)), 1)
        << shift;
}

TEST_F(OptionsScreenTest, AMissingBackgroundIsBlack) {
  Enter("");
  Step(kNowhere);
  const std::vector<uint32_t> p = Frame();
  EXPECT_EQ(At(p, 790, 10), 0u);
  EXPECT_EQ(At(p, 400, 590), 0u);
}

TEST_F(OptionsScreenTest, TheResetDialogsFrameAndQuestion) {
  Enter("");
  adv_.State().ResetDialogOpen = true;
  Poll(kOnYes);
  const std::vector<uint32_t> p = Draw([&] { adv_.ResetConfirm_Proc(); });
  // YES lit: (128, 0)-(256, 32) of the third system texture; NO plain: (0, 32)-(128, 64).
  EXPECT_EQ(At(p, 256 + 10, 332 + 5), 3u * 40 << 16 | 5u << 8 | 138u);
  EXPECT_EQ(At(p, 416 + 10, 332 + 5), 3u * 40 << 16 | 37u << 8 | 10u);
  int white = 0;
  for (int y = 268; y < 300; ++y)
    for (int x = 240; x < 560; ++x) white += At(p, x, y) == 0xFFFFFF;
  EXPECT_GT(white, 50) << "the question";
  EXPECT_EQ(adv_.Options().ResetSelection(), ConfirmChoice::Yes);
}

}  // namespace
