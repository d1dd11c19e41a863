#pragma once
// One row of a movie frame (RGB24, bytes B, G, R) into an X8R8G8B8 texture row, opaque.
#include <cstdint>

enum class RowCopyPath { Generic, Sse2, Avx2 };

// AVX2 when the processor has it, else SSE2.
RowCopyPath BestRowCopyPath();

// Reads exactly width * 3 bytes and writes width texels; every path gives the same texels.
void CopyRowToX8R8G8B8(RowCopyPath path, const uint8_t* source, uint32_t* texels, int32_t width);
