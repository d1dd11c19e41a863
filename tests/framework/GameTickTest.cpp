/*
 * Runs the application frame by frame on a headless window and checks modes, cover rendering,
 * quitting, full screen, cursor and clicks. Start writes the scripted events to a file, then
 * brings up the window, input and device in that order. The tests call Tick to run a frame and
 * Pending to dispatch the messages it queued to MainWndProc. g_App, g_Input and the windows are
 * shared by the whole process, so TearDown resets them between tests, and counts are compared with
 * a reading taken after Start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "framework/GameApp.h"
#include "framework/GamePlaceholders.h"
#include "framework/Input.h"
#include "framework/SystemSettings.h"
#include "platform/sys/Path.h"
#include "platform/sys/RunControl.h"
#include "platform/window/Window.h"
#include "support/TempDir.h"

namespace {

// The application's frame on a headless window, its events scripted from the next frame on.
class GameTickTest : public testing::Test {
 protected:
  void Start(const std::string& script) {
    setenv("VELUNE_HEADLESS", "1", 1);
    unsetenv("VELUNE_MAX_FRAMES");
    // The frame counter runs on from test to test, so script frames are relative: with the counter
    // at 7, "1 close" is written as "8 close".
    int base = platform::CurrentFrame();
    std::istringstream in(script);
    std::string shifted;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      int frame = 0;
      words >> frame;
      std::string rest;
      std::getline(words, rest);
      shifted += std::to_string(frame + base) + rest + "\n";
    }
    WriteFileBytes(dir_.path() / "input.txt", shifted);
    setenv("VELUNE_INPUT", (dir_ / "input.txt").c_str(), 1);
    // The folder changes so that files saved by relative name, such as system.dat, land in the
    // temporary folder.
    saved_ = platform::GetCurrentFolder();
    platform::SetCurrentFolder(platform::FromHostPath(dir_.path().string()));
    platform::ResetWindowsForTest();
    platform::RegisterWindowClass({"tick-test", MainWndProc, platform::Cursor::Arrow});
    window_ = platform::CreateWindow("tick-test", "tick-test", 0, 100, 50, 800, 600);
    ASSERT_NE(window_, nullptr);
    g_Input.Init(nullptr, window_);
    ASSERT_TRUE(g_App.CreateDevice(window_, true));
    platform::ShowWindow(window_, platform::kSwShow);
    // The reference casts throw std::bad_cast if the application holds anything but the
    // placeholders, whose counters the tests read.
    engine_ = &dynamic_cast<CADVPlaceholder&>(g_App.Engine());
    game_ = &dynamic_cast<CActionGamePlaceholder&>(g_App.ActionGame());
  }

  void TearDown() override {
    g_App.Shutdown();
    // These fields belong to the global application, so a request or mode left by one test would
    // otherwise act in the next.
    g_App.quitRequest = 0;
    g_App.coverRequest = 0;
    g_App.mode = 0;
    g_App.windowed = 0;
    g_Input.ReleaseAll();
    platform::ResetWindowsForTest();
    unsetenv("VELUNE_INPUT");
    if (!saved_.empty()) platform::SetCurrentFolder(saved_);
  }

  // What the message loop would take now.
  std::vector<uint32_t> Pending() {
    std::vector<uint32_t> taken;
    platform::Message m;
    // Dispatching can queue further messages, which the same loop then takes: a close is followed
    // by the quit it causes. Nothing is taken after a quit.
    while (platform::PeekMessage(m)) {
      taken.push_back(m.message);
      platform::DispatchMessage(m);
      if (m.message == platform::kWmQuit) break;
    }
    return taken;
  }

  TempDir dir_;
  std::string saved_;
  platform::Window* window_ = nullptr;
  CADVPlaceholder* engine_ = nullptr;
  CActionGamePlaceholder* game_ = nullptr;
};

TEST_F(GameTickTest, FramesGoToTheCurrentMode) {
  Start("");
  // Drops the messages left by the window's creation.
  Pending();
  int updates = engine_->updates;
  int ticks = game_->ticks;
  EXPECT_EQ(g_App.Tick(), 0);
  EXPECT_EQ(engine_->updates, updates + 1);
  g_App.StartActionGame("s1");
  EXPECT_EQ(g_App.Tick(), 0);
  EXPECT_EQ(game_->ticks, ticks + 1);
  EXPECT_EQ(engine_->updates, updates + 1);
}

TEST_F(GameTickTest, CoverIsRenderedOnceAfterAReset) {
  Start("");
  int covers = game_->coverRenders;
  int releases = game_->resourceReleases;
  // The reset only leaves a request; the first Tick renders the cover and clears it, so the second
  // renders none.
  g_App.ResetDevice();
  EXPECT_EQ(game_->resourceReleases, releases + 1);
  EXPECT_EQ(g_App.coverRequest, 1);
  g_App.Tick();
  g_App.Tick();
  EXPECT_EQ(game_->coverRenders, covers + 1);
  EXPECT_EQ(g_App.coverRequest, 0);
}

TEST_F(GameTickTest, QuitRequestEndsTheLoopWithoutShutdown) {
  Start("");
  Pending();
  int releases = game_->resourceReleases;
  g_App.quitRequest = 1;
  // The frame that honours the request still returns 0; only the next Tick gives -1.
  EXPECT_EQ(g_App.Tick(), 0);
  EXPECT_EQ(g_App.ready, 0);
  EXPECT_EQ(Pending(), (std::vector<uint32_t>{platform::kWmQuit}));
  EXPECT_EQ(g_App.Tick(), -1);
  EXPECT_EQ(game_->resourceReleases, releases);  // the device is left to the end of the process
}

TEST_F(GameTickTest, ClosingTheWindowShutsDown) {
  Start("1 close\n");
  Pending();
  int releases = game_->resourceReleases;
  g_App.Tick();
  // The device goes down while the close is dispatched or before, so the Shutdown in TearDown is a
  // second one and must be harmless.
  EXPECT_EQ(Pending(), (std::vector<uint32_t>{platform::kWmClose, platform::kWmQuit}));
  EXPECT_EQ(g_App.ready, 0);
  EXPECT_EQ(game_->resourceReleases, releases + 1);
  EXPECT_FALSE(g_App.HasDevice());
}

TEST_F(GameTickTest, AltEnterSwitchesToFullScreenAndSaves) {
  // RETURN goes up in frame 2 while LMENU stays down, and the mode must not switch back.
  Start("1 key LMENU down\n1 key RETURN down\n2 key RETURN up\n");
  ResetSettings();
  int covers = game_->coverRenders;
  g_App.Tick();
  EXPECT_EQ(g_App.windowed, 0);
  EXPECT_TRUE(platform::IsFullscreen(window_));
  EXPECT_EQ(g_App.ready, 1);
  EXPECT_EQ(game_->coverRenders, covers + 1);
  EXPECT_EQ(ReadFileBytes(dir_.path() / "system.dat")[0], 0);
  g_App.Tick();
  EXPECT_EQ(g_App.windowed, 0);
  // The next frame renders the cover once more for the request the switch left.
  EXPECT_EQ(game_->coverRenders, covers + 2);
  // A reset while in full screen keeps the live flag telling the truth.
  ResetSettings();
  EXPECT_EQ(g_App.windowed, 0);
  ASSERT_TRUE(g_App.ToggleWindowMode());
  EXPECT_EQ(g_App.windowed, 1);
  EXPECT_FALSE(platform::IsFullscreen(window_));
  platform::Rect work = platform::GetWorkArea();
  // The 800 x 600 window returns centred, not to its old 100, 50: a 1920 x 1080 work area gives
  // 560, 240.
  EXPECT_EQ(platform::GetWindowPosition(window_).x, work.right / 2 - 400);
  EXPECT_EQ(platform::GetWindowPosition(window_).y, work.bottom / 2 - 300);
}

TEST_F(GameTickTest, CursorInsideTheScreen) {
  // The last pixel inside is 799, 599; x 800 is already outside.
  Start("1 mouse 799 599\n2 mouse 800 10\n3 mouse -1 0\n");
  g_App.Tick();
  EXPECT_EQ(g_App.cursor.x, 799);
  EXPECT_EQ(g_App.cursorInside, 1);
  g_App.Tick();
  EXPECT_EQ(g_App.cursorInside, 0);
  ASSERT_TRUE(g_App.ToggleWindowMode());
  g_App.Tick();
  EXPECT_EQ(g_App.cursorInside, 1);  // always inside in full screen
  // Full screen changes only the inside flag; the position is not clamped.
  EXPECT_EQ(g_App.cursor.x, -1);
}

TEST_F(GameTickTest, InactiveWindowTakesNoClicks) {
  // The press in frame 3 falls while the window is inactive. The release in frame 5 makes frame 6
  // a new press, which counts again.
  Start("1 button left down\n2 button left up\n2 activate 0\n3 button left down\n4 activate 1\n5 button left up\n"
        "6 button left down\n");
  g_App.Tick();
  EXPECT_EQ(g_App.leftClick, 1);
  g_App.Tick();
  EXPECT_EQ(g_App.windowActive, 0);
  g_App.Tick();
  EXPECT_EQ(g_App.leftClick, 0);
  g_App.Tick();
  g_App.Tick();
  g_App.Tick();
  EXPECT_EQ(g_App.windowActive, 1);
  EXPECT_EQ(g_App.leftClick, 1);
}

}  // namespace
