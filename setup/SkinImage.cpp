/*
 * Turns decoded PNG images into bottom-up order and stretches them into a device context; drawing
 * relies on the flip done at loading.
 */
#include "setup/SkinImage.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/PackFile.h"

void FlipVertical(CImage32& image) {
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  auto* pixels = reinterpret_cast<uint8_t*>(image.GetPixels());
  if (!pixels || width <= 0 || height <= 0) return;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> row(rowBytes);
  // Swaps rows from the outside in through one spare row. With height 5, rows 0 and 4 then 1 and 3
  // change places, and row 2 stays.
  for (int i = 0; i < height / 2; ++i) {
    uint8_t* top = pixels + static_cast<size_t>(i) * rowBytes;
    uint8_t* bottom = pixels + static_cast<size_t>(height - 1 - i) * rowBytes;
    std::memcpy(row.data(), top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, row.data(), rowBytes);
  }
}

int LoadSkinPNG(CImage32& image, const std::string& name, CPackFile& pack) {
  int result = image.LoadPNG(name, pack);
  // A failed decode is left unflipped and its code goes to the caller.
  if (result == 0) FlipVertical(image);
  return result;
}

void DrawImage(const CImage32& image, platform::Dc dc, int x, int y, int width, int height) {
  platform::BitmapInfoHeader header;
  header.width = image.GetWidth();
  header.height = image.GetHeight();
  // The cast is there to call GetPixels on a const image; the pixels are only read.
  const void* bits = const_cast<CImage32&>(image).GetPixels();
  platform::StretchDibits(dc, x, y, width, height, 0, 0, image.GetWidth(), image.GetHeight(), bits, header,
                          platform::kDibRgbColors, platform::kSrcCopy);
}
