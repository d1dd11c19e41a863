/*
 * Holds a 32-bit picture as blue, green, red, alpha bytes together with the bitmap header GDI
 * needs to draw it. Both PNG loaders feed LoadFrom through a read callback, one from a package
 * entry and one from a file, and LoadFrom sizes the picture with Create before converting the
 * pixels. Pixel buffer and header are made and freed together, so a test of pixels_ covers both.
 */
#include "framework/Image32.h"

#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "framework/DebugOutput.h"
#include "framework/ExeDir.h"
#include "framework/PackFile.h"
#include "framework/PngDecoder.h"
#include "platform/sys/File.h"

namespace {

// Takes 8-bit RGB (type 2) and RGB with alpha (type 6); 0 refuses palette, greyscale and 16-bit
// pictures.
int AcceptRgb(int colorType, int bitDepth) {
  if (bitDepth != 8) return 0;
  if (colorType == 2) return 24;
  if (colorType == 6) return 32;
  return 0;
}

bool PngReadFile(void* context, uint8_t* out, size_t length) {
  // A short read counts as failure, so a truncated file is reported to the decoder.
  return std::fread(out, 1, length, static_cast<std::FILE*>(context)) == length;
}

}  // namespace

CImage32::~CImage32() { Free(); }

// Frees the old picture first, so a failure leaves the object empty. Unlike CImage16, the new
// pixels start as zero.
bool CImage32::Create(int width, int height) {
  Free();
  if (width < 0 || height < 0 ||
      static_cast<int64_t>(width) * height * 4 > std::numeric_limits<int32_t>::max())
    return false;
  header_.reset(new (std::nothrow) uint8_t[kImage32HeaderBlockSize]());
  if (!header_) return false;
  const size_t bytes = static_cast<size_t>(width) * height * 4;
  pixels_.reset(new (std::nothrow) uint8_t[bytes + 1]());
  if (!pixels_) {
    // Dropped again so that a header never exists without pixels, which Free relies on when it
    // returns early.
    header_.reset();
    return false;
  }
  platform::BitmapInfoHeader h;
  h.width = width;
  // A positive height tells GDI that the first row in memory is the bottom one, which is why
  // LoadPNGBottomUp exists.
  h.height = height;
  platform::WriteBitmapInfoHeader(h, header_.get());
  width_ = width;
  height_ = height;
  bitsPerPixel_ = 32;
  byteCount_ = static_cast<int>(bytes);
  return true;
}

void CImage32::Free() {
  if (!pixels_) return;
  pixels_.reset();
  header_.reset();
  width_ = height_ = byteCount_ = 0;
}

// Writes the lowest byte first: 0x80FF4020 is stored as 20 40 FF 80, that is blue 0x20, green
// 0x40, red 0xFF, alpha 0x80.
bool CImage32::Fill(uint32_t value) {
  uint8_t* p = pixels_.get();
  for (int i = 0; i < width_ * height_; ++i, p += 4) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
  }
  return true;
}

void CImage32::Blit(const CImage32& source, int dstX, int dstY, int width, int height, int srcX, int srcY) {
  // A rectangle that doesn't fit is dropped whole, not clipped: in a picture 640 wide, dstX 600
  // with width 64 reaches 664 and copies nothing.
  if (dstX < 0 || dstX > width_ || dstY < 0 || dstY > height_ || width < 0 || height < 0 ||
      dstX + width > width_ || dstY + height > height_)
    return;
  // The source rectangle is checked too, so that a wrong caller cannot read past the picture.
  if (srcX < 0 || srcY < 0 || srcX + width > source.width_ || srcY + height > source.height_) return;
  // Rows are copied as they are, alpha included, without blending. Each picture's own width gives
  // its row step.
  for (int i = 0; i < height; ++i)
    std::memcpy(pixels_.get() + (static_cast<size_t>(dstY + i) * width_ + dstX) * 4,
                source.pixels_.get() + (static_cast<size_t>(srcY + i) * source.width_ + srcX) * 4,
                static_cast<size_t>(width) * 4);
}

int CImage32::LoadFrom(bool (*read)(void*, uint8_t*, size_t), void* context) {
  PngPicture picture;
  const int result = DecodePng(read, context, AcceptRgb, &picture);
  // A result of -1 leaves the earlier picture untouched, while -2 still replaces it with a blank
  // one of the decoded size.
  if (result == -1) return -1;
  if (!Create(static_cast<int>(picture.width), static_cast<int>(picture.height))) return -2;
  if (result == -2) return -2;
  const int srcBytes = picture.colorType == 6 ? 4 : 3;
  uint8_t* dst = pixels_.get();
  const uint8_t* end = dst + byteCount_;
  for (uint32_t y = 0; y < picture.height; ++y) {
    const uint8_t* src = picture.data.data() + y * picture.rowBytes;
    for (uint32_t x = 0; x < picture.width; ++x, src += srcBytes) {
      if (dst + 4 > end) {
        DebugOutput("Buffer overflow\n");
        return 0;
      }
      // PNG stores red first and this picture blue first, so the RGB pixel FF 80 00 becomes 00 80
      // FF with alpha 255. Pictures without alpha come out opaque.
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      dst[3] = srcBytes == 4 ? src[3] : 255;
      dst += 4;
    }
  }
  return 0;
}

int CImage32::LoadPNG(const std::string& entryName, const CPackFile& pack) {
  std::vector<uint8_t> data;
  // A nonzero result from reading the entry is passed on unchanged, and the current picture is
  // kept.
  if (const int read = ReadPngEntry(pack, entryName, data); read != 0) return read;
  PngMemorySource source{data.data(), data.size(), 0};
  return LoadFrom(PngReadMemory, &source);
}

int CImage32::LoadPNGFile(const std::string& fileName) {
  // The name is taken relative to the program's directory, not the current one. The file closes
  // itself when the function returns.
  platform::FilePtr file = platform::OpenFile(GetExeDir() + fileName, "rb");
  if (!file) return -1;
  return LoadFrom(PngReadFile, file.get());
}

int CImage32::LoadPNGBottomUp(const std::string& entryName, const CPackFile& pack) {
  const int result = LoadPNG(entryName, pack);
  // Only a complete load is flipped; after any other result the rows stay as they are.
  if (result == 0) FlipVertical();
  return result;
}

void CImage32::FlipVertical() {
  if (!pixels_) return;
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> temp(row);
  // Swaps rows from the outside in. With height 5, rows 0 and 4 and then 1 and 3 change places,
  // and the middle row stays.
  for (int i = 0; i < height_ / 2; ++i) {
    uint8_t* a = pixels_.get() + i * row;
    uint8_t* b = pixels_.get() + (height_ - 1 - i) * row;
    std::memcpy(temp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, temp.data(), row);
  }
}

// Stretches the whole picture into the given rectangle as a plain copy, so alpha has no effect on
// what is drawn. An empty picture draws nothing.
void CImage32::Draw(platform::Dc dc, int x, int y, int width, int height) const {
  if (!pixels_) return;
  platform::StretchDibits(dc, x, y, width, height, 0, 0, width_, height_, pixels_.get(),
                          platform::ReadBitmapInfoHeader(header_.get()), platform::kDibRgbColors,
                          platform::kSrcCopy);
}
