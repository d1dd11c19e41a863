#pragma once
// A GDI drawing canvas: a bottom-up 32-bit DIB section selected into a memory DC, whose pixels
// are also read and written directly; saved and loaded as the thumbnail BMP.
#include <cstdint>
#include <string>

#include "platform/glyph/Glyph.h"

// The canvas's header block: the 40-byte bitmap info header and 3 bytes that stay 0. The
// thumbnail file holds it unchanged, so its pixels start at 14 + 43 = 57.
constexpr size_t kDibHeaderBlockSize = 43;
constexpr size_t kBmpFileHeaderSize = 14;
constexpr uint32_t kBmpPixelOffset = kBmpFileHeaderSize + kDibHeaderBlockSize;
// Thumbnails are small; a file whose header asks for more pixels than this is refused.
constexpr int64_t kDibMaxPixels = int64_t{4096} * 4096;

class CDIB {
 public:
  // 1 done, 0 failed (the canvas is then empty).
  int CreateCanvas(int width, int height);
  void Release();
  // Writes the thumbnail BMP at a Windows-form path; a file that cannot be created gets nothing.
  bool SaveBMP(const std::string& path) const;
  // The thumbnail BMP's bytes, as SaveBMP writes them.
  std::string BmpBytes() const;
  // A new canvas from such a file. False for a missing or empty file, a header whose width or
  // height is not positive or too large, or a body shorter than the pixels it announces; the
  // old canvas then stays.
  bool LoadBMP(const std::string& path);

  platform::Dc GetDC() const { return dc_; }
  uint8_t* GetBits() const { return bits_; }
  const uint8_t* GetHeader() const { return header_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetByteCount() const { return byteCount_; }

 private:
  platform::Dc dc_ = nullptr;
  platform::GdiBitmap* bitmap_ = nullptr;
  platform::GdiObject* oldBitmap_ = nullptr;
  uint8_t* header_ = nullptr;
  uint8_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int bitsPerPixel_ = 32;
  int byteCount_ = 0;
};
