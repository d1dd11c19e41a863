#pragma once
// The layer's one FreeType library, offered to the stand-ins that draw text (GDI glyphs, the
// device's fonts, the boxes drawn in a window). FreeType asks that the faces of a shared library
// be made and done one at a time: these do that under the library's own lock. Using a face stays
// with its owner, one thread at a time.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace platform {

// Nothing when FreeType or the file cannot be opened.
FT_Face OpenFreeTypeFace(const std::string& hostPath, int index);
void CloseFreeTypeFace(FT_Face face);

}  // namespace platform
