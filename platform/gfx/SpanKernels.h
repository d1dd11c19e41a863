#pragma once
// The rasterizer's commonest span, several pixels at a time: every pixel's source is its own texel
// of a contiguous run (or one flat colour), optionally modulated by a flat colour, then copied,
// blended SRCALPHA / INVSRCALPHA over the target, erasing it ZERO / INVSRCALPHA or added to it
// SRCALPHA / ONE or ONE / ONE, under one depth for the whole span. The pixels are bit for bit those of the rasterizer's scalar span.
#include <cstddef>
#include <cstdint>

namespace platform {

// How the source meets the target pixel, each with ADD.
enum class SpanBlend : uint8_t {
  kReplace,  // no blend: the source replaces the pixel
  kOver,     // SRCALPHA / INVSRCALPHA
  kErase,    // ZERO / INVSRCALPHA: the target darkened by the source's alpha
  kAdditive, // SRCALPHA / ONE: the source's colour by its alpha added, saturating
  kSum,      // ONE / ONE: the source added, saturating
};

struct SpanState {
  uint32_t flat = 0;       // the source of every pixel without texels
  uint32_t texelOr = 0;    // ORed into every texel (X8R8G8B8 textures read opaque)
  bool modulate = false;   // each texel times tint, channel by channel, as MODULATE rounds
  uint32_t tint = 0;
  SpanBlend blend = SpanBlend::kReplace;
  uint32_t alphaOr = 0;    // ORed into the destination read and the pixel written (X8 targets)
  bool zTest = false;      // with a depth row only, as zWrite
  uint32_t zPass = 0;      // passing orders of (span depth, stored depth): 1 less, 2 equal, 4 greater
  bool zWrite = false;
  uint16_t depth = 0;
};

// Shades count pixels from colorRow (and depthRow) on; texels from the span's first texel on, or
// null for the flat source.
using SpanKernelFunction = void (*)(const SpanState& state, uint32_t* colorRow, uint16_t* depthRow,
                                    const uint32_t* texels, int count);

// A rectangle of rows spans, count pixels each, under the state's one depth: each row's pointers
// are the previous row's advanced by the pitches (in bytes; 0 repeats a texel row).
struct SpanRect {
  uint32_t* color = nullptr;
  ptrdiff_t colorPitch = 0;
  uint16_t* depth = nullptr;
  ptrdiff_t depthPitch = 0;
  const uint32_t* texels = nullptr;
  ptrdiff_t texelPitch = 0;
  int count = 0, rows = 0;
};

using SpanRectFunction = void (*)(const SpanState& state, const SpanRect& rect);

// The kernels for spans of the state and for rectangles of such spans, reading texels or the
// flat colour, with a depth row or none (then depthRow must be null).
struct SpanKernels {
  SpanKernelFunction span = nullptr;
  SpanRectFunction rect = nullptr;
};
SpanKernels SelectSpanKernels(const SpanState& state, bool texels, bool depth);

// Whether the span kernels and the affine triangles' rows may use AVX2 where the processor has it;
// else SSE2 (a test switch; the pixels are the same).
void SetSpanKernelsAvx2(bool enabled);
// Whether they do.
bool SpanKernelsUseAvx2();

}  // namespace platform
