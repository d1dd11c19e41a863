/*
 * Holds a picture of 16-bit words and fills it from a greyscale PNG in a package. LoadPNG reads
 * the entry, has it decoded, sizes the buffer through Create and copies the samples row by row.
 * Size and byte count are nonzero only while a buffer exists.
 */
#include "framework/Image16.h"

#include <limits>
#include <new>
#include <vector>

#include "framework/PackFile.h"
#include "framework/PngDecoder.h"

namespace {

// Returning 0 refuses the format; 16 is the accepted depth.
int AcceptGrey16(int colorType, int bitDepth) { return colorType == 0 && bitDepth == 16 ? 16 : 0; }

}  // namespace

CImage16::~CImage16() { Free(); }

bool CImage16::Create(int width, int height) {
  Free();
  // The product is taken in 64 bits because byteCount_ is an int: 32768 x 32768 x 2 is one byte
  // too many and is refused.
  if (width < 0 || height < 0 ||
      static_cast<int64_t>(width) * height * 2 > std::numeric_limits<int32_t>::max())
    return false;
  // width x height words and the slack byte, rounded up to a whole word.
  pixels_.reset(new (std::nothrow) uint16_t[static_cast<size_t>(width) * height + 1]);
  if (!pixels_) return false;
  width_ = width;
  height_ = height;
  byteCount_ = width * height * 2;
  return true;
}

void CImage16::Free() {
  pixels_.reset();
  width_ = height_ = byteCount_ = 0;
}

bool CImage16::Fill(uint16_t value) {
  for (int i = 0; i < width_ * height_; ++i) pixels_[i] = value;
  return true;
}

int CImage16::LoadPNG(const std::string& entryName, const CPackFile& pack) {
  std::vector<uint8_t> data;
  if (const int read = ReadPngEntry(pack, entryName, data); read != 0) return read;
  PngMemorySource source{data.data(), data.size(), 0};
  PngPicture picture;
  const int result = DecodePng(PngReadMemory, &source, AcceptGrey16, &picture);
  // Up to here a failure leaves the earlier picture in place; Create below discards it.
  if (result == -1) return -1;
  if (!Create(static_cast<int>(picture.width), static_cast<int>(picture.height))) return -2;
  // The buffer already has the picture's size at this point, but its content is undefined.
  if (result == -2) return -2;
  for (uint32_t y = 0; y < picture.height; ++y) {
    const uint8_t* src = picture.data.data() + y * picture.rowBytes;
    uint16_t* dst = pixels_.get() + static_cast<size_t>(y) * picture.width;
    // The bytes 0x12 0x34 become the word 0x3412.
    for (uint32_t x = 0; x < picture.width; ++x) dst[x] = static_cast<uint16_t>(src[2 * x] | src[2 * x + 1] << 8);
  }
  return 0;
}
