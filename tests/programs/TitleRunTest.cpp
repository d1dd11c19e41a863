/*
 * Starts the velune program as a child process on a small game folder built from scratch, and
 * judges its title screen by exit code, stderr text and pixels of captured frames. Setup packs
 * that folder with the pkd tool; a test then gives Run its timed input and the frame numbers to
 * keep, and reads the pictures back through Frame. Run has to come before Frame, and captures stay
 * on disk from one Run to the next unless the test removes them.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/DemoRun.h"
#include "support/MovieFiles.h"
#include "support/PngWriter.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace demo_run;

std::string WhitePng(int width, int height) {
  // Four bytes a pixel, all 255, make opaque white, so differing entry colours on screen come from
  // the program's own tinting and not from the images.
  return velune_test::MakePng(width, height, PNG_COLOR_TYPE_RGBA, 8,
                              std::vector<uint8_t>(static_cast<size_t>(4 * width * height), 255));
}

// Entries lie 36 rows apart: entry 0 gives row 244, entry 2 gives 316 and entry 6 gives 460. Pixel
// checks and clicks share this row.
int EntryY(int entry) { return 224 + 36 * entry + 20; }

// A game whose system package holds white title entries, run headless under virtual time.
class TitleRun : public testing::Test {
 protected:
  void SetUp() override {
    // Static because googletest builds a new fixture object for each test; with the process id it
    // keeps the titles of different tests and of parallel processes apart.
    static int counter = 0;
    const std::string title = "velune-title-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    const fs::path src = dir_.path() / "src";
    WriteFileBytes(src / "system" / "CONFIG" / "APPDATA.TXT", "APP_TITLE " + title + "\r\nLOG_PREFIX test\r\nEOF\r\n");
    for (int e = 0; e < 7; ++e) WriteFileBytes(src / "system" / "SYSTEM" / "TITLE" / (std::to_string(e) + ".png"), WhitePng(256, 48));
    fs::create_directories(src / "empty");
    fs::create_directories(game());
    Pack("system", "system");
    for (const char* name : {"bg", "chr", "thumb"}) Pack(name, "empty");
    WriteFileBytes(game() / "padsetting.txt", ":PAD_NO\r\n1\r\n:TYPE\r\nDEGITAL\r\n:BUTTON_1\r\nBUTTON_1\r\n");
  }

  fs::path game() const { return dir_.path() / "game"; }

  // The run's exit code; the captures land in shots().
  int Run(const std::string& input, const std::string& frames, const std::string& env = "") {
    fs::create_directories(shots());
    WriteFileBytes(dir_.path() / "input.txt", input);
    // At 16 ms a step, 40 frames are 640 ms of virtual time. frames and env go in unquoted, so the
    // shell splits them at spaces.
    const std::string line = "cd '" + game().string() + "' && env VELUNE_HEADLESS=1 VELUNE_STEP_MS=16 VELUNE_MAX_FRAMES=40 " +
                             "VELUNE_INPUT='" + (dir_.path() / "input.txt").string() + "' VELUNE_CAPTURE='" +
                             shots().string() + "' VELUNE_CAPTURE_FRAMES=" + frames + " " + env + " '" + Bin("velune") +
                             "' 2> '" + (dir_.path() / "err.txt").string() + "'";
    const int status = std::system(line.c_str());
    err_ = ReadFileBytes(dir_.path() / "err.txt");
    // A shell ended by a signal has no exit code; -1 then fails the callers' comparison with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path shots() const { return dir_.path() / "shots"; }
  Picture Frame(int n) { return ReadPng(FrameFile(shots(), n)); }
  bool ShowsTheMenu(const Picture& p) {
    // Two entries with different tints are read, so a blank or evenly coloured frame does not pass
    // for the menu.
    return !p.empty() && p.Rgb(40, EntryY(2)) == 0x333333 && p.Rgb(40, EntryY(5)) == 0xCCCC55;
  }

  void Pack(const std::string& package, const std::string& folder) {
    ASSERT_EQ(std::system(("'" + Bin("pkd") + "' pack '" + (game() / (package + ".pkd")).string() + "' '" +
                           (dir_.path() / "src" / folder).string() + "' > /dev/null")
                              .c_str()),
              0);
  }

  TempDir dir_;
  std::string err_;
};

TEST_F(TitleRun, WithoutAnOpeningTheFirstFrameShowsTheTitle) {
  ASSERT_EQ(Run("", "1"), 0) << err_;
  const Picture p = Frame(1);
  ASSERT_FALSE(p.empty());
  EXPECT_TRUE(ShowsTheMenu(p));
  EXPECT_EQ(p.Rgb(40, EntryY(0)), 0xFFFFFFu);  // entry 0 is chosen at start
}

// The movie's picture is blue below its red band; a left click leaves it, a right click ends it.
TEST_F(TitleRun, TheOpeningPlaysAndARightClickEndsIt) {
  fs::create_directories(game() / "DATA" / "1");
  ASSERT_TRUE(movie_files::MakeMovie((game() / "DATA" / "1" / "opening").string(), {320, 240, 2.0, 2.0}));
  // The left click is over by frame 5, yet frame 6 must still show the movie; the right click of
  // frames 8 and 9 must have brought the menu by frame 10.
  ASSERT_EQ(Run("2 mouse 400 300\n4 button left down\n5 button left up\n8 button right down\n9 button right up\n", "3,6,10"),
            0)
      << err_;
  for (int f : {3, 6}) {
    const Picture p = Frame(f);
    ASSERT_FALSE(p.empty()) << f;
    // The low byte is blue and the top byte red; bounds instead of exact values tolerate small
    // colour shifts in the decoded movie.
    EXPECT_GT(p.Rgb(400, 500) & 0xFF, 0xC0u) << f;
    EXPECT_LT(p.Rgb(400, 500) >> 16, 0x40u) << f;
    EXPECT_FALSE(ShowsTheMenu(p)) << f;
  }
  EXPECT_TRUE(ShowsTheMenu(Frame(10)));
}

// Quit: entry 6 asks; NO leaves the title running, YES ends the run at once.
TEST_F(TitleRun, TheQuitDialogStaysWithNoAndQuitsWithYes) {
  const std::string ask = "2 mouse 100 " + std::to_string(EntryY(6)) + "\n3 button left down\n4 button left up\n";
  ASSERT_EQ(Run(ask + "6 mouse 450 340\n7 button left down\n8 button left up\n", "5,12,30"), 0) << err_;
  EXPECT_FALSE(Frame(5).empty());
  EXPECT_NE(Frame(5).Rgb(500, 240), 0u);  // the dialog's frame
  EXPECT_EQ(Frame(12).Rgb(500, 240), 0u);
  EXPECT_TRUE(ShowsTheMenu(Frame(30)));

  // Both runs capture frames 5, 12 and 30, so pictures left by the first would make the checks for
  // empty frames below fail.
  fs::remove_all(shots());
  ASSERT_EQ(Run(ask + "6 mouse 300 340\n7 button left down\n8 button left up\n", "5,12,30"), 0) << err_;
  EXPECT_FALSE(Frame(5).empty());
  // The click on YES ends at frame 8, so frame 12 was never captured and reads as an empty
  // picture.
  EXPECT_TRUE(Frame(12).empty());
  EXPECT_TRUE(Frame(30).empty());
}

TEST_F(TitleRun, TitleState99GoesStraightToScriptPlay) {
  ASSERT_EQ(Run("", "1,2,3", "VELUNE_TITLE_STATE=99"), 0) << err_;
  for (int f : {1, 2, 3}) {
    const Picture p = Frame(f);
    ASSERT_FALSE(p.empty()) << f;
    // Entry 0 would be white here if the menu were drawn, so black in frames 1 to 3 shows that it
    // does not even flash up.
    EXPECT_EQ(p.Rgb(40, EntryY(0)), 0u) << f;
  }
  // State 21 is not fatal: it is named on stderr and the usual menu appears. A frame 1 left from
  // the run above could not pass, being black at entry 0.
  ASSERT_EQ(Run("", "1", "VELUNE_TITLE_STATE=21"), 0);
  EXPECT_NE(err_.find("VELUNE_TITLE_STATE=21"), std::string::npos) << err_;
  EXPECT_TRUE(ShowsTheMenu(Frame(1)));
}

}  // namespace
