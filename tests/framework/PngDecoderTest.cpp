/*
 * Checks how DecodePng treats damaged PNG files: what it refuses, what it accepts on request and
 * what reaches stderr. Each test builds a small RGB picture in memory, damages it through the
 * chunk helpers, and decodes it through Decode. Where decoding should succeed, Rows is compared
 * with the samples the picture was made from. FindChunk underlies all the damage, so the chunk it
 * is asked for must be present.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/PngDecoder.h"
#include "support/PngWriter.h"

namespace {

using velune_test::MakePng;

constexpr int kWidth = 3, kHeight = 2;

// Gives 18 different bytes, 5, 16, 27 up to 192, so a swapped or shifted sample shows.
std::vector<uint8_t> RgbSamples() {
  std::vector<uint8_t> s;
  for (int i = 0; i < kWidth * kHeight * 3; ++i) s.push_back(static_cast<uint8_t>(11 * i + 5));
  return s;
}

int AcceptRgb8(int colorType, int bitDepth) { return colorType == 2 && bitDepth == 8 ? 24 : 0; }

// The CRC-32 that PNG stores after each chunk, taken over type and data but not the length; "IEND"
// alone gives 0xAE426082.
uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320u : 0);
  }
  return ~crc;
}

uint32_t Big32(const std::string& s, size_t at) {
  // The step through unsigned char matters where char is signed: 0x80 would otherwise widen to
  // 0xFFFFFF80 and spoil the higher bytes.
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

void PutBig32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// The offset of the first chunk of that type: its length field.
size_t FindChunk(const std::string& png, const std::string& type) {
  // Chunks start after the 8-byte signature, and each takes 12 bytes besides its data: length,
  // type and checksum. IHDR at 8 with 13 data bytes puts the next chunk at 33.
  for (size_t at = 8; at + 12 <= png.size(); at += 12 + Big32(png, at))
    if (png.compare(at + 4, 4, type) == 0) return at;
  return std::string::npos;
}

// A chunk inserted before IEND, with its checksum.
std::string WithChunk(std::string png, const std::string& type, const std::string& data) {
  std::string chunk(4, '\0');
  PutBig32(chunk, 0, static_cast<uint32_t>(data.size()));
  chunk += type + data + std::string(4, '\0');
  // The checksum can only be filled in once type and data are in place.
  PutBig32(chunk, chunk.size() - 4, Crc32(type + data));
  return png.insert(FindChunk(png, "IEND"), chunk);
}

void BreakCrc(std::string& png, const std::string& type) {
  const size_t at = FindChunk(png, type);
  // Flips the lowest bit of the checksum's last byte; for IHDR that is offset 8 + 8 + 13 + 3 = 32.
  png[at + 8 + Big32(png, at) + 3] ^= 1;
}

// The compressed data's own checksum, the last four bytes of the one IDAT, broken with the chunk's
// checksum kept right.
void BreakAdler(std::string& png) {
  const size_t at = FindChunk(png, "IDAT"), length = Big32(png, at);
  png[at + 8 + length - 1] ^= 1;
  // Recomputed after the flip, so that only the zlib checksum is wrong.
  PutBig32(png, at + 8 + length, Crc32(png.substr(at + 4, 4 + length)));
}

int Decode(const std::string& png, const PngDecodeOptions& options, PngPicture* picture) {
  PngMemorySource source{reinterpret_cast<const uint8_t*>(png.data()), png.size(), 0};
  return DecodePng(PngReadMemory, &source, AcceptRgb8, picture, options);
}

std::vector<uint8_t> Rows(const PngPicture& picture) {
  // Takes just the picture's rows, leaving out anything the buffer holds beyond them.
  return std::vector<uint8_t>(picture.data.begin(), picture.data.begin() + picture.rowBytes * picture.height);
}

// libpng warns about a damaged comment it drops, and the picture decodes: nothing is printed.
TEST(PngDecoderTest, WarningsAreNotPrinted) {
  std::string png = WithChunk(MakePng(kWidth, kHeight, 2, 8, RgbSamples()), "tEXt", std::string("Comment\0x", 9));
  BreakCrc(png, "tEXt");
  PngPicture picture;
  testing::internal::CaptureStderr();
  // The result is checked only after the capture has ended, since a failing ASSERT would return
  // with stderr still captured.
  const int result = Decode(png, {}, &picture);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(result, 0);
  EXPECT_EQ(Rows(picture), RgbSamples());
}

TEST(PngDecoderTest, ChecksumsAreIgnoredOnlyWhenAsked) {
  const struct {
    const char* damage;
    void (*apply)(std::string&);
  } cases[] = {
      {"IHDR checksum", [](std::string& png) { BreakCrc(png, "IHDR"); }},
      {"IDAT checksum", [](std::string& png) { BreakCrc(png, "IDAT"); }},
      {"zlib checksum", BreakAdler},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    std::string png = MakePng(kWidth, kHeight, 2, 8, RgbSamples());
    // BreakAdler relies on this layout: the zlib checksum ends the first IDAT only if no other
    // follows.
    ASSERT_EQ(FindChunk(png, "IDAT"), FindChunk(png, "IHDR") + 25) << "one IDAT right after IHDR";
    c.apply(png);
    PngPicture refused, taken;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Decode(png, {}, &refused), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");  // libpng's error line, as before
    PngDecodeOptions lenient;
    lenient.ignoreChecksums = true;
    ASSERT_EQ(Decode(png, lenient, &taken), 0);
    // The damage touched checksums alone, so the samples must come back unchanged.
    EXPECT_EQ(Rows(taken), RgbSamples());
  }
}

TEST(PngDecoderTest, QuietErrorsPrintNothing) {
  std::string png = MakePng(kWidth, kHeight, 2, 8, RgbSamples());
  BreakCrc(png, "IHDR");
  PngDecodeOptions quiet;
  quiet.quietErrors = true;
  PngPicture picture;
  testing::internal::CaptureStderr();
  // The option silences the message only; the picture is still refused.
  EXPECT_EQ(Decode(png, quiet, &picture), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
