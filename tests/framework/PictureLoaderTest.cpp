#include <gtest/gtest.h>

#include <cstring>

#include "framework/PackFile.h"
#include "framework/PictureLoader.h"
#include "platform/sys/Path.h"
#include "support/FakeDevice.h"
#include "support/PackBuilder.h"
#include "support/PngWriter.h"
#include "support/TempDir.h"

namespace {

using velune_test::FakeDevice;
using velune_test::FakeTexture;

// A pixel that names its own position: blue x, green y, red the high bits, opaque.
uint32_t PixelAt(int x, int y) {
  return 0xFF000000u | static_cast<uint32_t>((x >> 8) | (y >> 8) << 4) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 |
         static_cast<uint32_t>(x & 0xFF);
}

void FillPositions(CImage32& image, int width, int height) {
  ASSERT_TRUE(image.Create(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t v = PixelAt(x, y);
      std::memcpy(image.GetPixels() + (static_cast<size_t>(y) * width + x) * 4, &v, 4);
    }
}

uint32_t Texel32(const FakeTexture& t, int x, int y) {
  uint32_t v;
  std::memcpy(&v, t.memory.data() + static_cast<size_t>(y) * t.pitch + 4 * x, 4);
  return v;
}

class PictureLoaderTest : public testing::Test {
 protected:
  FakeDevice device_;
  TempDir dir_;
  CPackFile pack_;
};

TEST_F(PictureLoaderTest, WholeTextureTakesOnlyAPictureOfItsSize) {
  std::vector<uint8_t> rgba(4 * 4 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i);
  WriteFileBytes(dir_.path() / "p.pkd",
                 BuildPackage({{"four.png", velune_test::MakePng(4, 4, PNG_COLOR_TYPE_RGBA, 8, rgba)},
                               {"two.png", velune_test::MakePng(2, 2, PNG_COLOR_TYPE_RGBA, 8, rgba)}}));
  ASSERT_TRUE(pack_.Open(platform::FromHostPath(dir_ / "p.pkd")));

  CTexture texture;
  ASSERT_TRUE(texture.Create(&device_, 4, 4, platform::Format::A8R8G8B8));
  CImage32 image;
  EXPECT_EQ(LoadPictureTexture(texture, "four.png", pack_, image), 0);
  // Texel (1, 2) is pixel 9 of the picture: r 36, g 37, b 38, a 39.
  EXPECT_EQ(Texel32(*device_.Last(), 1, 2), 0x27242526u);

  CTexture other;
  ASSERT_TRUE(other.Create(&device_, 4, 4, platform::Format::A8R8G8B8));
  CImage32 fresh;
  EXPECT_EQ(LoadPictureTexture(other, "two.png", pack_, fresh), 0);
  EXPECT_EQ(Texel32(*device_.Last(), 0, 0), 0xCDCDCDCDu);  // as it was made
  CImage32 empty;
  EXPECT_EQ(LoadPictureTexture(other, "missing.png", pack_, empty), -1);
  EXPECT_EQ(device_.Last()->locks, 0);
  // A failed decode leaves the image as it was, and that is what goes up.
  EXPECT_EQ(LoadPictureTexture(other, "missing.png", pack_, image), -1);
  EXPECT_EQ(Texel32(*device_.Last(), 1, 2), 0x27242526u);
}

// The screen grid: 50 x 38 tiles of an 800 x 600 picture on 8 atlases, tile (c, r) in cell
// 50r + c; the last row holds 8 picture rows and atlas 7 ends after 108 cells.
TEST_F(PictureLoaderTest, ScreenPictureFillsEightAtlasesRowByRow) {
  CImage32 picture;
  FillPositions(picture, 800, 600);
  CTexture atlases[8];
  for (CTexture& a : atlases) ASSERT_TRUE(a.Create(&device_, 256, 256, platform::Format::A8R8G8B8));
  CTilePacker packer(atlases, 8);
  EXPECT_EQ(packer.Add(picture, 50, 38), 0);
  packer.Finish();
  EXPECT_EQ(packer.Count(), 1900);

  struct Case {
    int column, row, dx, dy;
    uint32_t expected;
  };
  const Case cases[] = {
      {0, 0, 0, 0, PixelAt(0, 0)},
      {49, 5, 15, 3, PixelAt(799, 83)},        // cell 299: atlas 1, cell 43
      {5, 10, 2, 15, PixelAt(82, 175)},        // cell 505: atlas 1, cell 249
      {0, 37, 0, 7, PixelAt(0, 599)},          // cell 1850: atlas 7, cell 58
      {0, 37, 0, 8, 0},                        // the last row's lower half stays transparent
  };
  for (const Case& c : cases) {
    const int k = 50 * c.row + c.column, cell = k % 256;
    const FakeTexture& t = *device_.textures[static_cast<size_t>(k / 256)];
    EXPECT_EQ(Texel32(t, 16 * (cell % 16) + c.dx, 16 * (cell / 16) + c.dy), c.expected) << c.column << "," << c.row;
  }
  EXPECT_EQ(Texel32(*device_.textures[7], 16 * (108 % 16), 16 * (108 / 16)), 0u);  // beyond the last tile
  for (const auto& t : device_.textures) EXPECT_EQ(t->locks, 1);

  const AtlasCell uv = AtlasCellUV(43);
  EXPECT_EQ(uv.left, 11.0f / 16);
  EXPECT_EQ(uv.top, 2.0f / 16);
  EXPECT_EQ(uv.right, 12.0f / 16);
  EXPECT_EQ(uv.bottom, 3.0f / 16);
}

// A run of thumbnails counts on across pictures; a 120-row picture's last row is 8 rows high.
TEST_F(PictureLoaderTest, ThumbnailRunContinuesItsCount) {
  CImage32 first, second;
  FillPositions(first, 160, 120);
  FillPositions(second, 160, 120);
  second.Fill(0xFF102030u);
  CTexture atlases[2];
  for (CTexture& a : atlases) ASSERT_TRUE(a.Create(&device_, 256, 256, platform::Format::A8R8G8B8));
  CTilePacker packer(atlases, 2);
  EXPECT_EQ(packer.Add(first, 10, 8), 0);
  EXPECT_EQ(packer.Add(second, 10, 8), 80);
  packer.Finish();
  const FakeTexture& t = *device_.textures[0];
  EXPECT_EQ(Texel32(t, 16 * (79 % 16) + 15, 16 * (79 / 16) + 7), PixelAt(159, 119));
  EXPECT_EQ(Texel32(t, 16 * (79 % 16), 16 * (79 / 16) + 8), 0u);
  EXPECT_EQ(Texel32(t, 16 * (80 % 16), 16 * (80 / 16)), 0xFF102030u);
  EXPECT_EQ(device_.textures[1]->locks, 0);  // 160 tiles fill no atlas past the first
}

}  // namespace
