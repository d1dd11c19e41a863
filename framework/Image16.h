#pragma once
// A 16-bit picture in memory (one word a pixel, used as A4R4G4B4 texels by the glyph caches).
#include <cstdint>
#include <memory>
#include <string>

class CPackFile;

class CImage16 {
 public:
  CImage16() = default;
  virtual ~CImage16();
  CImage16(const CImage16&) = delete;
  CImage16& operator=(const CImage16&) = delete;

  // Frees the old buffer; the new one's content is undefined. False (and empty) when a size is
  // negative or the buffer cannot be allocated.
  bool Create(int width, int height);
  void Free();
  bool Fill(uint16_t value);
  // 16-bit greyscale pictures only; each sample's two bytes are kept in file order, so the
  // big-endian sample's first byte becomes the word's low byte. Results as CImage32::LoadPNG.
  int LoadPNG(const std::string& entryName, const CPackFile& pack);

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  uint16_t* GetPixels() { return pixels_.get(); }
  const uint16_t* GetPixels() const { return pixels_.get(); }
  int GetByteCount() const { return byteCount_; }

 private:
  std::unique_ptr<uint16_t[]> pixels_;
  int width_ = 0;
  int height_ = 0;
  int byteCount_ = 0;
};
