/*
 * Checks CDIB as a canvas, as a BMP writer and as a BMP reader, using real files in a temporary
 * folder. The file layout is pinned byte by byte: 14 bytes of file header, 40 of info header and 3
 * more, so the pixels start at 57. The refusal test loads damaged files into a filled canvas, to
 * show that a failed load keeps the old picture.
 */
#include "framework/Dib.h"

#include <gtest/gtest.h>

#include "platform/sys/Path.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace {

// Little-endian read. The casts to uint8_t keep a byte such as 0x80 from being sign-extended into
// the higher ones.
uint32_t Le32(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

class DibTest : public ::testing::Test {
 protected:
  ~DibTest() override { dib_.Release(); }
  std::string Path(const char* name) { return platform::FromHostPath(dir_ / name); }
  TempDir dir_;
  CDIB dib_;
};

TEST_F(DibTest, ThumbnailFileGoldenBytesAndBack) {
  ASSERT_EQ(dib_.CreateCanvas(160, 120), 1);
  ASSERT_EQ(dib_.GetByteCount(), 160 * 120 * 4);
  for (int i = 0; i < dib_.GetByteCount(); ++i) ASSERT_EQ(dib_.GetBits()[i], 0);
  // The i / 640 term adds the row number. Without it the pattern would repeat every two rows, as
  // 1280 * 31 is a multiple of 256, and a mix-up of such rows would go unseen.
  for (int i = 0; i < dib_.GetByteCount(); ++i) dib_.GetBits()[i] = static_cast<uint8_t>(i * 31 + i / 640);
  dib_.SaveBMP(Path("0.bmp"));
  const std::string file = ReadFileBytes(dir_.path() / "0.bmp");
  // 57 header bytes and 160 * 120 * 4 = 76,800 pixel bytes.
  ASSERT_EQ(file.size(), 76857u);
  const uint8_t head[57] = {'B', 'M', 0x39, 0x2C, 0x01, 0, 0, 0, 0, 0, 57, 0, 0, 0,  // 76,857 and 57
                            40, 0, 0, 0, 160, 0, 0, 0, 120, 0, 0, 0, 1, 0, 32, 0};
  // The array names its first 30 bytes; the language fills the other 27 with zeros.
  for (size_t i = 0; i < 57; ++i) EXPECT_EQ(static_cast<uint8_t>(file[i]), head[i]) << "byte " << i;
  EXPECT_EQ(Le32(file, 2), 76857u);
  for (int i = 0; i < dib_.GetByteCount(); ++i)
    ASSERT_EQ(static_cast<uint8_t>(file[57 + static_cast<size_t>(i)]), dib_.GetBits()[i]) << i;

  CDIB back;
  ASSERT_TRUE(back.LoadBMP(Path("0.bmp")));
  EXPECT_EQ(back.GetWidth(), 160);
  EXPECT_EQ(back.GetHeight(), 120);
  // 43 bytes are the info header and the 3 bytes after it, that is, 57 less the file header of 14.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.GetHeader()), 43),
            std::string(reinterpret_cast<const char*>(dib_.GetHeader()), 43));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.GetBits()), 76800),
            std::string(reinterpret_cast<const char*>(dib_.GetBits()), 76800));
  back.SaveBMP(Path("1.bmp"));
  // Saving the loaded picture must give the same file again, so nothing is lost on the way through
  // memory.
  EXPECT_EQ(ReadFileBytes(dir_.path() / "1.bmp"), file);
  back.Release();
}

TEST_F(DibTest, CanvasIsABottomUpSectionGdiDrawsInto) {
  ASSERT_EQ(dib_.CreateCanvas(4, 2), 1);
  platform::GdiBrush* green = platform::CreateSolidBrush(platform::MakeRgb(0, 255, 0));
  platform::FillRect(dib_.GetDC(), platform::Rect{0, 0, 1, 1}, green);
  // The top-left pixel is the first of the last row in memory: blue, green, red, 0.
  const uint8_t* p = dib_.GetBits() + 4 * 4;
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 255);
  EXPECT_EQ(p[2], 0);
  // The first pixel in memory belongs to the bottom row, which the fill did not touch.
  EXPECT_EQ(dib_.GetBits()[1], 0);
  platform::DeleteGdiObject(green);
  dib_.Release();
  EXPECT_EQ(dib_.GetDC(), nullptr);
  EXPECT_EQ(dib_.GetBits(), nullptr);
  dib_.Release();  // nothing held: nothing happens
  EXPECT_EQ(dib_.CreateCanvas(0, 5), 0);
  EXPECT_EQ(dib_.GetDC(), nullptr);
}

TEST_F(DibTest, LoadRefusesEmptyShortAndNonsenseFiles) {
  // Builds a file with the same 57-byte head. The file size field is left 0, and exact.bmp still
  // loads, so the loader does not depend on it.
  auto bmp = [](int32_t width, int32_t height, size_t bodyBytes) {
    std::string s = "BM";
    AppendLe32(s, 0);
    AppendLe32(s, 0);
    AppendLe32(s, 57);
    AppendLe32(s, 40);
    AppendLe32(s, static_cast<uint32_t>(width));
    AppendLe32(s, static_cast<uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    s += std::string("\x01\x00\x20\x00", 4);
    s += std::string(24 + 3, '\0');
    return s + std::string(bodyBytes, '\x7F');
  };
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.bmp", ""},
      {"head.bmp", "BM\x10"},
      {"zero.bmp", bmp(0, 2, 64)},
      {"negw.bmp", bmp(-2, 2, 64)},
      {"negh.bmp", bmp(2, -2, 64)},
      {"huge.bmp", bmp(0x7FFFFFFF, 0x7FFFFFFF, 64)},
      {"short.bmp", bmp(4, 4, 63)},
  };
  // The 9 in the first byte marks the old picture; each refused file must leave it and the width
  // of 2.
  ASSERT_EQ(dib_.CreateCanvas(2, 2), 1);
  dib_.GetBits()[0] = 9;
  for (const Case& c : cases) {
    WriteFileBytes(dir_.path() / c.name, c.bytes);
    EXPECT_FALSE(dib_.LoadBMP(Path(c.name))) << c.name;
    ASSERT_EQ(dib_.GetWidth(), 2) << c.name;
    EXPECT_EQ(dib_.GetBits()[0], 9) << c.name;
  }
  EXPECT_FALSE(dib_.LoadBMP(Path("missing.bmp")));
  // 4 * 4 pixels of 4 bytes need 64 bytes: short.bmp has 63 and is refused, this one just
  // suffices.
  WriteFileBytes(dir_.path() / "exact.bmp", bmp(4, 4, 64));
  EXPECT_TRUE(dib_.LoadBMP(Path("exact.bmp")));
  EXPECT_EQ(dib_.GetWidth(), 4);
  EXPECT_EQ(dib_.GetBits()[63], 0x7F);
  CDIB none;
  WriteFileBytes(dir_.path() / "empty.bmp", "");
  EXPECT_FALSE(none.LoadBMP(Path("empty.bmp")));
  EXPECT_EQ(none.GetDC(), nullptr);
}

}  // namespace
