// The demo as demo/build.sh makes it, played headless: a first run plays the story by clicks up to
// the lamp-room choice and takes its first entry (memory 1, the CG groups of the first three
// backgrounds); a second one, with that run's data.dat, plays the story's ending (memory 3, the bell
// movie) through a special scenario of this test's own that loads it. The galleries entered through
// VELUNE_TITLE_STATE then show what each run unlocked, the rest locked, and both music titles; the
// special scenario's end opens the CG gallery by play.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/PackFile.h"
#include "support/DemoRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace demo_run;

// data.dat: the picture flags from byte 0 (CG registry order), memory m at 0x3B + m, movie row i at 0x5A + i.
constexpr size_t kLampRoomFlag = 3;  // CGMODE.TXT: sky_dawn, cape_morning, harbour, lamp_room, night_sea, fog_sea
constexpr size_t kNightSeaFlag = 4;
size_t MemoryFlag(int m) { return 0x3B + static_cast<size_t>(m); }
constexpr size_t kBellMovieFlag = 0x5A;  // "f1add", row 0

// Inside cell k, away from its count text and its frame: picture pixel (40, 80).
int CellX(int k) { return 53 + 177 * (k % 4) + 40; }
int CellY(int k) { return 144 + 135 * (k / 4) + 80; }

bool HasWhite(const Picture& p, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (((p.Rgb(x, y) >> 16) & 0xFF) > 0xC0 && ((p.Rgb(x, y) >> 8) & 0xFF) > 0xC0 && (p.Rgb(x, y) & 0xFF) > 0xC0)
        return true;
  return false;
}

class GalleryRun : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    built_ = BuildDemo(Game()) && OwnTitleAndEnding();
    if (!built_) return;
    // The opening ended by the cancel button, the story started from the menu, then a click every
    // 8 frames at (400, 246), inside the first box of the lamp room's choice; the run ends in the
    // black-out after that choice, before the night's first background.
    std::string input = "3 key X down\n4 key X up\n15 key RETURN down\n16 key RETURN up\n20 mouse 400 246\n";
    for (int f = 60; f < 1350; f += 8) input += Clicks(f);
    played_ = Run(input, 1350, "", "") == 0 && Keep("choice.dat");
    // The ending from special scenario 1, by clicks; it plays the bell movie and returns to the title.
    input = "3 key X down\n4 key X up\n20 mouse 400 246\n";
    for (int f = 60; f < 1200; f += 8) input += Clicks(f);
    played_ = played_ && Run(input, 1200, "", "VELUNE_TITLE_STATE=23,1") == 0 && Keep("ending.dat");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(built_);
    ASSERT_TRUE(played_);
  }

  static fs::path Game() { return dir_->path() / "demo"; }

  // Runs of other tests may hold the demo's single-instance lock: this demo gets a title of its own.
  // Its special scenario 1, "SCP\special02.scp", goes to the story's ending.
  static bool OwnTitleAndEnding() {
    const fs::path entries = dir_->path() / "system";
    const std::string pkd = "'" + Bin("pkd") + "' ";
    const std::string package = "'" + (Game() / "system.pkd").string() + "' ";
    if (std::system((pkd + "extract " + package + "'" + entries.string() + "' > /dev/null").c_str()) != 0) return false;
    WriteFileBytes(entries / "CONFIG" / "APPDATA.TXT",
                   "APP_TITLE velune-gallery-" + std::to_string(getpid()) + "\r\nLOG_PREFIX velune\r\nEOF\r\n");
    WriteFileBytes(entries / "SCP" / "special02.scp", "@load zorbit_clear3\r\n");
    return std::system((pkd + "pack " + package + "'" + entries.string() + "' > /dev/null").c_str()) == 0;
  }
  static std::string Clicks(int frame) {
    return std::to_string(frame) + " button left down\n" + std::to_string(frame + 1) + " button left up\n";
  }
  // data.dat as a run left it, kept under a name of its own.
  static bool Keep(const std::string& name) {
    std::error_code ec;
    return fs::copy_file(Game() / "data.dat", dir_->path() / name, fs::copy_options::overwrite_existing, ec);
  }
  static std::string Kept(const std::string& name) { return ReadFileBytes(dir_->path() / name); }
  static fs::path Shots() { return dir_->path() / "shots"; }

  static int Run(const std::string& input, int frames, const std::string& capture, const std::string& env) {
    fs::remove_all(Shots());
    fs::create_directories(Shots());
    const fs::path inputFile = dir_->path() / "input.txt";
    FILE* f = std::fopen(inputFile.c_str(), "wb");
    if (!f) return -1;
    std::fwrite(input.data(), 1, input.size(), f);
    std::fclose(f);
    const std::string line = "cd '" + Game().string() + "' && env VELUNE_HEADLESS=1 VELUNE_STEP_MS=16 VELUNE_MAX_FRAMES=" +
                             std::to_string(frames) + " VELUNE_INPUT='" + inputFile.string() + "' VELUNE_CAPTURE='" +
                             Shots().string() + "' VELUNE_CAPTURE_FRAMES=" + (capture.empty() ? "1" : capture) + " " + env +
                             " '" + Bin("velune") + "' 2> /dev/null";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The gallery of the title state with the data.dat a run kept, its frame 40 after the opening's cancel.
  Picture Gallery(int state, const std::string& unlocked) {
    std::error_code ec;
    fs::copy_file(dir_->path() / unlocked, Game() / "data.dat", fs::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << unlocked;
    EXPECT_EQ(Run("3 key X down\n4 key X up\n", 45, "40", "VELUNE_TITLE_STATE=" + std::to_string(state)), 0);
    return ReadPng(FrameFile(Shots(), 40));
  }
  uint32_t PicturePixel(const std::string& package, const std::string& name) {
    CPackFile pack;
    if (!pack.Open((Game() / package).string())) return 0xFFFFFFFFu;
    const Picture p = ReadPngEntry(pack, name);
    return p.rgba.size() > 4 * static_cast<size_t>(80 * p.width + 40) ? p.Rgb(40, 80) : 0xFFFFFFFFu;
  }

  static TempDir* dir_;
  static bool built_;
  static bool played_;
};

TempDir* GalleryRun::dir_ = nullptr;
bool GalleryRun::built_ = false;
bool GalleryRun::played_ = false;

// What each run unlocked, read from data.dat: the galleries below rest on it.
TEST_F(GalleryRun, TheRunsReachTheirUnlocks) {
  const std::string choice = Kept("choice.dat");
  ASSERT_EQ(choice.size(), 120u);
  EXPECT_EQ(choice[kLampRoomFlag], 1);
  EXPECT_EQ(choice[kNightSeaFlag], 0);
  EXPECT_EQ(choice[MemoryFlag(1)], 1);
  for (int m : {2, 3, 4}) EXPECT_EQ(choice[MemoryFlag(m)], 0) << "memory " << m;
  EXPECT_EQ(choice[kBellMovieFlag], 0);
  const std::string ending = Kept("ending.dat");
  ASSERT_EQ(ending.size(), 120u);
  EXPECT_EQ(ending[MemoryFlag(1)], 1);
  EXPECT_EQ(ending[MemoryFlag(3)], 1);
  for (int m : {2, 4}) EXPECT_EQ(ending[MemoryFlag(m)], 0) << "memory " << m;
  EXPECT_EQ(ending[kBellMovieFlag], 1);
}

// Groups 1 to 3 open on their thumbnails, the night's group locked; no fifth group.
TEST_F(GalleryRun, TheCgGalleryShowsTheGroupsThePlayUnlocked) {
  const Picture p = Gallery(30, "choice.dat");
  ASSERT_FALSE(p.empty());
  const uint32_t locked = PicturePixel("system.pkd", "CONFIG\\no_release.png");
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(p.Rgb(CellX(k), CellY(k)), PicturePixel("thumb.pkd", "THUMB\\CGMODE\\0" + std::to_string(k + 1) + ".png"))
        << "cell " << k;
  EXPECT_EQ(p.Rgb(CellX(3), CellY(3)), locked);
  EXPECT_NE(p.Rgb(CellX(4), CellY(4)), locked);
}

// The demo's special scenario ends with "#cg_quit": read by clicks, it opens the CG gallery on what
// the first run unlocked; the cancel there goes to the title's menu, not into a story.
TEST_F(GalleryRun, PlayReachesTheCgGalleryAndLeavesItForTheTitle) {
  std::error_code ec;
  fs::copy_file(dir_->path() / "choice.dat", Game() / "data.dat", fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec);
  std::string input = "3 key X down\n4 key X up\n20 mouse 400 246\n";
  for (int f = 60; f < 400; f += 8) input += Clicks(f);
  input += "700 mouse 400 300\n702 button right down\n703 button right up\n";
  ASSERT_EQ(Run(input, 800, "690,790", "VELUNE_TITLE_STATE=23,0"), 0);
  const Picture gallery = ReadPng(FrameFile(Shots(), 690));
  ASSERT_FALSE(gallery.empty());
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(gallery.Rgb(CellX(k), CellY(k)), PicturePixel("thumb.pkd", "THUMB\\CGMODE\\0" + std::to_string(k + 1) + ".png"))
        << "cell " << k;
  EXPECT_EQ(gallery.Rgb(CellX(3), CellY(3)), PicturePixel("system.pkd", "CONFIG\\no_release.png"));
  const Picture title = ReadPng(FrameFile(Shots(), 790));
  ASSERT_FALSE(title.empty());
  CPackFile system;
  ASSERT_TRUE(system.Open((Game() / "system.pkd").string()));
  const Picture picture = ReadPngEntry(system, "SYSTEM\\TITLE\\title.png");
  ASSERT_EQ(picture.width, 800);
  for (int y : {60, 300, 560})
    for (int x : {420, 600, 780}) EXPECT_EQ(title.Rgb(x, y), picture.Rgb(x, y)) << x << "," << y;
}

// Four memories: the unlocked ones on their thumbnails, the others on the locked picture; no fifth cell.
TEST_F(GalleryRun, TheMemoriesGalleryShowsTheMemoriesThePlayUnlocked) {
  const uint32_t locked = PicturePixel("system.pkd", "CONFIG\\no_release.png");
  const auto thumb = [this](int m) { return PicturePixel("thumb.pkd", "THUMB\\OMOIDEMODE\\0" + std::to_string(m) + ".png"); };
  for (int m = 1; m <= 4; ++m) ASSERT_NE(thumb(m), locked) << "memory " << m;
  Picture p = Gallery(40, "choice.dat");
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.Rgb(CellX(0), CellY(0)), thumb(1));
  for (int k : {1, 2, 3}) EXPECT_EQ(p.Rgb(CellX(k), CellY(k)), locked) << "cell " << k;
  EXPECT_NE(p.Rgb(CellX(4), CellY(4)), locked);
  p = Gallery(40, "ending.dat");
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.Rgb(CellX(0), CellY(0)), thumb(1));
  EXPECT_EQ(p.Rgb(CellX(2), CellY(2)), thumb(3));
  for (int k : {1, 3}) EXPECT_EQ(p.Rgb(CellX(k), CellY(k)), locked) << "cell " << k;
}

// Titles are white, left-aligned from x 70: the music list's two, rows of 17 pixels from y 270;
// the movie list's rows of 22 from y 68, the bell movie's the only one after the ending.
TEST_F(GalleryRun, TheMusicListHoldsBothTracksAndTheMovieListTheBellMovie) {
  Picture p = Gallery(60, "choice.dat");
  ASSERT_FALSE(p.empty());
  EXPECT_TRUE(HasWhite(p, 70, 270, 422, 287));
  EXPECT_TRUE(HasWhite(p, 70, 287, 422, 304));
  EXPECT_FALSE(HasWhite(p, 70, 304, 422, 340));
  p = Gallery(50, "choice.dat");
  ASSERT_FALSE(p.empty());
  EXPECT_FALSE(HasWhite(p, 70, 68, 422, 68 + 22 * 9));
  p = Gallery(50, "ending.dat");
  ASSERT_FALSE(p.empty());
  EXPECT_TRUE(HasWhite(p, 70, 68, 422, 90));
  EXPECT_FALSE(HasWhite(p, 70, 90, 422, 68 + 22 * 9));
}

}  // namespace
