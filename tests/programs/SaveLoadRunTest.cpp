// A save made in the demo's special scenario, the game started again in the same folder and the
// slot loaded, headless under virtual time (16 ms a frame) with scripted input. Expected values
// come from the slot's byte layout, the scenario's own script, the demo's pictures and music, and
// the screens' positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/PackFile.h"
#include "support/AudioCheck.h"
#include "support/DemoRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace demo_run;

constexpr double kSamplesPerFrame = 44100.0 * 16 / 1000;
constexpr size_t kSlotSize = 6656;
constexpr size_t kOffScriptName = 0x004;
constexpr size_t kOffTokenIndex = 0x044;
constexpr size_t kOffBgNames = 0x1FD;
constexpr size_t kOffBgmName = 0xC60;
constexpr size_t kOffBgmPlaying = 0xCA0;
constexpr size_t kOffVars = 0x185C;
constexpr size_t kThumbnailBytes = 57 + 160 * 120 * 4;

// The slots the runs use: page 2 (tab 1) of the screen, cells 3, 4 and 0.
constexpr int kSavedSlot = 8;
constexpr int kResavedSlot = 9;
constexpr int kNextPageSlot = 5;

uint32_t Le32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(at + i))) << (8 * i);
  return v;
}
uint32_t Le16(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes.at(at)) | static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(at + 1))) << 8;
}
// A NUL-terminated text field.
std::string Text(const std::string& bytes, size_t at, size_t size) {
  const std::string field = bytes.substr(at, size);
  return field.substr(0, field.find('\0'));
}

std::string Click(int frame, int x, int y) {
  return std::to_string(frame) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(frame + 2) + " button left down\n" + std::to_string(frame + 3) + " button left up\n";
}
std::string RightClick(int frame) {
  return std::to_string(frame) + " button right down\n" + std::to_string(frame + 1) + " button right up\n";
}

// The first run reads the scenario up to its fourth page, the harbour's (shown in full by frame
// 600), and saves it with the key 1 into page 2, cell 3. The second run, in the same folder,
// opens the system menu on the first page and loads that slot through LOAD at frame 262; then it
// saves the loaded page at once with the key 1 (page 2, cell 4), and the next page through the
// menu's SAVE (page 2, cell 0).
class SaveLoadRun : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const fs::path built = dir_->path() / "demo";
    if (!BuildDemo(built)) return;
    fs::create_directories(Game());
    for (const fs::directory_entry& entry : fs::directory_iterator(built))
      fs::create_symlink(entry.path(), Game() / entry.path().filename());

    std::string save = StartAndClick() + Press(600, "1") + Click(608, 620, 520) + Click(618, 500, 330) + RightClick(640);
    const std::string saveEnd = Run(save, "first", "600,630", 660);

    std::string load = Opening() + Press(210, "BACK") + Click(240, 430, 428) + Click(250, 620, 520) +
                       Click(260, 500, 330) + "270 mouse 400 200\n" + Press(450, "1") + Click(458, 200, 470) +
                       RightClick(470) + Press(480, "RETURN") + Press(600, "BACK") + Click(630, 300, 428) +
                       Click(640, 200, 200) + RightClick(650);
    const std::string loadEnd = Run(load, "second", "200,400", 660);
    ran_ = saveEnd.empty() && loadEnd.empty();
    failure_ = saveEnd + loadEnd;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(ran_) << failure_;
    CPackFile bg;
    ASSERT_TRUE(bg.Open((Game() / "bg.pkd").string()));
    harbour_ = ReadPngEntry(bg, "BG\\harbour.png");
    ASSERT_EQ(harbour_.width, 800);
  }

  static fs::path Game() { return dir_->path() / "game"; }
  static fs::path Slot(int n, const std::string& extension) {
    return Game() / "SAVE" / (std::to_string(n) + extension);
  }
  static fs::path Mix(const std::string& run) { return dir_->path() / (run + ".wav"); }
  static Picture Frame(const std::string& run, int n) { return ReadPng(FrameFile(dir_->path() / run, n)); }

  // Right click ends the opening; the title goes straight to the scenario, whose first page is
  // shown in full by frame 200.
  static std::string Opening() { return "3 mouse 400 300\n" + RightClick(5); }
  // Then five presses reach the fourth page.
  static std::string StartAndClick() {
    std::string input = Opening();
    for (int f = 210; f <= 330; f += 30) input += Press(f, "RETURN");
    return input;
  }

  // Empty when the run ended with 0, else what it wrote to standard error.
  static std::string Run(const std::string& input, const std::string& name, const std::string& frames, int maxFrames) {
    const fs::path shots = dir_->path() / name;
    fs::create_directories(shots);
    const fs::path inputFile = dir_->path() / (name + ".txt");
    const fs::path err = dir_->path() / (name + ".err");
    WriteFileBytes(inputFile, input);
    const fs::path runtime = OwnRuntimeFolder(dir_->path() / "runtime");
    const int code = RunCommand("cd '" + Game().string() + "' && env XDG_RUNTIME_DIR='" + runtime.string() +
                                "' VELUNE_TITLE_STATE=23,0 VELUNE_HEADLESS=1 VELUNE_STEP_MS=16 VELUNE_MAX_FRAMES=" +
                                std::to_string(maxFrames) + " VELUNE_INPUT='" + inputFile.string() +
                                "' VELUNE_CAPTURE='" + shots.string() + "' VELUNE_CAPTURE_FRAMES=" + frames +
                                " VELUNE_AUDIO_CAPTURE='" + Mix(name).string() + "' '" + Bin("velune") + "' 2> '" +
                                err.string() + "'");
    return code == 0 ? std::string() : name + " run: " + std::to_string(code) + " " + ReadFileBytes(err);
  }

  Picture harbour_;
  static inline TempDir* dir_ = nullptr;
  static inline bool ran_ = false;
  static inline std::string failure_;
};

// The slot holds the harbour's page: the scenario's script, the picture on channel 0, the music
// playing, and $[0] = 2, set twice before the page. The second run never ran those lines, so the
// loaded page saved again gives the same 6,656 bytes; one page on, $[0] = 3.
TEST_F(SaveLoadRun, TheLoadedSlotBringsBackItsVariablesAndPlace) {
  const std::string saved = ReadFileBytes(Slot(kSavedSlot, ".dat"));
  ASSERT_EQ(saved.size(), kSlotSize);
  EXPECT_EQ(Le32(saved, 0), 1000u);
  EXPECT_EQ(Text(saved, kOffScriptName, 64), "SCP\\special01.scp");
  EXPECT_EQ(Text(saved, kOffBgNames, 64), "harbour.png");
  EXPECT_EQ(Text(saved, kOffBgmName, 64), "title.ogg");
  EXPECT_EQ(saved[kOffBgmPlaying], 1);
  EXPECT_EQ(Le32(saved, kOffVars), 2u);

  const std::string resaved = ReadFileBytes(Slot(kResavedSlot, ".dat"));
  EXPECT_EQ(resaved.size(), kSlotSize);
  EXPECT_TRUE(resaved == saved);

  const std::string next = ReadFileBytes(Slot(kNextPageSlot, ".dat"));
  ASSERT_EQ(next.size(), kSlotSize);
  EXPECT_EQ(Le32(next, kOffVars), 3u);
  EXPECT_EQ(Text(next, kOffBgNames, 64), "harbour.png");
  EXPECT_GT(Le32(next, kOffTokenIndex), Le32(saved, kOffTokenIndex));
}

// Before the load the first page shows the lamp room; after it the harbour, whole above the
// window, and the window holds the page the first run saved, as the first run showed it (the
// wait cursor blinks: that much may differ). The system menu the load came through is gone.
TEST_F(SaveLoadRun, TheLoadedPageIsShownAgain) {
  const Picture before = Frame("second", 200);
  const Picture loaded = Frame("second", 400);
  const Picture saved = Frame("first", 600);
  ASSERT_EQ(loaded.width, 800);
  ASSERT_EQ(saved.width, 800);
  ASSERT_EQ(before.width, 800);
  EXPECT_GT(Differing(before, harbour_, 0, 0, 800, 380), 100000);
  EXPECT_EQ(Differing(saved, harbour_, 0, 0, 800, 380), 0);
  EXPECT_EQ(Differing(loaded, harbour_, 0, 0, 800, 380), 0);
  constexpr int kCursor = 400;
  EXPECT_LE(Differing(loaded, saved, 0, 380, 800, 600), kCursor);
  EXPECT_GT(Differing(loaded, before, 20, 455, 780, 520), 1000);
}

// The load restarts the record's music from its start: the title music's second second is heard
// one second after the load.
TEST_F(SaveLoadRun, TheLoadRestartsTheMusic) {
  const std::vector<int16_t> music = DecodeSound(Game() / "SOUND" / "BGM" / "title.ogg");
  ASSERT_GT(music.size(), 2u * 44100);
  const audio_check::Capture sound = audio_check::ReadCapture(Mix("second").string());
  ASSERT_TRUE(sound.ok);
  constexpr int kLoadFrame = 262;
  const size_t from = 44100;
  const size_t near = static_cast<size_t>(kLoadFrame * kSamplesPerFrame) + from;
  const std::pair<double, size_t> best = BestMatch(music, from, 4096, sound.left, near - 2000, near + 4000);
  EXPECT_GT(best.first, 0.9);
  EXPECT_NEAR(static_cast<double>(best.second - from) / kSamplesPerFrame, kLoadFrame, 3.0);
}

// The thumbnail: a 32-bit BMP of 160 x 120 with its pixels at offset 57, the file's rows holding
// every fifth screen row top first, and the scene's pictures alone in it (the harbour also where
// the window was).
TEST_F(SaveLoadRun, TheThumbnailIsABmpOfTheScene) {
  const std::string bmp = ReadFileBytes(Slot(kSavedSlot, ".bmp"));
  ASSERT_EQ(bmp.size(), kThumbnailBytes);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bmp, 2), kThumbnailBytes);
  EXPECT_EQ(Le32(bmp, 10), 57u);
  EXPECT_EQ(Le32(bmp, 14), 40u);
  EXPECT_EQ(Le32(bmp, 18), 160u);
  EXPECT_EQ(Le32(bmp, 22), 120u);
  EXPECT_EQ(Le16(bmp, 26), 1u);
  EXPECT_EQ(Le16(bmp, 28), 32u);
  EXPECT_EQ(Le32(bmp, 30), 0u);
  int wrong = 0;
  for (int row = 0; row < 120; row += 7)
    for (int x = 0; x < 160; x += 9) {
      const size_t at = 57 + 4 * (static_cast<size_t>(row) * 160 + x);
      const uint32_t rgb = static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 2])) << 16 |
                           static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 1])) << 8 |
                           static_cast<uint8_t>(bmp[at]);
      wrong += Distance(rgb, harbour_.Rgb(5 * x, 5 * row)) > 2;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
