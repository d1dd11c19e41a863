/*
 * Checks that WriteFileReplacing either puts the whole new content in place or leaves the folder
 * as it was. Each test works in its own temporary folder and compares content, permissions and the
 * number of entries, so that a leftover working file shows up as well as a damaged target.
 */
#include "platform/sys/FileReplace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/sys/Path.h"
#include "platform/sys/WriteFault.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class FileReplaceTest : public ::testing::Test {
 protected:
  std::string Win(const std::string& name) const { return platform::FromHostPath(dir_ / name); }
  // Counts everything directly in the folder, whatever its name; folders count as one entry and
  // are not entered.
  size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_.path()), {})); }
  TempDir dir_;
};

TEST_F(FileReplaceTest, WritesAndReplacesWholeFilesKeepingTheirPermissions) {
  // The length 8 is given because a string built from the bare literal would end at the zero byte,
  // after "new".
  ASSERT_TRUE(platform::WriteFileReplacing(Win("a.dat"), std::string("new\0file", 8)));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "a.dat"), std::string("new\0file", 8));
  chmod((dir_ / "a.dat").c_str(), 0604);
  ASSERT_TRUE(platform::WriteFileReplacing(Win("A.DAT"), "x"));  // the existing name, in any letter case
  EXPECT_EQ(ReadFileBytes(dir_.path() / "a.dat"), "x");
  struct stat st;
  ASSERT_EQ(stat((dir_ / "a.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  ASSERT_TRUE(platform::WriteFileReplacing(Win("a.dat"), ""));
  EXPECT_EQ(fs::file_size(dir_.path() / "a.dat"), 0u);
  // One entry means that "A.DAT" replaced a.dat and did not become a second file beside it.
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileReplaceTest, AFailedWriteKeepsTheOldFileAndLeavesNothingBeside) {
  WriteFileBytes(dir_.path() / "a.dat", "old");
  // The two failures go to a.dat, which exists, and b.dat, which does not; the write of c.dat then
  // works.
  platform::FailNextWritesForTest(2);
  EXPECT_FALSE(platform::WriteFileReplacing(Win("a.dat"), "new"));
  EXPECT_FALSE(platform::WriteFileReplacing(Win("b.dat"), "new"));
  EXPECT_TRUE(platform::WriteFileReplacing(Win("c.dat"), "new"));  // only as many as asked for
  EXPECT_EQ(ReadFileBytes(dir_.path() / "a.dat"), "old");
  EXPECT_FALSE(fs::exists(dir_.path() / "b.dat"));
  // These are a.dat and c.dat; the folder made below brings the count to three.
  EXPECT_EQ(Entries(), 2u);
  EXPECT_FALSE(platform::WriteFileReplacing(Win("missing/a.dat"), "new"));
  fs::create_directories(dir_.path() / "folder");
  // A folder in the target's place makes the write fail and stays a folder.
  EXPECT_FALSE(platform::WriteFileReplacing(Win("folder"), "new"));
  EXPECT_TRUE(fs::is_directory(dir_.path() / "folder"));
  EXPECT_EQ(Entries(), 3u);
}

TEST_F(FileReplaceTest, ALinkInTheTargetsPlaceIsReplacedNotWrittenThrough) {
  WriteFileBytes(dir_.path() / "outside", "keep");
  fs::create_symlink(dir_.path() / "outside", dir_.path() / "a.dat");
  // The new content takes over the name a.dat, so the link is gone and the file it led to keeps
  // "keep".
  ASSERT_TRUE(platform::WriteFileReplacing(Win("a.dat"), "new"));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "outside"), "keep");
  EXPECT_FALSE(fs::is_symlink(dir_.path() / "a.dat"));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "a.dat"), "new");
}

}  // namespace
