// Any bytes handed to the PNG decoder as a package entry: it never reads past the entry and never
// writes past its buffers, whatever the header claims.
#include <cstdint>
#include <vector>

#include "framework/PngDecoder.h"

namespace {

int AcceptAll(int colorType, int bitDepth) {
  if (colorType == 2 && bitDepth == 8) return 24;
  if (colorType == 6 && bitDepth == 8) return 32;
  if (colorType == 0 && bitDepth == 16) return 16;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the entry's size, so that a read past it is caught.
  std::vector<uint8_t> entry(data, data + size);
  PngMemorySource source{entry.data(), entry.size(), 0};
  PngPicture picture;
  if (DecodePng(PngReadMemory, &source, AcceptAll, &picture) == 0) {
    volatile uint8_t sink = 0;
    for (size_t i = 0; i < picture.rowBytes * picture.height; ++i) sink = static_cast<uint8_t>(sink ^ picture.data[i]);
  }
  return 0;
}
