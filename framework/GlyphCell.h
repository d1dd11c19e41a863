#pragma once
// One character rasterised into a 32 x 32 cell of A4R4G4B4 texels, from the GDI font's 4-level
// grey outline or from the table of circled numbers; shared by the message window and glyph text.
#include <cstdint>

#include "platform/glyph/Glyph.h"

constexpr int kGlyphCellSize = 32;  // texels a side, also the cell's row pitch
// The circled numbers 1 to 16: a 128 x 128 table of 4-bit pixels, 64 bytes a row, rows top
// first, the left pixel of a byte in its high four bits; glyph n is the 32 x 32 block at
// column n % 4, row n / 4.
constexpr int kSpecialGlyphTableSide = 128;
constexpr int kSpecialGlyphTableBytes = kSpecialGlyphTableSide * kSpecialGlyphTableSide / 2;
constexpr unsigned kSpecialGlyphFirst = 0x8740;
constexpr unsigned kSpecialGlyphLast = 0x874F;
constexpr unsigned kFullWidthSpace = 0x8140;

// The font the system rasterises its glyphs with: 24 high, weight 500, Shift-JIS, "ＭＳ ゴシック".
platform::GdiFont* CreateGlyphFont();

// The character's code: a first byte in 0x20..0x7D is a code of its own, any other first byte
// starts a two-byte code.
unsigned GlyphCode(const char* character);

// Draws character (one Shift-JIS character) into cell: every covered texel becomes
// (colour + level x 0x1000) mod 0x10000 with level 1..15, other texels stay. What falls outside
// the cell is dropped. special (may be null) tells whether the table drew it.
void RasteriseGlyph(uint16_t* cell, const char* character, uint16_t colour, int xOffset, int rowOffset,
                    const uint8_t* specialTable, platform::Dc dc, platform::GdiFont* font, bool* special);
