#include "platform/glyph/FreeType.h"

#include <mutex>

namespace platform {
namespace {

std::mutex& LibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

// Made at the first face and kept for the process: faces may outlive every static destructor.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

}  // namespace

FT_Face OpenFreeTypeFace(const std::string& hostPath, int index) {
  std::lock_guard lock(LibraryMutex());
  FT_Library library = Library();
  FT_Face face = nullptr;
  if (library == nullptr || FT_New_Face(library, hostPath.c_str(), index, &face) != 0) return nullptr;
  return face;
}

void CloseFreeTypeFace(FT_Face face) {
  if (face == nullptr) return;
  std::lock_guard lock(LibraryMutex());
  FT_Done_Face(face);
}

}  // namespace platform
