/*
 * Builds a 32-bit drawing canvas from a DIB section, a memory DC and a zeroed header block, and
 * turns it into BMP bytes and back. CreateCanvas makes the three together and Release takes them
 * down, with bitmap_ marking that a canvas is held. BmpBytes lays out file header, header block
 * and pixels for SaveBMP; LoadBMP checks a file's sizes before it calls CreateCanvas and reads the
 * pixels straight into bits_.
 */
#include "framework/Dib.h"

#include <cstring>
#include <new>

#include "framework/DebugOutput.h"
#include "platform/sys/File.h"
#include "platform/window/Window.h"

namespace {

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The top byte is widened to unsigned before its shift, since 0x80 << 24 does not fit a signed
// int.
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

}  // namespace

// The old canvas goes first, so even a refused size leaves the object empty. The product is taken
// in 64 bits so that it cannot overflow before the comparison; the limit of 16,777,216 pixels also
// keeps byteCount_ within an int (at most 67,108,864).
int CDIB::CreateCanvas(int width, int height) {
  Release();
  if (width <= 0 || height <= 0 || int64_t{width} * height > kDibMaxPixels) return 0;
  header_ = new (std::nothrow) uint8_t[kDibHeaderBlockSize]();
  if (!header_) return 0;
  platform::BitmapInfoHeader h;
  h.width = width;
  h.height = height;
  platform::WriteBitmapInfoHeader(h, header_);
  void* bits = nullptr;
  bitmap_ = platform::CreateDibSection(nullptr, h, platform::kDibRgbColors, &bits);
  if (!bitmap_) {
    DebugOutput("ADV_SYSTEM: (CDIB::CreateCanvas) : CreateDIBSection Failed\n");
    delete[] header_;
    header_ = nullptr;
    return 0;
  }
  dc_ = platform::CreateCompatibleDc(nullptr);
  if (!dc_) {
    DebugOutput("ADV_SYSTEM: (CDIB::CreateCanvas) : CreateCompatibleDC Failed\n");
    // リソース不足のため、BITMAP SECTIONが作成出来ません
    platform::MessageBox(nullptr,
                         "\x83\x8a\x83\x5c\x81\x5b\x83\x58\x95\x73\x91\xab\x82\xcc\x82\xbd\x82\xdf\x81\x41"
                         "BITMAP SECTION"
                         "\x82\xaa\x8d\xec\x90\xac\x8f\x6f\x97\x88\x82\xdc\x82\xb9\x82\xf1",
                         "", platform::kMbOk);
    delete[] header_;
    header_ = nullptr;
    platform::DeleteGdiObject(bitmap_);
    bitmap_ = nullptr;
    return 0;
  }
  oldBitmap_ = platform::SelectGdiObject(dc_, bitmap_);
  bits_ = static_cast<uint8_t*>(bits);
  width_ = width;
  height_ = height;
  byteCount_ = width * height * 4;
  std::memset(bits_, 0, static_cast<size_t>(byteCount_));
  return 1;
}

// A second call does nothing. GDI does not delete a bitmap that is still selected into a DC, so
// the old one is selected back first.
void CDIB::Release() {
  if (!bitmap_) return;
  platform::SelectGdiObject(dc_, oldBitmap_);
  platform::DeleteDc(dc_);
  platform::DeleteGdiObject(bitmap_);
  delete[] header_;
  dc_ = nullptr;
  bitmap_ = nullptr;
  oldBitmap_ = nullptr;
  header_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = byteCount_ = 0;
}

// An empty canvas gives the 57 header bytes alone. A 2 x 2 canvas has 16 pixel bytes, so its size
// field holds 57 + 16 = 73.
std::string CDIB::BmpBytes() const {
  uint8_t fileHeader[kBmpFileHeaderSize] = {};
  Put16(fileHeader, 0x4D42);
  Put32(fileHeader + 2, kBmpPixelOffset + static_cast<uint32_t>(byteCount_));
  Put32(fileHeader + 10, kBmpPixelOffset);
  const uint8_t emptyBlock[kDibHeaderBlockSize] = {};
  const uint8_t* block = header_ ? header_ : emptyBlock;
  std::string bytes(reinterpret_cast<const char*>(fileHeader), sizeof fileHeader);
  bytes.append(reinterpret_cast<const char*>(block), kDibHeaderBlockSize);
  if (bits_) bytes.append(reinterpret_cast<const char*>(bits_), static_cast<size_t>(byteCount_));
  return bytes;
}

bool CDIB::SaveBMP(const std::string& path) const {
  platform::FilePtr file = platform::OpenFile(path, "wb");
  if (!file) return false;
  const std::string bytes = BmpBytes();
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  return false;
}

bool CDIB::LoadBMP(const std::string& path) {
  platform::FilePtr file = platform::OpenFile(path, "rb");
  if (!file) return false;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long length = std::ftell(file.get());
  if (length <= 0) return false;
  std::rewind(file.get());
  uint8_t head[kBmpFileHeaderSize + platform::kBitmapInfoHeaderBytes];
  if (std::fread(head, 1, sizeof head, file.get()) != sizeof head) return false;
  const uint32_t offset = Get32(head + 10);
  const platform::BitmapInfoHeader info = platform::ReadBitmapInfoHeader(head + kBmpFileHeaderSize);
  if (info.width <= 0 || info.height <= 0 || int64_t{info.width} * info.height > kDibMaxPixels) return false;
  const int64_t bytes = int64_t{info.width} * info.height * 4;
  // Summed in 64 bits, so a huge offset from the file cannot wrap past the check.
  if (offset + bytes > length) return false;
  if (!CreateCanvas(info.width, info.height)) return false;
  if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fread(bits_, 1, static_cast<size_t>(bytes), file.get()) != static_cast<size_t>(bytes)) {
    // The old canvas is already gone here, so a failed read leaves an empty one, not half a
    // picture.
    Release();
    return false;
  }
  return true;
}
