#pragma once
// A save slot's thumbnail: every fifth pixel of the 800 x 600 screen, 160 x 120, kept beside the
// slot as "<current dir>\SAVE\<n>.bmp" in the canvas's BMP form.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/Dib.h"

constexpr int kThumbnailWidth = 160;
constexpr int kThumbnailHeight = 120;
constexpr int kThumbnailStep = 5;  // screen pixels from one thumbnail pixel to the next

std::string SlotThumbnailPath(int slot);

// The folder the slot files live in, made when missing; a thumbnail written before the first
// slot needs it.
void CreateSaveFolder();

// The 160 x 120 canvas from an 800 x 600 screen (0xAARRGGBB, rows top first): screen pixel
// (5x, 5k) goes to canvas position (x, 119 - k), so that the bottom-up canvas memory holds the
// screen rows top first, as the slot textures take them. The fourth byte of each pixel is 0.
void CaptureThumbnail(const std::vector<uint32_t>& screen, CDIB& canvas);

// Writes the canvas as the slot's thumbnail through a new file renamed over the old one; false,
// with the old file kept, when it cannot be written whole.
bool WriteSlotThumbnail(const std::string& path, const CDIB& canvas);

// Reads a slot's thumbnail; false for a file LoadBMP refuses or one smaller than 160 x 120 (the
// canvas is then not to be used).
bool ReadSlotThumbnail(int slot, CDIB& canvas);

// A slot's thumbnail file as it was before a save, put back when the slot itself cannot be
// written, so that a failed save leaves the slot's two files as they were.
class CKeptThumbnail {
 public:
  explicit CKeptThumbnail(const std::string& path);
  // The old bytes written back, or the new file deleted when there was none.
  void PutBack() const;

 private:
  std::string path_;
  std::optional<std::string> bytes_;
};
