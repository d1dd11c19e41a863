/*
 * Checks that GetCurrentDir returns the folder just set, with no backslash at its end, and then
 * puts the previous folder back.
 */
#include "framework/WindowClass.h"

#include <gtest/gtest.h>

#include "platform/sys/Path.h"
#include "support/TempDir.h"

namespace {

TEST(WindowClass, CurrentDirHasNoTrailingSeparator) {
  TempDir dir;
  std::string saved = platform::GetCurrentFolder();
  std::string folder = platform::FromHostPath(dir.path().string());
  ASSERT_TRUE(platform::SetCurrentFolder(folder));
  EXPECT_EQ(GetCurrentDir(), folder);
  EXPECT_NE(GetCurrentDir().back(), '\\');
  platform::SetCurrentFolder(saved);
}

}  // namespace
