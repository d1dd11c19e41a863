// The demo's skin pictures decode, one for every name the installer loads, at the size it draws them.
#include <gtest/gtest.h>

#include "SetupFixture.h"
#include "framework/Image32.h"
#include "setup/SetupPaint.h"

namespace {

using DemoSkinTest = SetupFixture;

TEST_F(DemoSkinTest, EverySkinIsThereAtItsDrawnSize) {
  // Sizes are matched to kSkinNames by position, so a picture inserted into that list shifts each
  // later pair, and a missing pair would silently be expected as 0 by 0.
  const struct {
    int width, height;
  } sizes[kSkinCount] = {{480, 360}, {128, 22}, {128, 22}, {128, 22}, {128, 22}, {48, 24}, {48, 24}, {48, 24},
                         {48, 24},   {48, 24},  {48, 24},  {80, 24},  {80, 24},  {200, 24}, {200, 24}};
  std::vector<std::pair<std::string, std::string>> entries;
  for (const char* name : kSkinNames)
    entries.emplace_back(name, ReadFileBytes(std::string(VELUNE_SOURCE_DIR) + "/demo/setup/skins/" + name));
  WriteFileBytes(Src("data.pkd"), BuildPackage(entries));
  ASSERT_TRUE(g_SetupPack.Open("data.pkd"));
  for (int i = 0; i < kSkinCount; ++i) {
    SCOPED_TRACE(kSkinNames[i]);
    CImage32 image;
    // A return of 0 means success. ASSERT ends the test at the first picture that does not load,
    // since the size of an undecoded image would tell nothing.
    ASSERT_EQ(image.LoadPNGBottomUp(kSkinNames[i], g_SetupPack), 0);
    EXPECT_EQ(image.GetWidth(), sizes[i].width);
    EXPECT_EQ(image.GetHeight(), sizes[i].height);
  }
  EXPECT_EQ(LoadSkins(), 0);
}

}  // namespace
