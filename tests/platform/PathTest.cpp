/*
 * Checks the translation between Windows-style Shift-JIS paths and UTF-8 host paths, and the file
 * calls that take the Windows form and answer Win32 error codes. The tests that touch files lay
 * out a temporary folder, turn its path into the Windows form with FromHostPath, call the platform
 * layer on it, and look at the result from the host side.
 */
#include "platform/sys/Path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sys/File.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(PathTest, TrailByteIsNotASeparator) {
  TempDir dir;
  fs::create_directories(dir.path() / "\xe8\xa1\xa8");  // 表 = 0x95 0x5C
  WriteFileBytes(dir.path() / "\xe8\xa1\xa8" / "a.txt", "x");
  // The second byte of the folder name, 0x5C, has the value of a backslash. A conversion that
  // replaced bytes one by one would split the name there and never reach a.txt.
  const std::string windows = platform::FromHostPath(dir.path().string()) + "\\\x95\x5c\\a.txt";
  EXPECT_EQ(platform::ToHostPath(windows), (dir.path() / "\xe8\xa1\xa8" / "a.txt").string());
  EXPECT_TRUE(platform::FileExists(windows));
}

TEST(PathTest, ComponentsMatchIgnoringCaseWhenTheExactNameIsMissing) {
  TempDir dir;
  WriteFileBytes(dir.path() / "Sound" / "SE" / "Click.wav", "x");
  const std::string base = platform::FromHostPath(dir.path().string());
  // Each component below the base differs in case from the one on disk, so the answer must carry
  // the spelling on disk, not the one asked for.
  EXPECT_EQ(platform::ToHostPath(base + "\\SOUND\\se\\click.WAV"), (dir.path() / "Sound/SE/Click.wav").string());
  // A new file keeps its own spelling inside the matched folder.
  EXPECT_EQ(platform::ToHostPath(base + "\\sound\\New.wav"), (dir.path() / "Sound/New.wav").string());
}

TEST(PathTest, FromHostPathGivesTheWindowsForm) {
  // The last character is E3 82 BD in UTF-8 and 83 5C in Shift-JIS, so the final 5C is again half
  // a character.
  EXPECT_EQ(platform::FromHostPath("/tmp/a b/\xe3\x82\xbd"), "\\tmp\\a b\\\x83\x5c");
  // A character with no Shift-JIS form becomes one question mark, not one for each of its four
  // UTF-8 bytes.
  EXPECT_EQ(platform::FromHostPath("x/\xf0\x9f\x98\x80.txt"), "x\\?.txt");
}

TEST(PathTest, CurrentAndProgramFolders) {
  const std::string current = platform::GetCurrentFolder();
  ASSERT_FALSE(current.empty());
  EXPECT_NE(current.back(), '\\');
  EXPECT_EQ(platform::ToHostPath(current), fs::current_path().string());
  EXPECT_EQ(platform::ToHostPath(platform::GetProgramFolder()), fs::canonical("/proc/self/exe").parent_path().string());
}

TEST(FileTest, CopyAndDeleteGiveWin32ErrorCodes) {
  TempDir dir;
  const std::string base = platform::FromHostPath(dir.path().string());
  WriteFileBytes(dir.path() / "a.txt", "abc");
  // The last argument refuses an existing target: with true the first copy succeeds and the second
  // fails, with false the copy overwrites.
  EXPECT_EQ(platform::CopyFile(base + "\\a.txt", base + "\\b.txt", true), platform::kErrorSuccess);
  EXPECT_EQ(ReadFileBytes(dir.path() / "b.txt"), "abc");
  EXPECT_EQ(platform::CopyFile(base + "\\a.txt", base + "\\b.txt", true), platform::kErrorFileExists);
  EXPECT_EQ(platform::CopyFile(base + "\\a.txt", base + "\\b.txt", false), platform::kErrorSuccess);
  EXPECT_EQ(platform::CopyFile(base + "\\missing.txt", base + "\\c.txt", false), platform::kErrorFileNotFound);
  // A missing target folder and a missing source file have different codes.
  EXPECT_EQ(platform::CopyFile(base + "\\a.txt", base + "\\no\\c.txt", false), platform::kErrorPathNotFound);
  // Onto itself (also by another spelling of the name): refused, the file kept.
  EXPECT_EQ(platform::CopyFile(base + "\\a.txt", base + "\\A.TXT", false), platform::kErrorSharingViolation);
  EXPECT_EQ(ReadFileBytes(dir.path() / "a.txt"), "abc");
  EXPECT_EQ(platform::DeleteFile(base + "\\b.txt"), platform::kErrorSuccess);
  EXPECT_EQ(platform::DeleteFile(base + "\\b.txt"), platform::kErrorFileNotFound);
}

TEST(FileTest, FoldersAndTextMode) {
  TempDir dir;
  const std::string base = platform::FromHostPath(dir.path().string());
  EXPECT_EQ(platform::CreateFolder(base + "\\sub"), platform::kErrorSuccess);
  EXPECT_EQ(platform::CreateFolder(base + "\\sub"), platform::kErrorAlreadyExists);
  // Only the last component is created, so a missing parent is an error.
  EXPECT_EQ(platform::CreateFolder(base + "\\x\\y"), platform::kErrorPathNotFound);
  EXPECT_TRUE(platform::IsFolder(base + "\\SUB"));
  {
    // The inner scope ends the file's life before its bytes are read back.
    auto file = platform::OpenFile(base + "\\sub\\t.txt", "wt");
    ASSERT_TRUE(file);
    EXPECT_TRUE(platform::WriteText(file.get(), "a\nb\n"));
  }
  // Text mode writes each \n as \r\n, so four characters become six bytes.
  EXPECT_EQ(ReadFileBytes(dir.path() / "sub" / "t.txt"), "a\r\nb\r\n");
  EXPECT_EQ(platform::ListFolder(base + "\\sub"), std::vector<std::string>{"t.txt"});
  EXPECT_EQ(platform::RemoveFolder(base + "\\sub"), platform::kErrorDirNotEmpty);
  EXPECT_EQ(platform::DeleteFile(base + "\\sub\\t.txt"), platform::kErrorSuccess);
  EXPECT_EQ(platform::RemoveFolder(base + "\\sub"), platform::kErrorSuccess);
  // The drive type is answered even for a path that does not exist.
  EXPECT_EQ(platform::GetDriveType(base + "\\not\\yet"), platform::DriveType::Fixed);
}

}  // namespace
