#pragma once
// A plain 32-bit picture in memory: rows top first, each pixel blue, green, red, alpha (the
// little-endian 0xAARRGGBB of an A8R8G8B8 texture), with a Windows bitmap info header for GDI.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/glyph/Glyph.h"

class CPackFile;

// The header block: the 40-byte bitmap info header and 4 bytes of slack, zero-filled.
constexpr size_t kImage32HeaderBlockSize = 44;

class CImage32 {
 public:
  CImage32() = default;
  virtual ~CImage32();
  CImage32(const CImage32&) = delete;
  CImage32& operator=(const CImage32&) = delete;

  // Frees the old content; false (and empty) when width or height is negative or a block cannot
  // be allocated.
  bool Create(int width, int height);
  void Free();
  bool Fill(uint32_t value);
  // Copies width x height pixels from source (srcX, srcY) to (dstX, dstY). Nothing is copied
  // when the rectangle leaves this image or the source.
  void Blit(const CImage32& source, int dstX, int dstY, int width, int height, int srcX, int srcY);

  // 0 done; -1 missing entry or file, unusable or damaged picture (the old content stays);
  // -2 out of memory for the decode buffers (the image is then of the new size, black and
  // transparent). RGB and RGBA pictures of 8 bits a sample.
  int LoadPNG(const std::string& entryName, const CPackFile& pack);
  // The same from a loose file in the program folder (GetExeDir).
  int LoadPNGFile(const std::string& fileName);

  // The installer's additions: its loader leaves the rows bottom first, as the header tells GDI.
  int LoadPNGBottomUp(const std::string& entryName, const CPackFile& pack);
  void FlipVertical();
  void Draw(platform::Dc dc, int x, int y, int width, int height) const;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  uint8_t* GetPixels() { return pixels_.get(); }
  const uint8_t* GetPixels() const { return pixels_.get(); }
  const uint8_t* GetHeader() const { return header_.get(); }
  int GetBitsPerPixel() const { return bitsPerPixel_; }
  int GetByteCount() const { return byteCount_; }

 private:
  int LoadFrom(bool (*read)(void*, uint8_t*, size_t), void* context);

  std::unique_ptr<uint8_t[]> header_;
  std::unique_ptr<uint8_t[]> pixels_;
  int width_ = 0;
  int height_ = 0;
  int bitsPerPixel_ = 32;
  int byteCount_ = 0;
};
