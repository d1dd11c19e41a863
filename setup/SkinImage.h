#pragma once
// What the installer adds to the 32-bit image: its loader leaves the rows bottom first, as the
// image's bitmap header (positive height) tells GDI, and it draws itself stretched into a DC.
#include <string>

#include "framework/Image32.h"
#include "platform/glyph/Glyph.h"

class CPackFile;

// Reverses the order of the pixel rows in place.
void FlipVertical(CImage32& image);
// Decodes the PNG entry, then flips it; the result of the decoder (0 done, negative failed).
int LoadSkinPNG(CImage32& image, const std::string& name, CPackFile& pack);
// The whole image stretched into the rectangle (StretchDIBits, SRCCOPY).
void DrawImage(const CImage32& image, platform::Dc dc, int x, int y, int width, int height);
