/*
 * Checks that font face names, Shift-JIS ones included, resolve to the expected files and that an
 * unknown name still gives one. The result depends on the fonts installed on the machine.
 */
#include "platform/glyph/FontFace.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Distributions reach the same file through alternatives links.
std::string BaseName(const std::string& path) {
  // With the error code, canonical does not throw: a missing file gives an empty name, and the
  // comparison fails.
  std::error_code ec;
  return std::filesystem::canonical(path, ec).filename().string();
}

struct FaceCase {
  const char* sjisName;
  const char* expectedFile;
};

TEST(FontFaceTest, SystemFaceNamesResolveToTheirStandIns) {
  const FaceCase cases[] = {
      {"\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", "ipag.ttf"},
      {"\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", "ipagp.ttf"},
      {"Arial", "LiberationSans-Regular.ttf"},
  };
  for (const FaceCase& c : cases) {
    platform::FontFile file = platform::ResolveFontFace(c.sjisName);
    EXPECT_EQ(BaseName(file.path), c.expectedFile) << c.sjisName;
    EXPECT_EQ(file.index, 0);
  }
}

TEST(FontFaceTest, UnknownNameFallsBackToSomeInstalledFace) {
  platform::FontFile file = platform::ResolveFontFace("No Such Face Anywhere");
  EXPECT_FALSE(file.path.empty());
  // The fallback has to be stable from call to call.
  EXPECT_EQ(platform::ResolveFontFace("No Such Face Anywhere").path, file.path);
}

}  // namespace
