/*
 * Runs the folder chooser headless on scripted keys and clicks and compares the folder it answers.
 * Script collects the events; the fixture's Choose stamps them with frame numbers, writes them to
 * the file VELUNE_INPUT names, makes an owner window and calls ChooseFolder. HOME points at a
 * temporary tree, so the rows of the list are known in advance. Environment and windows are shared
 * by the whole process, so TearDown puts them back after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/RunControl.h"
#include "platform/window/FolderChooser.h"
#include "platform/window/Window.h"
#include "support/TempDir.h"

namespace {

using namespace platform;

// The chooser over a 480 x 360 owner is 420 x 320, centred: its list starts at row 79 with rows 18
// high (the 7th at 187..205), the typed line is at 280..302, OK at 268..352 and Cancel at 358..442
// on rows 308..332, the button up to the parent at 382..442 on rows 50..72.
constexpr int kRow7 = 196;
constexpr int kLineY = 290;
constexpr int kButtonsY = 320;
constexpr int kOkX = 300;
constexpr int kCancelX = 400;
constexpr int kUpX = 410;
constexpr int kUpY = 60;

// Scripted input, one event a frame, from a frame given when it is written out.
class Script {
 public:
  Script& Key(const std::string& name) {
    Line("key " + name + " down");
    return Line("key " + name + " up");
  }
  // The move comes first, so that the button goes down and up at the new position. A click takes
  // three frames, a key two.
  Script& Click(int x, int y) {
    Line("mouse " + std::to_string(x) + " " + std::to_string(y));
    Line("button left down");
    return Line("button left up");
  }
  Script& Line(const std::string& event) {
    events_.push_back(event);
    return *this;
  }
  // Numbers the events one frame apart: a TAB key written from frame 5 gives "5 key TAB down" and
  // "6 key TAB up".
  std::string Text(int firstFrame) const {
    std::string text;
    for (const std::string& event : events_) text += std::to_string(firstFrame++) + " " + event + "\n";
    return text;
  }

 private:
  std::vector<std::string> events_;
};

intptr_t OwnerProc(Window* w, uint32_t m, uintptr_t a, intptr_t b) { return DefWindowProc(w, m, a, b); }

class FolderChooserTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("VELUNE_HEADLESS", "1", 1);
    unsetenv("VELUNE_FOLDER");
    unsetenv("VELUNE_MAX_FRAMES");
    if (const char* home = std::getenv("HOME")) savedHome_ = home;
    setenv("HOME", home_.c_str(), 1);
    // Nine folders the chooser lists in name order, and what it leaves out.
    for (int i = 1; i <= 9; ++i) std::filesystem::create_directories(home_ / ("d" + std::to_string(i)) / "inner");
    std::filesystem::create_directories(home_ / ".hidden");
    WriteFileBytes(home_ / "file.txt", "x");
  }
  void TearDown() override {
    unsetenv("VELUNE_INPUT");
    unsetenv("VELUNE_MAX_FRAMES");
    setenv("HOME", savedHome_.c_str(), 1);
    ResetWindowsForTest();
  }

  // Answers what the chooser returns, nullopt for a cancel. Numbering from the current frame
  // rather than a fixed one lets a test run several scripts in a row.
  std::optional<std::string> Choose(const Script& script) {
    WriteFileBytes(dir_.path() / "in.txt", script.Text(CurrentFrame() + 2));
    setenv("VELUNE_INPUT", (dir_ / "in.txt").c_str(), 1);
    ResetWindowsForTest();
    RegisterWindowClass({"chooser-owner", OwnerProc, Cursor::Arrow});
    owner_ = CreateWindow("chooser-owner", "owner", kWsVisible, 0, 0, 480, 360);
    EXPECT_NE(owner_, nullptr);
    return ChooseFolder("title", owner_);
  }

  // The Windows form of a folder below the home folder.
  std::string Chosen(const std::string& below) const {
    std::string path = (home_ / below).string();
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }

  TempDir dir_;
  // Built from dir_, so it must stay declared after it: members are initialised in order of
  // declaration.
  std::filesystem::path home_ = dir_.path() / "home";
  std::string savedHome_;
  Window* owner_ = nullptr;
};

TEST_F(FolderChooserTest, ScriptedKeysAndClicksChooseAFolderOfMany) {
  struct Case {
    const char* what;
    Script script;
    std::optional<std::string> below;
  };
  // The two cases that go up end with one more Down to show where the highlight was left. Down and
  // Return open d1, going up leaves d1 highlighted, and Down moves on to d2; had the highlight
  // been lost, Down would start again at d1 and the answer would differ.
  std::vector<Case> cases = {
      {"Down seven times, Return opens, Return with nothing highlighted accepts",
       Script().Key("DOWN").Key("DOWN").Key("DOWN").Key("DOWN").Key("DOWN").Key("DOWN").Key("DOWN").Key("RETURN").Key(
           "RETURN"),
       "d7"},
      {"a click highlights the 7th and OK answers it", Script().Click(100, kRow7).Click(kOkX, kButtonsY), "d7"},
      {"a second click opens it, OK answers the folder shown",
       Script().Click(100, kRow7).Click(100, kRow7).Click(kOkX, kButtonsY), "d7"},
      {"Backspace goes up with the folder left highlighted",
       Script().Key("DOWN").Key("RETURN").Key("BACK").Key("DOWN").Click(kOkX, kButtonsY), "d2"},
      {"the button up to the parent leaves the folder it left highlighted",
       Script().Key("DOWN").Key("RETURN").Key("DOWN").Key("RETURN").Click(kUpX, kUpY).Click(kUpX, kUpY).Key("DOWN").Click(
           kOkX, kButtonsY),
       "d2"},
      {"a typed path below the folder shown",
       Script().Click(200, kLineY).Key("SLASH").Key("D").Key("3").Key("SLASH").Key("I").Key("N").Key("N").Key("E").Key(
           "R").Click(kOkX, kButtonsY),
       "d3/inner"},
      {"a typed path that names no folder is refused, the chooser stays",
       Script().Key("TAB").Key("SLASH").Key("Z").Click(kOkX, kButtonsY).Key("BACK").Key("BACK").Key("RETURN").Key(
           "TAB").Key("DOWN").Key("DOWN").Key("RETURN").Key("RETURN"),
       "d2"},
      {"Escape cancels", Script().Key("DOWN").Key("ESCAPE"), std::nullopt},
      {"Cancel cancels", Script().Click(100, kRow7).Click(kCancelX, kButtonsY), std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::string> expected;
    if (c.below) expected = Chosen(*c.below);
    EXPECT_EQ(Choose(c.script), expected) << c.what;
  }
}

// The script only highlights a row, so nothing in it answers the chooser. The frame limit, three
// frames ahead, closes the owner instead: that must cancel the chooser, and the close message must
// still be in the queue for the caller's own loop to find.
TEST_F(FolderChooserTest, AClosedOwnerCancelsAndKeepsItsClose) {
  setenv("VELUNE_MAX_FRAMES", std::to_string(CurrentFrame() + 3).c_str(), 1);
  EXPECT_EQ(Choose(Script().Key("DOWN")), std::nullopt);
  Message m;
  bool closed = false;
  while (PeekMessage(m)) {
    closed = closed || (m.window == owner_ && m.message == kWmClose);
    DispatchMessage(m);
  }
  EXPECT_TRUE(closed);
}

}  // namespace
