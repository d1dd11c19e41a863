/*
 * Makes a slot's small picture from the screen and stores it as a BMP beside the slot's record.
 * CaptureThumbnail fills a canvas, which WriteSlotThumbnail then saves and ReadSlotThumbnail loads
 * again. CKeptThumbnail holds the old file's bytes so that it can be restored, and must therefore
 * be created before the new picture is written.
 */
#include "adv/scene/SlotThumbnail.h"

#include "framework/WindowClass.h"
#include "platform/sys/File.h"
#include "platform/sys/FileReplace.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

}  // namespace

std::string SlotThumbnailPath(int slot) { return GetCurrentDir() + "\\SAVE\\" + std::to_string(slot) + ".bmp"; }

void CreateSaveFolder() {
  // Fails harmlessly when the folder exists.
  platform::CreateFolder(GetCurrentDir() + "\\SAVE");
}

void CaptureThumbnail(const std::vector<uint32_t>& screen, CDIB& canvas) {
  // A canvas or screen of another size is left alone without a report, as the loops below index
  // both by fixed sizes.
  if (canvas.GetWidth() != kThumbnailWidth || canvas.GetHeight() != kThumbnailHeight) return;
  if (screen.size() != static_cast<size_t>(kScreenWidth) * kScreenHeight) return;
  uint8_t* bits = canvas.GetBits();
  for (int k = 0; k < kThumbnailHeight; ++k) {
    // Canvas row 119 - k of a bottom-up canvas is memory row k.
    uint8_t* row = bits + static_cast<size_t>(k) * kThumbnailWidth * 4;
    for (int x = 0; x < kThumbnailWidth; ++x) {
      // Takes one pixel out of each kThumbnailStep square block, with no averaging.
      const uint32_t p = screen[static_cast<size_t>(kThumbnailStep * k) * kScreenWidth +
                                static_cast<size_t>(kThumbnailStep * x)];
      row[4 * x + 0] = static_cast<uint8_t>(p);
      row[4 * x + 1] = static_cast<uint8_t>(p >> 8);
      row[4 * x + 2] = static_cast<uint8_t>(p >> 16);
      row[4 * x + 3] = 0;
    }
  }
}

bool WriteSlotThumbnail(const std::string& path, const CDIB& canvas) {
  return platform::WriteFileReplacing(path, canvas.BmpBytes());
}

bool ReadSlotThumbnail(int slot, CDIB& canvas) {
  if (!canvas.LoadBMP(SlotThumbnailPath(slot))) return false;
  // A larger picture is accepted. When a smaller one is refused, the canvas has already been
  // loaded with it.
  return canvas.GetWidth() >= kThumbnailWidth && canvas.GetHeight() >= kThumbnailHeight;
}

CKeptThumbnail::CKeptThumbnail(const std::string& path) : path_(path) {
  platform::FilePtr file = platform::OpenFile(path, "rb");
  // bytes_ stays without a value here, which differs from an existing empty file, kept as an empty
  // string.
  if (!file) return;
  std::string bytes;
  char buffer[16384];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) bytes.append(buffer, n);
  bytes_ = std::move(bytes);
}

void CKeptThumbnail::PutBack() const {
  // With kept bytes the old file is written back; without them the file is deleted, as there was
  // none to keep.
  if (bytes_) {
    platform::WriteFileReplacing(path_, *bytes_);
  } else {
    platform::DeleteFile(path_);
  }
}
