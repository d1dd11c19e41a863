#pragma once
// Decoded MPEG pictures (planar 4:2:0) to the RGB24 rows of the video renderer, bytes B, G, R.
// For the sizes it handles, the converter gives exactly what swscale gives with the player's
// flags (bilinear, accurate rounding, bit-exact), only faster; other sizes go through swscale.
#include <cstddef>
#include <cstdint>

namespace platform::movie_detail {

struct Yuv420Picture {
  const uint8_t* planes[3];  // Y, U, V
  int strides[3];
  int width;
  int height;
};

enum class ConvertPath { Generic, Sse2, Avx2 };

// Even widths, and even heights of 8 rows or more: there swscale keeps its chroma per two
// pixels of a row and blends at most two chroma rows, which is what this converter does.
bool FastConvertHandles(int width, int height);

// AVX2 when the processor has it, else SSE2.
ConvertPath BestConvertPath();

// Writes picture row y at row0 + y * stride (a negative stride writes bottom-up). Only for the
// sizes FastConvertHandles takes; every path gives the same bytes.
void ConvertYuv420ToBgr24(ConvertPath path, const Yuv420Picture& picture, uint8_t* row0, ptrdiff_t stride);

// The swscale flags the player converts with.
int PlayerSwscaleFlags();

// The same conversion through swscale with those flags, for any size; false when swscale
// refuses it.
bool SwscaleYuv420ToBgr24(const Yuv420Picture& picture, uint8_t* row0, ptrdiff_t stride);

}  // namespace platform::movie_detail
