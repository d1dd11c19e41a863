/*
 * Drives the file calls that take a base folder and a Windows-style path below it, against a real
 * folder tree holding two links that lead out of the base. A link met on the way down, or in the
 * place of a file to be written, must end the call with kErrorAccessDenied, while deleting or
 * removing a path that ends in a link takes away the link alone. The base path is exempt from that
 * rule and may run through links. The last test is one long sequence in which later results depend
 * on what earlier calls left on disk.
 */
#include "platform/sys/FileBelow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/sys/Path.h"
#include "platform/sys/WriteFault.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// base holds a link to a file outside it and a link to a folder outside it.
class FileBelowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(dir_.path() / "outside/file", "keep");
    fs::create_directories(dir_.path() / "outside/sub");
    fs::create_directories(dir_.path() / "base");
    fs::create_symlink(dir_.path() / "outside/file", dir_.path() / "base/link");
    fs::create_symlink(dir_.path() / "outside", dir_.path() / "base/linked");
    WriteFileBytes(dir_.path() / "source", "new");
    // A mode of 0400 lets ExpectOutsideUntouched notice a SetAttributesNormalBelow that reached
    // the file through the link, since the content alone would not show it.
    chmod((dir_ / "outside/file").c_str(), 0400);
  }
  std::string Base() const { return platform::FromHostPath(dir_ / "base"); }
  std::string Source() const { return platform::FromHostPath(dir_ / "source"); }
  // What lies outside is as SetUp left it.
  void ExpectOutsideUntouched() const {
    EXPECT_EQ(ReadFileBytes(dir_.path() / "outside/file"), "keep");
    struct stat st;
    ASSERT_EQ(stat((dir_ / "outside/file").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0400u);
    EXPECT_TRUE(fs::is_directory(dir_.path() / "outside/sub"));
    // The two entries are "file" and "sub". A "new" or "x" made through base/linked would make it
    // three.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "outside"), {}), 2);
  }
  TempDir dir_;
};

TEST_F(FileBelowTest, NothingIsWrittenOrDeletedThroughALink) {
  // The two open cases are comma expressions: the call fills error, the returned file is dropped,
  // and error becomes the case's result. The braced list runs in order, so both cases can share
  // the one variable.
  int error = 0;
  const struct {
    const char* what;
    int result;
  } cases[] = {
      {"copy onto a link", platform::CopyFileBelow(Source(), Base(), "link", false)},
      {"copy into a linked folder", platform::CopyFileBelow(Source(), Base(), "linked\\new", false)},
      {"copy beside the base", platform::CopyFileBelow(Source(), Base(), "..\\outside\\new", false)},
      {"folder in a linked folder", platform::CreateFolderBelow(Base(), "linked\\new")},
      {"attributes of a link", platform::SetAttributesNormalBelow(Base(), "link")},
      {"delete through a linked folder", platform::DeleteFileBelow(Base(), "linked\\file")},
      {"remove through a linked folder", platform::RemoveFolderBelow(Base(), "linked\\sub")},
      {"append to a link", (platform::OpenFileBelow(Base(), "link", "at", false, error), error)},
      {"write into a linked folder", (platform::OpenFileBelow(Base(), "linked\\x\\new", "wb", true, error), error)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, platform::kErrorAccessDenied);
  }
  ExpectOutsideUntouched();
  // A copy that replaced the link with a plain file would leave the outside untouched too, so the
  // link is checked separately.
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "base/link"));
}

// Here the link is the last component and the call is a removal, so it succeeds. RemoveFolderBelow
// takes "linked" away although the folder it leads to is not empty.
TEST_F(FileBelowTest, AListedLinkIsRemovedItself) {
  EXPECT_EQ(platform::DeleteFileBelow(Base(), "link"), platform::kErrorSuccess);
  EXPECT_EQ(platform::RemoveFolderBelow(Base(), "linked"), platform::kErrorSuccess);
  // symlink_status looks at the entry itself, where a plain exists would follow the link and also
  // answer false for one left dangling.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_.path() / "base/link")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_.path() / "base/linked")));
  ExpectOutsideUntouched();
}

TEST_F(FileBelowTest, PlainPathsWorkAsTheirWholePathCallsDo) {
  int error = 0;
  // With true the missing folders A and B are made on the way; with false, as for "no\\c.txt"
  // below, a missing folder gives no file and kErrorPathNotFound.
  platform::FilePtr file = platform::OpenFileBelow(Base(), "A\\B\\c.txt", "wb", true, error);
  ASSERT_TRUE(file) << error;
  std::fputs("c", file.get());
  // Closing the file flushes the buffered "c", which the read below needs.
  file.reset();
  EXPECT_EQ(ReadFileBytes(dir_.path() / "base/A/B/c.txt"), "c");
  EXPECT_FALSE(platform::OpenFileBelow(Base(), "no\\c.txt", "wb", false, error));
  EXPECT_EQ(error, platform::kErrorPathNotFound);
  // Letter case is matched in each component, as the whole-path calls do.
  EXPECT_EQ(platform::CopyFileBelow(Source(), Base(), "a\\b\\C.TXT", false), platform::kErrorSuccess);
  // The copy to "a\\b\\C.TXT" found A/B/c.txt and overwrote its "c", as its last argument false
  // permits; true refuses an existing target.
  EXPECT_EQ(ReadFileBytes(dir_.path() / "base/A/B/c.txt"), "new");
  EXPECT_EQ(platform::CopyFileBelow(Source(), Base(), "a\\b\\c.txt", true), platform::kErrorFileExists);
  EXPECT_EQ(platform::CopyFileBelow(Source() + "x", Base(), "a\\d.txt", false), platform::kErrorFileNotFound);
  EXPECT_EQ(platform::CreateFolderBelow(Base(), "a\\B"), platform::kErrorAlreadyExists);
  EXPECT_EQ(platform::CreateFolderBelow(Base(), "A\\E"), platform::kErrorSuccess);
  // The folder still holds B and E here.
  EXPECT_EQ(platform::RemoveFolderBelow(Base(), "a"), platform::kErrorDirNotEmpty);
  EXPECT_EQ(platform::DeleteFileBelow(Base(), "a\\b"), platform::kErrorAccessDenied);  // a folder
  EXPECT_EQ(platform::DeleteFileBelow(Base(), "a\\b\\c.txt"), platform::kErrorSuccess);
  EXPECT_EQ(platform::DeleteFileBelow(Base(), "a\\b\\c.txt"), platform::kErrorFileNotFound);
  // This succeeds only because c.txt, the one entry of B, was deleted above.
  EXPECT_EQ(platform::RemoveFolderBelow(Base(), "A\\b"), platform::kErrorSuccess);
  // The one armed failure is used up by the copy to f.txt, so the successful copy at the end is
  // not hit by it.
  platform::FailNextWritesForTest(1);
  EXPECT_NE(platform::CopyFileBelow(Source(), Base(), "f.txt", false), platform::kErrorSuccess);
  // The base itself may be a link.
  EXPECT_EQ(platform::CopyFileBelow(Source(), Base() + "\\linked", "sub", false), platform::kErrorAccessDenied);
  // The first test is refused "linked" as part of the path below the base; here it belongs to the
  // base, so it is followed and the file lands in outside/sub.
  EXPECT_EQ(platform::CopyFileBelow(Source(), Base() + "\\linked\\sub", "n", false), platform::kErrorSuccess);
  EXPECT_EQ(ReadFileBytes(dir_.path() / "outside/sub/n"), "new");
}

}  // namespace
