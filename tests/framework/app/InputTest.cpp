/*
 * Feeds scripted key, mouse, wheel and pad events to g_Input and g_App and checks what the game
 * sees frame by frame. A test hands its script to Start, which opens a window and sets the input
 * up on it, then calls Frame once for each frame. Frame brings in the events, polls the devices
 * and lets g_App turn the result into clicks and pad axes. Tests read this back through
 * IsTriggered, which uses up the press it reports, IsHeld and GetWheel. The input, application,
 * settings and pad records are globals, so the fixture resets what it touches.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/Log.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "framework/app/PadConfig.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/Path.h"
#include "platform/sys/RunControl.h"
#include "platform/window/Window.h"
#include "support/ScriptedInput.h"
#include "support/TempDir.h"

namespace {


// A headless main window fed by a script of events; frames are counted from the fixture's start,
// since the run's frame counter only grows.
class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("VELUNE_HEADLESS", "1", 1);
    unsetenv("VELUNE_MAX_FRAMES");
    for (PadConfig& pad : g_PadConfig) pad = PadConfig{};
    g_Settings.padPreset = 0;
    g_PadConfig[0].entries[kPadButton1].source = 6;   // BUTTON_1: pad button 0
    g_PadConfig[0].entries[kPadButton2].source = 7;   // BUTTON_2: pad button 1
    // A button's source is its pad button number plus 6, so 10 is pad button 4 and 11 is pad
    // button 5.
    g_PadConfig[0].entries[kPadButtonL1].source = 10;
    g_PadConfig[0].entries[kPadButtonR1].source = 11;
  }

  void TearDown() override {
    // The devices were set up on the window, so they are released before the windows are reset.
    g_Input.ReleaseAll();
    platform::ResetWindowsForTest();
    unsetenv("VELUNE_INPUT");
    g_App.windowActive = 0;
    // g_App outlives the test; a stick position left in the current or previous axes would be
    // compared with the next test's first frame.
    for (int i = 0; i < 6; ++i) g_App.padAxes[i] = g_App.prevPadAxes[i] = 0;
  }

  // Lines "F event"; F is counted from the next frame (1), except the attach lines of frame 0.
  void Start(const std::string& script) {
    base_ = UseScriptedInput(dir_, script, true);
    platform::ResetWindowsForTest();
    platform::RegisterWindowClass({"input-test", MainWndProc, platform::Cursor::Arrow});
    window_ = platform::CreateWindow("input-test", "input-test", 0, 0, 0, 800, 600);
    ASSERT_NE(window_, nullptr);
    // Pads attached at frame 0 have to be in the script before this call, because JoystickCount is
    // checked straight after Start, without a Frame.
    g_Input.Init(nullptr, window_);
    platform::ShowWindow(window_, platform::kSwShow);
  }

  // One frame's input as the tick takes it.
  void Frame() {
    // The script's events for the frame come first, then the polls that sample them, and last
    // g_App, which works from the polled state.
    platform::BeginInputFrame();
    g_Input.PollKeyboard();
    g_Input.PollMouse();
    g_Input.PollJoysticks();
    g_App.UpdateMouseAndPad();
  }

  TempDir dir_;
  int base_ = 0;
  platform::Window* window_ = nullptr;
};

// SPACE goes down at frames 1 and 5 and is held over 2 and 3, so only 1 and 5 trigger.
TEST_F(InputTest, HeldKeyTriggersOncePerPress) {
  Start("1 key SPACE down\n4 key SPACE up\n5 key SPACE down\n");
  std::vector<bool> seen;
  for (int f = 1; f <= 6; ++f) {
    Frame();
    seen.push_back(g_App.IsTriggered(kButtonDecide, 0));
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false, false, true, false}));
}

// Keys are sampled once a frame. RETURN goes down and up before the poll of frame 1, so that press
// is lost. S is pressed at frame 2 but first asked about at frame 4, and its trigger is still
// there; the first question takes it.
TEST_F(InputTest, KeyBetweenPollsIsNotSeenAndUnaskedPressWaits) {
  Start("1 key RETURN down\n1 key RETURN up\n2 key S down\n");
  Frame();
  EXPECT_FALSE(g_App.IsTriggered(kButtonDecide, 0));
  Frame();
  Frame();
  Frame();
  EXPECT_TRUE(g_App.IsTriggered(kButtonDown, 0));  // pressed at frame 2, still pending
  EXPECT_FALSE(g_App.IsTriggered(kButtonDown, 0));
}

// SPACE and Z both mean decide, and both presses are new at frame 1. Each call takes one of them,
// so two calls answer true and the third false.
TEST_F(InputTest, OneEdgeIsConsumedPerCall) {
  Start("1 key SPACE down\n1 key Z down\n");
  Frame();
  EXPECT_TRUE(g_App.IsTriggered(kButtonDecide, 0));
  EXPECT_TRUE(g_App.IsTriggered(kButtonDecide, 0));
  EXPECT_FALSE(g_App.IsTriggered(kButtonDecide, 0));
}

TEST_F(InputTest, HeldByKeys) {
  Start("1 key A down\n2 key A up\n2 key S down\n");
  Frame();
  EXPECT_TRUE(g_App.IsHeld(kButtonLeft, 0));
  EXPECT_FALSE(g_App.IsHeld(kButtonDown, 0));
  Frame();
  EXPECT_FALSE(g_App.IsHeld(kButtonLeft, 0));
  EXPECT_TRUE(g_App.IsHeld(kButtonDown, 0));
}

// Axis value 0 is fully left and 32767 is the centre. The push at frame 2 triggers once, frame 3
// still holds it and gives nothing, and the return to centre at frame 4 arms the second trigger at
// frame 5.
TEST_F(InputTest, StickGivesOneTriggerPerPush) {
  Start("0 pad 0 attach gamepad Test Pad\n2 pad 0 axis X 0\n4 pad 0 axis X 32767\n5 pad 0 axis X 0\n");
  std::vector<bool> seen;
  for (int f = 1; f <= 6; ++f) {
    Frame();
    seen.push_back(g_App.IsTriggered(kButtonLeft, 0));
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, false, true, false}));
}

// The order of the questions matters for a stick: asking IsHeld first takes the new push of the
// same frame, so IsTriggered then finds none.
TEST_F(InputTest, HeldStickUsesUpTheFramesTrigger) {
  Start("0 pad 0 attach gamepad Test Pad\n2 pad 0 axis Y 0\n");
  Frame();
  Frame();
  EXPECT_TRUE(g_App.IsHeld(kButtonUp, 0));
  EXPECT_FALSE(g_App.IsTriggered(kButtonUp, 0));
}

// Right and down count only strictly above 33750. Y at 33751 triggers down at frame 4; at frame 5
// only X moves, and down is still held by the value Y kept.
TEST_F(InputTest, StickRightAndDownUseTheirOwnThresholds) {
  Start("0 pad 0 attach gamepad Test Pad\n2 pad 0 axis Y 33750\n3 pad 0 axis Y 32767\n4 pad 0 axis Y 33751\n"
        "5 pad 0 axis X 33751\n");
  Frame();
  Frame();
  EXPECT_FALSE(g_App.IsTriggered(kButtonDown, 0));  // 33750 is not above 33750
  EXPECT_FALSE(g_App.IsHeld(kButtonDown, 0));
  Frame();
  EXPECT_FALSE(g_App.IsTriggered(kButtonDown, 0));
  Frame();
  EXPECT_TRUE(g_App.IsTriggered(kButtonDown, 0));
  Frame();
  EXPECT_TRUE(g_App.IsTriggered(kButtonRight, 0));
  EXPECT_TRUE(g_App.IsHeld(kButtonDown, 0));
}

// X at 0 would be left on a gamepad, but a record of type kPadHandle ignores it. The hat counts in
// hundredths of a degree, so 27000 is 270 degrees, which is left.
TEST_F(InputTest, HandlePresetIgnoresTheStickButNotTheHat) {
  g_PadConfig[0].type = kPadHandle;
  Start("0 pad 0 attach driving Wheel\n2 pad 0 axis X 0\n3 pad 0 hat 27000\n");
  Frame();
  Frame();
  EXPECT_FALSE(g_App.IsTriggered(kButtonLeft, 0));
  EXPECT_FALSE(g_App.IsHeld(kButtonLeft, 0));
  Frame();
  EXPECT_TRUE(g_App.IsTriggered(kButtonLeft, 0));
  EXPECT_TRUE(g_App.IsHeld(kButtonLeft, 0));
}

// Hat 0 is up and 4294967295 is the centred value. Staying at 0 in frame 2 gives nothing, and up
// triggers again at frame 4 only because frame 3 was centred.
TEST_F(InputTest, HatTriggersOnChangeAndAgainAfterCentre) {
  Start("0 pad 0 attach gamepad Test Pad\n1 pad 0 hat 0\n3 pad 0 hat 4294967295\n4 pad 0 hat 0\n5 pad 0 hat 4500\n");
  std::vector<bool> seen;
  for (int f = 1; f <= 5; ++f) {
    Frame();
    seen.push_back(g_App.IsTriggered(kButtonUp, 0));
  }
  // A diagonal matches no action.
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false, true, false}));
}

TEST_F(InputTest, PresetButtons) {
  Start("0 pad 0 attach gamepad Test Pad\n1 pad 0 button 0 down\n1 pad 0 button 4 down\n1 pad 0 button 5 down\n"
        "3 pad 0 button 0 up\n4 pad 0 button 0 down\n");
  std::vector<bool> decide;
  for (int f = 1; f <= 4; ++f) {
    Frame();
    decide.push_back(g_App.IsTriggered(kButtonDecide, 0));
    if (f == 1) {
      EXPECT_TRUE(g_App.IsTriggered(kButtonL1, 0));
      EXPECT_TRUE(g_App.IsTriggered(kButtonR1, 0));
      EXPECT_FALSE(g_App.IsTriggered(kButtonCancel, 0));
      EXPECT_TRUE(g_App.IsHeld(kButtonDecide, 0));
      // Numbers given by cast, with no button in the preset behind them, must answer false.
      EXPECT_FALSE(g_App.IsTriggered(static_cast<VirtualButton>(9), 0));
      EXPECT_FALSE(g_App.IsTriggered(static_cast<VirtualButton>(12), 0));
    }
  }
  EXPECT_EQ(decide, (std::vector<bool>{true, false, false, true}));
}

// Source 0 is an axis, below the first button source 6, so pad button 0 no longer reaches decide.
TEST_F(InputTest, PresetOutsideTheRecordsAndSourcesOutsideTheButtonsPressNothing) {
  g_PadConfig[0].entries[kPadButton1].source = 0;  // IX: no button
  Start("0 pad 0 attach gamepad Test Pad\n1 pad 0 button 0 down\n1 pad 0 button 1 down\n");
  Frame();
  EXPECT_FALSE(g_App.IsTriggered(kButtonDecide, 0));
  // The preset is looked up when the question is asked, so the change counts without another
  // Frame. Pad button 1 is down and would be cancel under preset 0.
  g_Settings.padPreset = 7;
  EXPECT_FALSE(g_App.IsTriggered(kButtonCancel, 0));
  EXPECT_FALSE(g_App.IsHeld(kButtonCancel, 0));
}

// The turns of frames 2 and 3 fall into the pause after the first result and are dropped, not
// saved up: frames 4 to 6 stay 0.
TEST_F(InputTest, WheelTurnGivesOneResultThenCoolsDown) {
  Start("1 wheel 120\n2 wheel 120\n3 wheel 120\n");
  std::vector<int> seen;
  for (int f = 1; f <= 6; ++f) {
    Frame();
    seen.push_back(g_Input.GetWheel());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 0, 0, 0, 0}));
}

// A turn of 15 is too small, while -16 gives -1. The 15 is not carried over, or the sum at frame 2
// would be just -1, and a turn too small to count starts no pause.
TEST_F(InputTest, WheelTowardsTheUserAndSmallMovements) {
  Start("1 wheel 15\n2 wheel -16\n");
  Frame();
  EXPECT_EQ(g_Input.GetWheel(), 0);
  Frame();
  EXPECT_EQ(g_Input.GetWheel(), -1);
}

// The left press at frame 5 comes after the window was deactivated at frame 4, so leftClick stays
// 0.
TEST_F(InputTest, ClicksAreTakenOnlyWhileActive) {
  Start("2 button left down\n3 button left up\n3 button right down\n4 activate 0\n4 button right up\n5 button left down\n");
  Frame();
  EXPECT_EQ(g_App.leftClick, 0);
  Frame();
  EXPECT_EQ(g_App.leftClick, 1);
  Frame();
  EXPECT_EQ(g_App.leftClick, 0);
  EXPECT_EQ(g_App.rightClick, 1);
  Frame();
  EXPECT_EQ(g_App.windowActive, 0);
  Frame();
  EXPECT_EQ(g_App.leftClick, 0);
}

// Script positions are client coordinates, and the second replaces the first: the cursor ends at
// 90, 70, not at the sum 190, 120.
TEST_F(InputTest, MouseMovesAreRelative) {
  Start("1 mouse 100 50\n2 mouse 90 70\n");
  Frame();
  Frame();
  EXPECT_TRUE(g_App.windowActive);
  platform::Point p = platform::ScreenToClient(window_, platform::GetCursorPos());
  EXPECT_EQ(p.x, 90);
  EXPECT_EQ(p.y, 70);
}

TEST_F(InputTest, SixteenOfSeventeenControllersAreSetUpAndLogged) {
  std::string script;
  for (int p = 0; p < 17; ++p) script += "0 pad " + std::to_string(p) + " attach joystick Stick " + std::to_string(p) + "\n";
  // The log queue is shared with the other tests, so only lines added after this count are looked
  // at.
  size_t before = g_LogQueue.Lines().size();
  Start(script);
  EXPECT_EQ(g_Input.JoystickCount(), 16);
  const auto& lines = g_LogQueue.Lines();
  std::vector<std::string> added(lines.begin() + static_cast<long>(before), lines.end());
  // Stops here on a wrong count, since added[15] is read next.
  ASSERT_EQ(added.size(), 16u);
  // "ゲームパッド[15] インスタンス名[Stick 15] プロダクト名[Stick 15] デバイス[ジョイスティック]"
  EXPECT_EQ(added[15],
            "[ : 0] \x83\x51\x81\x5b\x83\x80\x83\x70\x83\x62\x83\x68[15] \x83\x43\x83\x93\x83\x58\x83\x5e\x83\x93\x83\x58"
            "\x96\xbc[Stick 15] \x83\x76\x83\x8d\x83\x5f\x83\x4e\x83\x67\x96\xbc[Stick 15] \x83\x66\x83\x6f\x83\x43\x83\x58"
            "[\x83\x57\x83\x87\x83\x43\x83\x58\x83\x65\x83\x42\x83\x62\x83\x4e]\n");
}

// With no pad the axes read 0x7FFF, the centre; a plain 0 would mean fully left and up. For the
// same reason IsPov must not match angle 0, which is up.
TEST_F(InputTest, MissingControllerReadsCentred) {
  Start("");
  Frame();
  int32_t x = 0, y = 0, z = 0;
  g_Input.GetPadAxes(0, x, y, z);
  EXPECT_EQ(x, 0x7FFF);
  EXPECT_EQ(y, 0x7FFF);
  EXPECT_EQ(z, 0x7FFF);
  EXPECT_FALSE(g_Input.IsPadButtonDown(0, 0));
  EXPECT_FALSE(g_Input.IsPov(0, 0));
  EXPECT_EQ(g_App.padAxes[4], 0x7FFF);
}

}  // namespace
