// Any bytes handed to the PNG decoder as a package entry: it never reads past the entry and never
// writes past its buffers, whatever the header claims. Checksums are ignored, as libpng's own fuzz
// target does, so that mutated pictures reach the decoding; failures print nothing.
#include <cstdint>
#include <vector>

#include "framework/PngDecoder.h"

namespace {

// Every colour type at every depth, at its own bits per pixel: the decoder's rows as they are.
int AcceptAll(int colorType, int bitDepth) {
  switch (colorType) {
    case 0:
    case 3:
      return bitDepth;
    case 2:
      return 3 * bitDepth;
    case 4:
      return 2 * bitDepth;
    case 6:
      return 4 * bitDepth;
    default:
      return 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the entry's size, so that a read past it is caught.
  std::vector<uint8_t> entry(data, data + size);
  PngMemorySource source{entry.data(), entry.size(), 0};
  PngPicture picture;
  PngDecodeOptions options;
  options.ignoreChecksums = true;
  options.quietErrors = true;
  if (DecodePng(PngReadMemory, &source, AcceptAll, &picture, options) == 0) {
    volatile uint8_t sink = 0;
    for (size_t i = 0; i < picture.rowBytes * picture.height; ++i) sink = static_cast<uint8_t>(sink ^ picture.data[i]);
  }
  return 0;
}
