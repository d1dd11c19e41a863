#pragma once
// libpng's read side over a caller's byte source, with its error path caught: a damaged picture
// or a read past the end of the source ends the decode with -1 and nothing half-written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CPackFile;

// Copies length bytes into out; false when the source cannot give them all.
using PngReadFn = bool (*)(void* context, uint8_t* out, size_t length);

// Bits per pixel of the decode buffer for a picture of that colour type and sample depth, or 0
// to refuse it.
using PngAcceptFn = int (*)(int colorType, int bitDepth);

// Pictures larger than this on either side are refused.
constexpr uint32_t kPngMaxDimension = 8192;

struct PngPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  int colorType = 0;
  size_t rowBytes = 0;        // the decoder's bytes per row
  std::vector<uint8_t> data;  // rows top first, rowBytes apart
};

// How the decoder treats damage; the game decodes with the defaults. libpng's warnings are never
// written anywhere: a picture that decodes is used as it is.
struct PngDecodeOptions {
  // Chunk checksums, the compressed data's checksum and libpng's benign errors ignored, as the
  // fuzzer wants so that its mutations reach the decoder.
  bool ignoreChecksums = false;
  // No libpng error line on standard error for a picture that fails.
  bool quietErrors = false;
};

// 0 done; -1 unusable, refused or damaged picture, or decoder set-up failure; -2 out of memory
// for the decode buffers.
int DecodePng(PngReadFn read, void* context, PngAcceptFn accept, PngPicture* out,
              const PngDecodeOptions& options = {});

// A source over a block of memory that refuses reads past its size.
struct PngMemorySource {
  const uint8_t* data;
  size_t size;
  size_t offset;
};
bool PngReadMemory(void* context, uint8_t* out, size_t length);

// Reads a package entry whole for decoding: 0, -1 when it is missing or unreadable, -2 when
// there is no memory for it.
int ReadPngEntry(const CPackFile& pack, const std::string& entryName, std::vector<uint8_t>& data);
