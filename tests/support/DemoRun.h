#pragma once
// What the headless runs of the built programs share: the demo built into a folder, a runtime
// folder of a run's own, captured frames and package pictures decoded, and sounds matched.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/PackFile.h"
#include "support/TempDir.h"

namespace demo_run {

inline std::string Bin(const std::string& name) { return std::string(VELUNE_BIN_DIR) + "/" + name; }

// The demo as demo/build.sh makes it, into folder; false when the build failed.
inline bool BuildDemo(const std::filesystem::path& folder) {
  return RunCommand("bash '" + std::string(VELUNE_SOURCE_DIR) + "/demo/build.sh' '" + VELUNE_BIN_DIR + "' '" +
                    folder.string() + "' > /dev/null") == 0;
}

// The demo's one title allows one running game per runtime folder: a run gets a folder of its own.
inline std::filesystem::path OwnRuntimeFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  return folder;
}

// The file VELUNE_CAPTURE writes frame n to.
inline std::filesystem::path FrameFile(const std::filesystem::path& shots, int n) {
  const std::string digits = std::to_string(n);
  return shots / ("frame-" + std::string(6 - digits.size(), '0') + digits + ".png");
}

inline std::string Press(int frame, const std::string& key) {
  return std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) + " key " + key + " up\n";
}

// Decoded RGBA pixels; empty when the PNG could not be read.
struct Picture {
  int width = 0;
  std::vector<uint8_t> rgba;
  bool empty() const { return rgba.empty(); }
  uint32_t Rgb(int x, int y) const {
    const size_t i = 4 * (static_cast<size_t>(width) * y + x);
    return rgba.at(i) << 16 | rgba.at(i + 1) << 8 | rgba.at(i + 2);
  }
  int Alpha(int x, int y) const { return rgba.at(4 * (static_cast<size_t>(width) * y + x) + 3); }
};

inline Picture FinishPng(png_image& image, bool begun) {
  Picture p;
  if (!begun) return p;
  image.format = PNG_FORMAT_RGBA;
  p.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) return Picture{};
  p.width = static_cast<int>(image.width);
  return p;
}

inline Picture ReadPng(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  return FinishPng(image, png_image_begin_read_from_file(&image, file.c_str()) != 0);
}

inline Picture ReadPngEntry(CPackFile& pack, const std::string& name) {
  const int32_t size = pack.GetSize(name);
  if (size <= 0) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  if (pack.Read(name, bytes.data()) != size) return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  return FinishPng(image, png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) != 0);
}

// The largest difference of the three channels.
inline int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16})
    d = std::max(d, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return d;
}

// The number of pixels of a region that differ between two pictures (by more than rounding).
inline int Differing(const Picture& a, const Picture& b, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += Distance(a.Rgb(x, y), b.Rgb(x, y)) > 2;
  return n;
}

// Mono samples of a sound file, through Debian's ffmpeg (the demo is built with it).
inline std::vector<int16_t> DecodeSound(const std::filesystem::path& file) {
  std::vector<int16_t> samples;
  const std::string command = "ffmpeg -loglevel error -i '" + file.string() + "' -f s16le -ac 1 -ar 44100 -";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return samples;
  std::array<int16_t, 4096> block;
  for (size_t n; (n = std::fread(block.data(), 2, block.size(), pipe.get())) > 0;)
    samples.insert(samples.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
  return samples;
}

// Normalised correlation of a[from, from + count) with b[at, at + count).
inline double Correlation(const std::vector<int16_t>& a, size_t from, const std::vector<int16_t>& b, size_t at,
                          size_t count) {
  if (from + count > a.size() || at + count > b.size()) return 0;
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < count; ++i) {
    const double x = a[from + i], y = b[at + i];
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The best correlation of a's window with b over the positions [first, last] of b, and where.
inline std::pair<double, size_t> BestMatch(const std::vector<int16_t>& a, size_t from, size_t count,
                                           const std::vector<int16_t>& b, size_t first, size_t last) {
  std::pair<double, size_t> best{-1, 0};
  for (size_t at = first; at <= last; ++at) best = std::max(best, {Correlation(a, from, b, at, count), at});
  return best;
}

// The demo built once for a suite of runs; every test plays in a folder of its own that links the
// built demo's files, so that the files the game writes (system.dat, text.dat) start absent.
class DemoFolderTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    built_ = new TempDir;
    ok_ = BuildDemo(Built());
  }
  static void TearDownTestSuite() {
    delete built_;
    built_ = nullptr;
  }
  static std::filesystem::path Built() { return built_->path() / "demo"; }

  void SetUp() override {
    ASSERT_TRUE(ok_);
    std::filesystem::create_directories(game());
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(Built()))
      std::filesystem::create_symlink(entry.path(), game() / entry.path().filename());
    ASSERT_TRUE(system_.Open((Built() / "system.pkd").string()));
    ASSERT_TRUE(bg_.Open((Built() / "bg.pkd").string()));
  }

  std::filesystem::path game() const { return dir_.path() / "game"; }
  std::filesystem::path shots() const { return dir_.path() / "shots"; }
  Picture Frame(int n) const { return ReadPng(FrameFile(shots(), n)); }

  TempDir dir_;
  std::string err_;
  CPackFile system_, bg_;
  static inline TempDir* built_ = nullptr;
  static inline bool ok_ = false;
};

}  // namespace demo_run
