#include "platform/glyph/FontFace.h"
#include "platform/text/Text.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace platform {
namespace {

// The faces the system names, by their Shift-JIS bytes, and the free faces that stand in for them.
struct KnownFace {
  const char* sjis;
  const char* family;
};
constexpr KnownFace kKnownFaces[] = {
    {"\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", "IPAGothic"},           // ＭＳ ゴシック
    {"\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", "IPAPGothic"},   // ＭＳ Ｐゴシック
    {"Arial", "Liberation Sans"},
};

FontFile Match(const std::string& family) {
  FontFile result;
  static const bool ready = [] {
    if (!FcInit()) return false;
    // Fontconfig's caches are given back at exit, so that leak checks see only our own memory.
    std::atexit(FcFini);
    return true;
  }();
  if (!ready) return result;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return result;
  if (!family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult res = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &res);
  if (match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      result.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) result.index = index;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return result;
}

}  // namespace

FontFile ResolveFontFace(const std::string& sjisFaceName) {
  static std::mutex mutex;
  static std::map<std::string, FontFile> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(sjisFaceName);
  if (it != cache.end()) return it->second;

  std::string family;
  for (const KnownFace& face : kKnownFaces)
    if (sjisFaceName == face.sjis) family = face.family;
  if (family.empty()) family = SjisToUtf8(sjisFaceName);
  FontFile file = Match(family);
  cache.emplace(sjisFaceName, file);
  return file;
}

}  // namespace platform
