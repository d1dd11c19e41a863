// Writes fuzz_png's seed corpus into the folder given: small valid pictures in the formats the game
// meets, so that the fuzzer's mutations start inside the decoder rather than at the signature.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/PngWriter.h"

namespace {

// One picture to write. The name becomes the file name, and bitDepth counts bits per sample, not
// per pixel.
struct Seed {
  const char* name;
  int colorType, bitDepth;
  bool interlaced;
};

constexpr Seed kSeeds[] = {
    {"gray8", PNG_COLOR_TYPE_GRAY, 8, false},
    {"gray16", PNG_COLOR_TYPE_GRAY, 16, false},
    {"gray16-interlaced", PNG_COLOR_TYPE_GRAY, 16, true},
    {"gray-alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
    {"palette8", PNG_COLOR_TYPE_PALETTE, 8, false},
    {"palette8-interlaced", PNG_COLOR_TYPE_PALETTE, 8, true},
    {"rgb8", PNG_COLOR_TYPE_RGB, 8, false},
    {"rgb8-interlaced", PNG_COLOR_TYPE_RGB, 8, true},
    {"rgb16", PNG_COLOR_TYPE_RGB, 16, false},
    {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false},
    {"rgba8-interlaced", PNG_COLOR_TYPE_RGBA, 8, true},
    {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false},
};

// Every Adam7 pass has pixels, and no row is a whole number of 32-bit words.
constexpr int kWidth = 9, kHeight = 7;
// Also the limit for index samples: main takes them modulo this, so no pixel of an 8-bit palette
// picture points past the palette.
constexpr int kPaletteSize = 16;

// Samples per pixel. Grey and palette pictures share the default, since a palette pixel is a
// single index.
int Channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGBA:
      return 4;
    default:
      return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_png_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  std::vector<png_color> palette;
  for (int i = 0; i < kPaletteSize; ++i)
    palette.push_back({static_cast<png_byte>(16 * i), static_cast<png_byte>(255 - 16 * i), static_cast<png_byte>(i)});
  for (const Seed& seed : kSeeds) {
    const bool indexed = seed.colorType == PNG_COLOR_TYPE_PALETTE;
    // Bytes of the whole picture, rows packed end to end. The division is exact because the
    // table's depths are 8 and 16: rgb16 gives 9 * 7 * 3 * 16 / 8 = 378.
    const size_t count = static_cast<size_t>(kWidth * kHeight * Channels(seed.colorType) * seed.bitDepth / 8);
    std::vector<uint8_t> samples;
    // Direct samples start 11, 48, 85 and wrap at a byte: the eighth is 37 * 7 + 11 = 270, stored
    // as 14.
    for (size_t i = 0; i < count; ++i) samples.push_back(static_cast<uint8_t>(indexed ? i % kPaletteSize : 37 * i + 11));
    const std::string png = velune_test::MakePng(kWidth, kHeight, seed.colorType, seed.bitDepth, samples,
                                                 seed.interlaced, indexed ? palette : std::vector<png_color>{});
    std::ofstream out(folder / (std::string(seed.name) + ".png"), std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // A file that could not be opened is caught here too, since the write on it fails. Pictures
    // already written stay in the folder.
    if (png.empty() || !out) {
      std::fprintf(stderr, "make_png_seeds: cannot write %s\n", seed.name);
      return 1;
    }
  }
  return 0;
}
