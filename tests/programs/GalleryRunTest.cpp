// The demo as demo/build.sh makes it, played headless: the story's first background unlocks its
// CG group, and the galleries entered through VELUNE_TITLE_STATE show it unlocked and the rest
// locked, the music list's title, and no movie titles.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/PackFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Bin(const std::string& name) { return std::string(VELUNE_BIN_DIR) + "/" + name; }

// Pixels as 0xRRGGBB of a PNG file or of PNG bytes; empty when they cannot be read.
std::vector<uint32_t> Decode(png_image& image, bool read) {
  if (!read) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  std::vector<uint32_t> pixels;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) pixels.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  return pixels;
}

std::vector<uint32_t> ReadPngFile(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  return Decode(image, png_image_begin_read_from_file(&image, file.c_str()) != 0);
}

// An entry of a package decoded; its width in width.
std::vector<uint32_t> ReadPngEntry(const fs::path& package, const std::string& name, int& width) {
  CPackFile pack;
  if (!pack.Open(package.string())) return {};
  const int32_t size = pack.GetSize(name);
  if (size <= 0) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  if (pack.Read(name, bytes.data()) != size) return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const bool read = png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) != 0;
  width = static_cast<int>(image.width);
  return Decode(image, read);
}

uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p.at(static_cast<size_t>(800 * y + x)); }

// Inside cell k, away from its count text and its frame: picture pixel (40, 80).
int CellX(int k) { return 53 + 177 * (k % 4) + 40; }
int CellY(int k) { return 144 + 135 * (k / 4) + 80; }

bool HasWhite(const std::vector<uint32_t>& p, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (((At(p, x, y) >> 16) & 0xFF) > 0xC0 && ((At(p, x, y) >> 8) & 0xFF) > 0xC0 && (At(p, x, y) & 0xFF) > 0xC0)
        return true;
  return false;
}

class GalleryRun : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    built_ = std::system(("bash '" + std::string(VELUNE_SOURCE_DIR) + "/demo/build.sh' '" + VELUNE_BIN_DIR + "' '" +
                          Game().string() + "' > /dev/null")
                             .c_str()) == 0 &&
             OwnTitle();
    // The opening ended by the cancel button, the story started from the menu; its first
    // background is the head of the first CG group.
    if (built_) played_ = Run("3 key X down\n4 key X up\n15 key RETURN down\n16 key RETURN up\n", 120, "", "") == 0;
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
  static bool OwnTitle() {
    const fs::path entries = dir_->path() / "system";
    const std::string pkd = "'" + Bin("pkd") + "' ";
    const std::string package = "'" + (Game() / "system.pkd").string() + "' ";
    if (std::system((pkd + "extract " + package + "'" + entries.string() + "' > /dev/null").c_str()) != 0) return false;
    FILE* f = std::fopen((entries / "CONFIG" / "APPDATA.TXT").c_str(), "wb");
    if (!f) return false;
    const std::string text = "APP_TITLE velune-gallery-" + std::to_string(getpid()) + "\r\nLOG_PREFIX velune\r\nEOF\r\n";
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return std::system((pkd + "pack " + package + "'" + entries.string() + "' > /dev/null").c_str()) == 0;
  }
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
  // The gallery of the title state, its frame 40 after the opening's cancel.
  std::vector<uint32_t> Gallery(int state) {
    EXPECT_EQ(Run("3 key X down\n4 key X up\n", 45, "40", "VELUNE_TITLE_STATE=" + std::to_string(state)), 0);
    return ReadPngFile(Shots() / "frame-000040.png");
  }
  uint32_t PicturePixel(const std::string& package, const std::string& name) {
    int width = 0;
    const std::vector<uint32_t> p = ReadPngEntry(Game() / package, name, width);
    return p.size() > static_cast<size_t>(80 * width + 40) ? p[static_cast<size_t>(80 * width + 40)] : 0xFFFFFFFFu;
  }

  static TempDir* dir_;
  static bool built_;
  static bool played_;
};

TempDir* GalleryRun::dir_ = nullptr;
bool GalleryRun::built_ = false;
bool GalleryRun::played_ = false;

TEST_F(GalleryRun, TheCgGalleryShowsTheGroupThePlayUnlocked) {
  const std::vector<uint32_t> p = Gallery(30);
  ASSERT_FALSE(p.empty());
  const uint32_t locked = PicturePixel("system.pkd", "CONFIG\\no_release.png");
  EXPECT_EQ(At(p, CellX(0), CellY(0)), PicturePixel("thumb.pkd", "THUMB\\CGMODE\\01.png"));
  for (int k = 1; k < 4; ++k) EXPECT_EQ(At(p, CellX(k), CellY(k)), locked) << "cell " << k;
  EXPECT_NE(At(p, CellX(4), CellY(4)), locked);  // three groups past the first, no fifth
}

TEST_F(GalleryRun, TheOtherGalleriesShowTheirLockedEntriesAndTheMusicList) {
  const uint32_t locked = PicturePixel("system.pkd", "CONFIG\\no_release.png");
  std::vector<uint32_t> p = Gallery(40);
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(At(p, CellX(0), CellY(0)), locked);
  EXPECT_EQ(At(p, CellX(1), CellY(1)), locked);
  p = Gallery(60);
  ASSERT_FALSE(p.empty());
  EXPECT_TRUE(HasWhite(p, 70, 270, 422, 287));
  EXPECT_FALSE(HasWhite(p, 70, 287, 422, 304));
  p = Gallery(50);
  ASSERT_FALSE(p.empty());
  EXPECT_FALSE(HasWhite(p, 70, 68, 422, 68 + 22 * 9));
}

}  // namespace
