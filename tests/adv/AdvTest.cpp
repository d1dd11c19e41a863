#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "adv/Adv.h"
#include "framework/app/SystemSettings.h"
#include "support/EngineFixture.h"
#include "support/TestPictures.h"

namespace {

using velune_test::GradientPng;

// Texel (x, y) of picture n of the system set.
uint32_t Texel(int n, int x, int y) {
  return static_cast<uint32_t>(40 * n) << 16 | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x);
}

class HudGame final : public CActionGameBase {
 public:
  void LoadAssets() override {}
  void CreateDeviceResources() override {}
  void ReleaseDeviceResources() override {}
  void RenderCover() override {}
  FrameRequest Tick(int) override { return kFrameNothing; }
  void StartStage(const std::string&) override {}
  int RoundNumber() const override { return round; }
  void DrawHud() override { ++hudDraws; }

  int round = 0;
  int hudDraws = 0;
};

// The engine in the application on a headless window and the real device, its pictures in a
// system package, its input scripted from the next frame on.
class AdvTest : public EngineFixture {
 protected:
  void Start(const std::string& script, const std::string& fault = "") {
    EnterFolder();
    base_ = ScriptInput(script);
    if (!fault.empty()) setenv("VELUNE_FAULT", (fault + "@" + std::to_string(base_ + faultFrame_)).c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(OpenPackage(g_SystemPack, "system.pkd",
                                        {{"SYSTEM\\systex1.png", GradientPng(1)},
                                         {"SYSTEM\\systex2.png", GradientPng(2)},
                                         {"SYSTEM\\systex3.png", GradientPng(3)},
                                         {"SYSTEM\\dialog_base1.png", GradientPng(4)},
                                         {"CONFIG\\CGMODE.TXT", "ev01,ev02\r\nev03\r\n"}}));
    ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
    ASSERT_NO_FATAL_FAILURE(OpenWindow("adv-test"));
    ASSERT_NO_FATAL_FAILURE(CreateDevice(&game_, &adv_));
  }

  bool FontsAndLineHeld() {
    CAdvInterface& ui = adv_.Interface();
    for (const CFont* f : {&ui.font18, &ui.font18Bold, &ui.font12, &ui.font14, &ui.font16, &ui.arial12, &ui.font20Italic})
      if (!f->Get()) return false;
    return ui.line.Get() != nullptr;
  }

  // Three sprites, one from each kind of texture, drawn at their own size on black; the AUTO lit
  // sprite twice, so that the second draw relies on the texture bound by the first.
  void ExpectGoldenSprites(const char* when) {
    platform::Device* device = g_App.device;
    CAdvInterface& ui = adv_.Interface();
    ASSERT_EQ(device->Clear(0, nullptr, platform::kClearTarget | platform::kClearZBuffer, 0xFF000000u, 1.0f, 0),
              platform::kOk);
    device->SetFVF(platform::kFvfScreenVertex);
    device->BeginScene();
    ui.autoButton.lit.Draw(device, 100, 200, 64, 16);
    ui.yes.lit.Draw(device, 300, 200, 128, 32);
    ui.back.normal.Draw(device, 500, 200, 64, 64);
    device->EndScene();
    std::vector<uint32_t> before = Pixels();
    device->BeginScene();
    ui.autoButton.lit.Draw(device, 100, 300, 64, 16);
    device->EndScene();
    std::vector<uint32_t> after = Pixels();
    auto at = [](const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(800 * y + x)] & 0xFFFFFF; };
    // AUTO lit: (32, 176)-(96, 192) of the first texture; YES lit: (128, 0)-(256, 32) of the
    // third; back: (192, 64)-(256, 128) of the dialog atlas.
    EXPECT_EQ(at(before, 100, 200), Texel(1, 32, 176)) << when;
    EXPECT_EQ(at(before, 163, 215), Texel(1, 95, 191)) << when;
    EXPECT_EQ(at(before, 300 + 127, 200 + 31), Texel(3, 255, 31)) << when;
    EXPECT_EQ(at(before, 500 + 10, 200 + 20), Texel(4, 202, 84)) << when;
    EXPECT_EQ(at(before, 99, 200), 0u) << when;
    EXPECT_EQ(at(after, 100 + 5, 300 + 7), Texel(1, 37, 183)) << when;
  }

  static std::vector<uint32_t> Pixels() { return BackBufferPixels(); }

  int base_ = 0;
  int faultFrame_ = 0;
  HudGame game_;
  CADV adv_;
};

// Opening, script play, save/load and the title in turn; a loss of the device and an Alt+Enter
// switch in between, after which the fonts and the line are held anew and the system textures
// still give their pixels.
TEST_F(AdvTest, FrameModesRunAcrossADeviceLossAndAWindowModeSwitch) {
  faultFrame_ = 4;
  Start("8 key LMENU down\n8 key RETURN down\n11 key RETURN up\n11 key LMENU up\n", "lost");
  AdvState& state = adv_.State();
  EXPECT_TRUE(FontsAndLineHeld());  // made with the device, before the engine's start
  EXPECT_EQ(adv_.Update(16), -1);
  EXPECT_EQ(state.Mode, FrameMode::None);
  EXPECT_EQ(state.CgTotal, 30);

  ASSERT_TRUE(g_App.Start());
  EXPECT_EQ(state.Mode, FrameMode::Opening);
  EXPECT_EQ(state.CgTotal, 3);  // the gallery list read by the start
  EXPECT_EQ(adv_.FindCG("EV02"), 1);
  EXPECT_TRUE(state.Ready);
  EXPECT_EQ(g_SpriteDepth, 0.9f);
  EXPECT_TRUE(state.WindowClosedByScript);
  for (const CTexture& t : adv_.Interface().titleTextures) EXPECT_TRUE(t.IsCreated());
  ExpectGoldenSprites("after start");

  g_App.Tick();  // frame 1: the opening has nothing to play
  EXPECT_EQ(state.Mode, FrameMode::Title);
  state.Mode = FrameMode::ScriptPlay;
  game_.round = 3;
  g_App.Tick();  // frame 2: no heads-up display past round 2
  EXPECT_EQ(game_.hudDraws, 0);
  game_.round = 2;
  g_App.Tick();  // frame 3: script play draws the heads-up display; with no script loaded it stays
  EXPECT_EQ(game_.hudDraws, 1);
  EXPECT_EQ(state.Mode, FrameMode::ScriptPlay);
  state.Mode = FrameMode::Title;

  // Frames 4 and 5 lost, frame 6 resets.
  for (int f = 4; f <= 7; ++f) g_App.Tick();
  EXPECT_EQ(g_App.device->TestCooperativeLevel(), platform::kOk);
  EXPECT_TRUE(FontsAndLineHeld());
  ExpectGoldenSprites("after the reset");

  // Alt+Enter held over frames 8 to 10: one switch.
  for (int f = 8; f <= 11; ++f) {
    g_App.Tick();
    EXPECT_EQ(g_App.windowed, 0) << f;
  }
  EXPECT_EQ(g_Settings.windowMode, 0);
  EXPECT_EQ(ReadFileBytes(dir_.path() / "system.dat")[0], 0);
  EXPECT_TRUE(FontsAndLineHeld());
  ExpectGoldenSprites("after the switch");

  adv_.OnLostDevice();
  EXPECT_EQ(adv_.Interface().font18.Get(), nullptr);
  EXPECT_EQ(adv_.Interface().line.Get(), nullptr);
  adv_.OnResetDevice();
  EXPECT_TRUE(FontsAndLineHeld());

  // A value that names no mode runs nothing and stays.
  state.Mode = static_cast<FrameMode>(7);
  EXPECT_EQ(g_App.Tick(), 0);
  EXPECT_EQ(state.Mode, static_cast<FrameMode>(7));
}

// Each press of Return under a held Alt switches once, however long it is held.
TEST_F(AdvTest, AltEnterSwitchesOncePerPress) {
  Start("1 key LMENU down\n1 key RETURN down\n4 key RETURN up\n5 key RETURN down\n6 key RETURN up\n"
        "7 key LMENU up\n8 key RMENU down\n8 key RETURN down\n9 key RETURN up\n");
  ASSERT_TRUE(g_App.Start());
  std::vector<int> windowed;
  for (int f = 1; f <= 9; ++f) {
    g_App.Tick();
    windowed.push_back(g_App.windowed);
  }
  EXPECT_EQ(windowed, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 0, 0}));
  EXPECT_EQ(g_Settings.windowMode, 0);
}

enum class Area { None, Rect, AnyClickOnly, ButtonOnly };

struct DecideCase {
  const char* name;
  DecideKind kind;
  Area area;
  int x, y;
  bool inside, left, right, dialog, active;
  bool expected;
};

void PrintTo(const DecideCase& c, std::ostream* os) { *os << c.name; }

constexpr DecideKind kDecide = DecideKind::Decide;
constexpr DecideKind kCancel = DecideKind::Cancel;

const DecideCase kDecideCases[] = {
    {"LeftClickAnywhere", kDecide, Area::None, 10, 10, true, true, false, false, true, true},
    {"RightClickIsNoDecide", kDecide, Area::None, 10, 10, true, false, true, false, true, false},
    {"RightClickCancels", kCancel, Area::None, 10, 10, true, false, true, false, true, true},
    {"LeftClickIsNoCancel", kCancel, Area::None, 10, 10, true, true, false, false, true, false},
    {"InsideTheRectangle", kDecide, Area::Rect, 150, 150, true, true, false, false, true, true},
    {"OnItsLeftEdge", kDecide, Area::Rect, 100, 150, true, true, false, false, true, false},
    {"OnItsBottomEdge", kDecide, Area::Rect, 150, 200, true, true, false, false, true, false},
    {"CancelInsideTheRectangle", kCancel, Area::Rect, 199, 101, true, false, true, false, true, true},
    {"AnyClickOnly", kDecide, Area::AnyClickOnly, 700, 500, true, true, false, false, true, true},
    {"ButtonOnlyTakesNoClick", kDecide, Area::ButtonOnly, 150, 150, true, true, false, false, true, false},
    {"ClickOutsideTheScreen", kDecide, Area::None, 10, 10, false, true, false, false, true, false},
    {"DialogOpen", kDecide, Area::None, 10, 10, true, true, false, true, true, false},
    {"CancelWithDialogOpen", kCancel, Area::None, 10, 10, true, false, true, true, true, false},
    {"TheDialogsOwnDecide", DecideKind::InDialog, Area::None, 10, 10, true, true, false, true, true, true},
    {"InactiveWindow", kDecide, Area::None, 10, 10, true, true, false, false, false, false},
    {"UnknownKind", static_cast<DecideKind>(2), Area::None, 10, 10, true, true, true, false, true, false},
};

class AdvDecideTest : public AdvTest, public testing::WithParamInterface<DecideCase> {};

TEST_P(AdvDecideTest, AnswersItsTable) {
  const DecideCase& c = GetParam();
  Start("");
  ASSERT_TRUE(g_App.Start());
  g_App.Tick();  // a poll with nothing held
  AdvState& state = adv_.State();
  state.Cursor = {c.x, c.y};
  state.CursorInside = c.inside;
  state.LeftClick = c.left;
  state.RightClick = c.right;
  state.ConfirmDialogOpen = c.dialog;
  g_App.windowActive = c.active ? 1 : 0;
  const platform::Rect rect{100, 100, 200, 200};
  const platform::Rect* area = c.area == Area::Rect ? &rect
                               : c.area == Area::AnyClickOnly ? &kAnyClickOnly
                               : c.area == Area::ButtonOnly  ? &kButtonOnly
                                                             : nullptr;
  EXPECT_EQ(adv_.IsDecideInput(c.kind, area), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdvDecideTest, testing::ValuesIn(kDecideCases),
                         [](const testing::TestParamInfo<DecideCase>& info) { return info.param.name; });

// The virtual buttons: decide and cancel with the cursor outside the screen, none for a click
// anywhere, and nothing while Alt+Enter is held, Return being a decide key itself.
TEST_F(AdvTest, VirtualButtonsAndAltEnter) {
  Start("1 key SPACE down\n2 key SPACE up\n2 key X down\n3 key X up\n3 key SPACE down\n"
        "4 key LMENU down\n4 key RETURN down\n");
  ASSERT_TRUE(g_App.Start());
  AdvState& state = adv_.State();
  state.Mode = static_cast<FrameMode>(7);  // a mode that takes no input leaves the presses to the test
  g_App.windowActive = 1;
  g_App.Tick();
  state.CursorInside = false;
  state.LeftClick = true;
  EXPECT_TRUE(adv_.IsDecideInput(DecideKind::Decide));
  g_App.Tick();
  EXPECT_TRUE(adv_.IsDecideInput(DecideKind::Cancel, &kButtonOnly));
  g_App.Tick();
  state.CursorInside = true;
  EXPECT_FALSE(adv_.IsDecideInput(DecideKind::Decide, &kAnyClickOnly));
  EXPECT_TRUE(adv_.IsDecideInput(DecideKind::Decide, &kButtonOnly));  // the press was still there
  g_App.Tick();
  state.LeftClick = true;
  EXPECT_FALSE(adv_.IsDecideInput(DecideKind::Decide));
}

}  // namespace
