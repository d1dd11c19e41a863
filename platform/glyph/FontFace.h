#pragma once
// Font faces by the names the system asks for ("ＭＳ ゴシック", "ＭＳ Ｐゴシック", "Arial", Shift-JIS),
// resolved through fontconfig to a font file on this machine.
#include <string>

namespace platform {

struct FontFile {
  std::string path;  // host path of the font file, empty when nothing was found
  int index = 0;     // face index inside the file
};

FontFile ResolveFontFace(const std::string& sjisFaceName);

}  // namespace platform
