// The player's picture converter against swscale with the player's flags, byte for byte, on
// every vector path, over picture sizes around the vector widths and colours at the ends of
// the ranges.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/movie/MovieYuvToRgb.h"

namespace {

using namespace platform::movie_detail;

enum class Content { Random, Extremes, Sweep };

struct SizeCase {
  int width;
  int height;
  bool fast;  // whether the converter takes it rather than swscale
};

// swscale interpolates chroma along the row for odd widths, spaces the chroma rows differently
// for odd heights, and filters pictures of fewer than 8 rows otherwise; those stay with it.
const SizeCase kSizes[] = {
    {800, 600, true}, {2, 8, true},   {6, 8, true},    {14, 10, true}, {16, 8, true},   {18, 12, true},
    {30, 14, true},   {32, 16, true}, {34, 18, true},  {46, 20, true}, {62, 22, true},  {64, 8, true},
    {66, 24, true},   {98, 26, true}, {352, 240, true}, {802, 602, true},
    {17, 9, false},   {33, 8, false}, {16, 7, false},  {1, 1, false},  {16, 6, false},  {16, 2, false},
};

// Values at the ends and the knees of the limited range.
const uint8_t kExtremes[] = {0, 1, 15, 16, 17, 127, 128, 129, 234, 235, 236, 239, 240, 241, 254, 255};

struct Planes {
  std::vector<uint8_t> y, u, v;
  Yuv420Picture picture{};
};

// Rows padded past the width, as a decoder lays them out.
Planes MakePicture(int width, int height, Content content, uint32_t seed) {
  Planes p;
  int chromaWidth = (width + 1) / 2;
  int chromaHeight = (height + 1) / 2;
  int yStride = width + 13;
  int cStride = chromaWidth + 7;
  p.y.assign(static_cast<size_t>(yStride) * height, 0);
  p.u.assign(static_cast<size_t>(cStride) * chromaHeight, 0);
  p.v.assign(static_cast<size_t>(cStride) * chromaHeight, 0);
  std::mt19937 rng(seed);
  auto value = [&](int a, int b) -> uint8_t {
    switch (content) {
      case Content::Random: return static_cast<uint8_t>(rng());
      case Content::Extremes: return kExtremes[rng() % sizeof kExtremes];
      case Content::Sweep: return static_cast<uint8_t>(a * 7 + b * 13);
    }
    return 0;
  };
  for (int r = 0; r < height; ++r) {
    for (int x = 0; x < width; ++x) p.y[static_cast<size_t>(r) * yStride + x] = value(x, r);
  }
  for (int r = 0; r < chromaHeight; ++r) {
    for (int x = 0; x < chromaWidth; ++x) {
      // The sweep gives every pair of chroma values once on a 512 x 512 picture.
      p.u[static_cast<size_t>(r) * cStride + x] = content == Content::Sweep ? static_cast<uint8_t>(x) : value(x, r);
      p.v[static_cast<size_t>(r) * cStride + x] = content == Content::Sweep ? static_cast<uint8_t>(r) : value(r, x);
    }
  }
  p.picture = {{p.y.data(), p.u.data(), p.v.data()}, {yStride, cStride, cStride}, width, height};
  return p;
}

// Bottom-up rows with a pitch of whole words, as the renderer takes them, with a guard band
// on either side that must stay untouched.
struct Output {
  static constexpr size_t kGuard = 64;
  static constexpr uint8_t kFill = 0xA5;
  Output(int width, int height)
      : pitch(((width * 3 + 3) & ~3)), height(height),
        bytes(kGuard * 2 + static_cast<size_t>(pitch) * height, kFill) {}
  uint8_t* Row0() { return bytes.data() + kGuard + static_cast<size_t>(pitch) * (height - 1); }
  ptrdiff_t Stride() const { return -pitch; }
  int pitch;
  int height;
  std::vector<uint8_t> bytes;
};

std::string Where(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual, int pitch) {
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] != actual[i]) {
      long offset = static_cast<long>(i) - static_cast<long>(Output::kGuard);
      return "first difference at byte " + std::to_string(offset) + " (memory row " +
             std::to_string(offset / pitch) + ", byte " + std::to_string(offset % pitch) + "): swscale " +
             std::to_string(expected[i]) + ", converter " + std::to_string(actual[i]);
    }
  }
  return "";
}

TEST(MovieYuvToRgbTest, EveryPathGivesSwscalesBytesForTheSizesItTakes) {
  const ConvertPath paths[] = {ConvertPath::Generic, ConvertPath::Sse2, ConvertPath::Avx2};
  const bool hasAvx2 = BestConvertPath() == ConvertPath::Avx2;
  for (const SizeCase& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    EXPECT_EQ(FastConvertHandles(size.width, size.height), size.fast);
    if (!size.fast) continue;
    for (Content content : {Content::Random, Content::Extremes}) {
      SCOPED_TRACE(content == Content::Random ? "random" : "extremes");
      Planes planes = MakePicture(size.width, size.height, content, static_cast<uint32_t>(size.width * 1000 + size.height));
      Output reference(size.width, size.height);
      ASSERT_TRUE(SwscaleYuv420ToBgr24(planes.picture, reference.Row0(), reference.Stride()));
      for (ConvertPath path : paths) {
        if (path == ConvertPath::Avx2 && !hasAvx2) continue;
        SCOPED_TRACE(static_cast<int>(path));
        Output out(size.width, size.height);
        ConvertYuv420ToBgr24(path, planes.picture, out.Row0(), out.Stride());
        EXPECT_TRUE(out.bytes == reference.bytes) << Where(reference.bytes, out.bytes, out.pitch);
      }
    }
  }
}

TEST(MovieYuvToRgbTest, EveryChromaPairOverTheLumaRangeMatchesSwscale) {
  Planes planes = MakePicture(512, 512, Content::Sweep, 0);
  Output reference(512, 512);
  ASSERT_TRUE(SwscaleYuv420ToBgr24(planes.picture, reference.Row0(), reference.Stride()));
  Output out(512, 512);
  ConvertYuv420ToBgr24(BestConvertPath(), planes.picture, out.Row0(), out.Stride());
  EXPECT_TRUE(out.bytes == reference.bytes) << Where(reference.bytes, out.bytes, out.pitch);
  Output generic(512, 512);
  ConvertYuv420ToBgr24(ConvertPath::Generic, planes.picture, generic.Row0(), generic.Stride());
  EXPECT_TRUE(generic.bytes == reference.bytes) << Where(reference.bytes, generic.bytes, generic.pitch);
}

}  // namespace
