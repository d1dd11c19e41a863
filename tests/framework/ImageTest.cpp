/*
 * Checks how PNG pictures become pixels in memory: channel order, refused files, loose files,
 * 16-bit samples, rectangle copies and drawing. The fixture builds pictures with MakePng, writes
 * them into a package in a temporary folder and opens it, so Pack has to run before any load from
 * pack_. Loads return 0 or -1, and a refused load must leave the earlier picture untouched, which
 * the tests prove by loading into an image that already holds known pixels.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "framework/ExeDir.h"
#include "framework/Image16.h"
#include "framework/Image32.h"
#include "framework/PackFile.h"
#include "framework/PngDecoder.h"
#include "platform/sys/Path.h"
#include "support/PackBuilder.h"
#include "support/PngWriter.h"
#include "support/TempDir.h"

namespace {

using velune_test::MakePng;

// 3 x 2 RGB and RGBA pictures with distinct samples.
std::vector<uint8_t> Samples(int width, int height, int channels) {
  // The step of 7 shares no factor with 256, so values repeat only after 256 samples: 3, 10, 17
  // and so on. A swapped channel or row therefore shows up as a wrong number.
  std::vector<uint8_t> s;
  for (int i = 0; i < width * height * channels; ++i) s.push_back(static_cast<uint8_t>(7 * i + 3));
  return s;
}

class ImageTest : public ::testing::Test {
 protected:
  // Entry names and bytes go in as given. The package lies in the fixture's own temporary folder,
  // so tests don't share it.
  void Pack(const std::vector<std::pair<std::string, std::string>>& entries) {
    WriteFileBytes(dir_.path() / "test.pkd", BuildPackage(entries));
    ASSERT_TRUE(pack_.Open(platform::FromHostPath(dir_ / "test.pkd")));
  }
  // A 1 x 1 image holding one known pixel, to see that a failed load keeps it.
  void Previous(CImage32& image) {
    ASSERT_TRUE(image.Create(1, 1));
    image.Fill(0x11223344);
  }
  // The fill value 0x11223344 lies in memory lowest byte first, so blue 0x44 is at p[0] and alpha
  // 0x11 at p[3].
  static void ExpectPrevious(const CImage32& image) {
    ASSERT_EQ(image.GetWidth(), 1);
    ASSERT_EQ(image.GetHeight(), 1);
    const uint8_t* p = image.GetPixels();
    EXPECT_EQ(p[0], 0x44);
    EXPECT_EQ(p[3], 0x11);
  }
  TempDir dir_;
  CPackFile pack_;
};

TEST_F(ImageTest, RgbGetsOpaqueAlphaAndRgbaKeepsItsOwn) {
  const std::vector<uint8_t> rgb = Samples(3, 2, 3), rgba = Samples(3, 2, 4);
  Pack({{"rgb.png", MakePng(3, 2, PNG_COLOR_TYPE_RGB, 8, rgb)},
        {"rgba.png", MakePng(3, 2, PNG_COLOR_TYPE_RGBA, 8, rgba)},
        {"laced.png", MakePng(3, 2, PNG_COLOR_TYPE_RGBA, 8, rgba, true)}});
  CImage32 image;
  // The entry was packed as rgb.png, so this also shows that the lookup ignores case.
  ASSERT_EQ(image.LoadPNG("RGB.PNG", pack_), 0);
  ASSERT_EQ(image.GetWidth(), 3);
  ASSERT_EQ(image.GetHeight(), 2);
  // 3 x 2 pixels at 4 bytes each: an RGB source is widened to 32 bits.
  EXPECT_EQ(image.GetByteCount(), 24);
  for (int i = 0; i < 6; ++i) {
    const uint8_t* p = image.GetPixels() + 4 * i;
    EXPECT_EQ(p[0], rgb[3 * i + 2]);  // blue
    EXPECT_EQ(p[1], rgb[3 * i + 1]);
    EXPECT_EQ(p[2], rgb[3 * i + 0]);  // red
    EXPECT_EQ(p[3], 255);
  }
  // Both entries hold the same samples, one of them interlaced, so the interlaced passes must come
  // out as the same pixels.
  for (const char* name : {"rgba.png", "laced.png"}) {
    ASSERT_EQ(image.LoadPNG(name, pack_), 0) << name;
    for (int i = 0; i < 6; ++i) {
      const uint8_t* p = image.GetPixels() + 4 * i;
      EXPECT_EQ(p[0], rgba[4 * i + 2]) << name;
      EXPECT_EQ(p[2], rgba[4 * i + 0]) << name;
      EXPECT_EQ(p[3], rgba[4 * i + 3]) << name;
    }
  }
  // The header tells GDI the picture: 40, width, height, 1 plane, 32 bits.
  const uint8_t* h = image.GetHeader();
  // Each field is wider than a byte and stored low byte first; the values here are small enough
  // that the first byte tells all.
  EXPECT_EQ(h[0], 40);
  EXPECT_EQ(h[4], 3);
  EXPECT_EQ(h[8], 2);
  EXPECT_EQ(h[12], 1);
  EXPECT_EQ(h[14], 32);
}

TEST_F(ImageTest, RefusedPicturesKeepThePreviousImage) {
  const std::string good = MakePng(4, 4, PNG_COLOR_TYPE_RGB, 8, Samples(4, 4, 3));
  std::string badCrc = good;
  // The end chunk takes 12 bytes and the data chunk's checksum 4, so 20 from the end is among the
  // last four data bytes. The chunk layout stays intact and only the content is damaged.
  badCrc[good.size() - 20] = static_cast<char>(badCrc[good.size() - 20] ^ 0x5A);  // inside the image data
  std::vector<std::pair<std::string, std::string>> entries = {
      {"grey.png", MakePng(2, 2, PNG_COLOR_TYPE_GRAY, 8, Samples(2, 2, 1))},
      {"greyalpha.png", MakePng(2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, Samples(2, 2, 2))},
      {"palette.png", MakePng(2, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 1, 0}, false, {{1, 2, 3}, {4, 5, 6}})},
      {"rgb16.png", MakePng(2, 2, PNG_COLOR_TYPE_RGB, 16, Samples(2, 2, 6))},
      {"rgba16.png", MakePng(2, 2, PNG_COLOR_TYPE_RGBA, 16, Samples(2, 2, 8))},
      {"crc.png", badCrc},
      {"notpng.png", "this is no picture at all"},
      {"wide.png", MakePng(static_cast<int>(kPngMaxDimension) + 1, 1, PNG_COLOR_TYPE_RGB, 8,
                           Samples(static_cast<int>(kPngMaxDimension) + 1, 1, 3))},
      {"empty.png", ""},
  };
  // Cut at every kind of place: inside the signature, the header, the data and the end chunk.
  for (size_t cut : {size_t{4}, size_t{20}, size_t{40}, good.size() / 2, good.size() - 13, good.size() - 1})
    entries.push_back({"cut" + std::to_string(cut) + ".png", good.substr(0, cut)});
  Pack(entries);
  // Each entry gets a fresh image with the known pixel, so one wrong load can't hide behind the
  // next.
  for (const auto& [name, bytes] : entries) {
    CImage32 image;
    Previous(image);
    EXPECT_EQ(image.LoadPNG(name, pack_), -1) << name;
    ExpectPrevious(image);
  }
  CImage32 image;
  Previous(image);
  EXPECT_EQ(image.LoadPNG("missing.png", pack_), -1);
  ExpectPrevious(image);
}

TEST_F(ImageTest, LooseFileComesFromTheProgramFolder) {
  // The process id keeps two test runs that share the program folder from writing to each other's
  // files.
  const std::string folder = "velune-png-" + std::to_string(getpid());
  const std::filesystem::path host = platform::ToHostPath(GetExeDir() + folder);
  const std::vector<uint8_t> rgb = Samples(2, 1, 3);
  WriteFileBytes(host / "pic.png", MakePng(2, 1, PNG_COLOR_TYPE_RGB, 8, rgb));
  // The signature and header fields end at byte 29, so a cut at 30 leaves the size readable but
  // the header's checksum incomplete.
  WriteFileBytes(host / "cut.png", MakePng(2, 1, PNG_COLOR_TYPE_RGB, 8, rgb).substr(0, 30));
  CImage32 image;
  EXPECT_EQ(image.LoadPNGFile(folder + "\\pic.png"), 0);
  EXPECT_EQ(image.GetPixels()[2], rgb[0]);
  EXPECT_EQ(image.LoadPNGFile(folder + "\\cut.png"), -1);
  EXPECT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(image.LoadPNGFile(folder + "\\none.png"), -1);
  // The checks above are EXPECTs, which don't leave the test, so a failed one still reaches this
  // clean-up.
  std::filesystem::remove_all(host);
}

TEST_F(ImageTest, Image16KeepsSampleBytesInFileOrder) {
  // Samples 0x1234 and 0xABCD, stored big-endian in the file.
  Pack({{"t.png", MakePng(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xAB, 0xCD})},
        {"g8.png", MakePng(2, 1, PNG_COLOR_TYPE_GRAY, 8, {1, 2})},
        {"rgb.png", MakePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3})},
        {"cut.png", MakePng(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xAB, 0xCD}).substr(0, 50)}});
  CImage16 image;
  ASSERT_EQ(image.LoadPNG("t.png", pack_), 0);
  ASSERT_EQ(image.GetWidth(), 2);
  // The file's bytes 0x12 0x34 are kept in that order, and a little-endian read of them as one
  // 16-bit value gives 0x3412. The loader does no byte swap.
  EXPECT_EQ(image.GetPixels()[0], 0x3412);
  EXPECT_EQ(image.GetPixels()[1], 0xCDAB);
  for (const char* name : {"g8.png", "rgb.png", "cut.png", "none.png"}) {
    EXPECT_EQ(image.LoadPNG(name, pack_), -1) << name;
    EXPECT_EQ(image.GetWidth(), 2) << name;
    EXPECT_EQ(image.GetPixels()[0], 0x3412) << name;
  }
  ASSERT_TRUE(image.Create(3, 2));
  // Six samples of two bytes each.
  EXPECT_EQ(image.GetByteCount(), 12);
  image.Fill(0xBEEF);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(image.GetPixels()[i], 0xBEEF);
}

TEST(Image32Test, CreateClearsAndBlitTakesRectanglesTouchingTheEdges) {
  CImage32 src, dst;
  ASSERT_TRUE(src.Create(4, 4));
  for (int i = 0; i < 64; ++i) EXPECT_EQ(src.GetPixels()[i], 0);
  // Only the first byte of each pixel is set, to its index plus one: pixel (0,0) holds 1 and pixel
  // (1,1), index 5, holds 6. Those are the two values looked for after the copy.
  for (int i = 0; i < 16; ++i) src.GetPixels()[4 * i] = static_cast<uint8_t>(i + 1);
  ASSERT_TRUE(dst.Create(4, 4));
  dst.Blit(src, 2, 2, 2, 2, 0, 0);  // reaches the right and bottom edges exactly
  EXPECT_EQ(dst.GetPixels()[4 * (2 * 4 + 2)], 1);
  EXPECT_EQ(dst.GetPixels()[4 * (3 * 4 + 3)], 6);
  // Clears the accepted copy, so that any non-zero byte below comes from a rectangle that should
  // have been refused.
  dst.Fill(0);
  struct Case {
    int dx, dy, w, h, sx, sy;
  } refused[] = {{3, 2, 2, 2, 0, 0}, {2, 3, 2, 2, 0, 0}, {-1, 0, 1, 1, 0, 0}, {0, -1, 1, 1, 0, 0},
                 {5, 0, 0, 0, 0, 0}, {0, 0, 2, 2, 3, 3}, {0, 0, 1, 1, -1, 0}, {0, 0, -1, 1, 0, 0}};
  // A rectangle that leaves either image is dropped whole, not clipped. With x 3 and width 2 on a
  // 4-wide target, clipping would still write column 3, and the zero check would catch it. An
  // empty rectangle beyond the edge and a negative width must write nothing either.
  for (const Case& c : refused) {
    dst.Blit(src, c.dx, c.dy, c.w, c.h, c.sx, c.sy);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(dst.GetPixels()[i], 0) << c.dx << "," << c.dy;
  }
  // Unlike a failed load, a failed Create gives up the old pixels.
  EXPECT_FALSE(dst.Create(-1, 4));
  EXPECT_EQ(dst.GetPixels(), nullptr);
}

TEST_F(ImageTest, InstallerLoaderLiesBottomUpAndDrawsUpright) {
  // 1 x 2: top pixel red, bottom pixel blue.
  Pack({{"p.png", MakePng(1, 2, PNG_COLOR_TYPE_RGB, 8, {255, 0, 0, 0, 0, 255})}});
  CImage32 image;
  ASSERT_EQ(image.LoadPNGBottomUp("p.png", pack_), 0);
  EXPECT_EQ(image.GetPixels()[0], 255) << "first row in memory is the bottom (blue) one";
  platform::Dc dc = platform::CreateCompatibleDc(nullptr);
  platform::GdiBitmap* bm = platform::CreateCompatibleBitmap(dc, 2, 4);
  platform::GdiObject* old = platform::SelectGdiObject(dc, bm);
  // Doubling 1 x 2 to 2 x 4 makes each source pixel a 2 x 2 block: rows 0 and 1 must be red and
  // rows 2 and 3 blue, although memory starts with blue.
  image.Draw(dc, 0, 0, 2, 4);
  EXPECT_EQ(platform::GetDcPixel(dc, 1, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(platform::GetDcPixel(dc, 0, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(platform::GetDcPixel(dc, 0, 2) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(platform::GetDcPixel(dc, 1, 3) & 0xFFFFFF, 0x0000FFu);
  // The old bitmap goes back first, because GDI objects must not be deleted while selected into a
  // device context.
  platform::SelectGdiObject(dc, old);
  platform::DeleteGdiObject(bm);
  platform::DeleteDc(dc);
}

}  // namespace
