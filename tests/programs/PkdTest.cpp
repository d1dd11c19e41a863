/*
 * Runs the built pkd program through the shell and judges it by exit code, written files and error
 * text. Packages go both ways: those pkd writes are compared with BuildPackage's bytes or opened
 * with CPackFile, and those BuildPackage writes are fed to extract. Each test works in its own
 * TempDir, so no test depends on another's files.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/PackFile.h"
#include "platform/sys/Path.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The arguments reach the shell as they stand, so a caller can add redirections but must quote
// backslashes itself.
std::string Pkd(const std::string& arguments) { return std::string(VELUNE_BIN_DIR) + "/pkd " + arguments; }

TEST(PkdTest, PackGivesTheExactBytes) {
  TempDir dir;
  WriteFileBytes(dir.path() / "in" / "SCP" / "a.scp", "AB");
  // The empty file must still get an entry. It comes second because S (0x53) sorts before b
  // (0x62).
  WriteFileBytes(dir.path() / "in" / "b", "");
  EXPECT_EQ(RunCommand(Pkd("2>/dev/null")), 2);
  ASSERT_EQ(RunCommand(Pkd("pack " + dir / "out.pkd" + " " + dir / "in")), 0);
  // Entries in byte order of their paths.
  EXPECT_EQ(ReadFileBytes(dir.path() / "out.pkd"), BuildPackage({{"SCP\\a.scp", "AB"}, {"b", ""}}));
}

TEST(PkdTest, RoundTripThroughListExtractAndCat) {
  TempDir dir;
  std::string binary;
  // Every byte value once, from 255 down to 0, so a stop at a zero byte or a changed line ending
  // would show.
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(255 - i);
  WriteFileBytes(dir.path() / "in" / "CONFIG" / "APPDATA.TXT", "TITLE demo\r\n");
  WriteFileBytes(dir.path() / "in" / "\xe8\xa1\xa8" / "x.bin", binary);  // 表
  ASSERT_EQ(RunCommand(Pkd("pack " + dir / "p.pkd" + " " + dir / "in")), 0);

  CPackFile pack;
  ASSERT_TRUE(pack.Open(platform::FromHostPath(dir / "p.pkd")));
  // The lookup ignores case; 12 is the ten characters of the text plus CR LF.
  EXPECT_EQ(pack.GetSize("config\\appdata.txt"), 12);
  EXPECT_EQ(pack.GetSize("\x95\x5c\\x.bin"), 256);  // Shift-JIS inside the package

  ASSERT_EQ(RunCommand(Pkd("list " + dir / "p.pkd") + " > " + dir / "list.txt"), 0);
  // The data follows 8 bytes and two entries of 136, so it starts at 280 and the second file at
  // 280 + 12 = 292.
  const int dataStart = 8 + 2 * 136;
  EXPECT_EQ(ReadFileBytes(dir.path() / "list.txt"), "CONFIG\\APPDATA.TXT\t12\t" + std::to_string(dataStart) +
                                                      "\n\xe8\xa1\xa8\\x.bin\t256\t" + std::to_string(dataStart + 12) + "\n");

  ASSERT_EQ(RunCommand(Pkd("extract " + dir / "p.pkd" + " " + dir / "out")), 0);
  EXPECT_EQ(ReadFileBytes(dir.path() / "out" / "\xe8\xa1\xa8" / "x.bin"), binary);
  EXPECT_EQ(ReadFileBytes(dir.path() / "out" / "CONFIG" / "APPDATA.TXT"), "TITLE demo\r\n");

  // The single quotes keep the shell from eating the backslash.
  ASSERT_EQ(RunCommand(Pkd("cat " + dir / "p.pkd" + " '\xe8\xa1\xa8\\x.bin' > " + dir / "cat.bin")), 0);
  EXPECT_EQ(ReadFileBytes(dir.path() / "cat.bin"), binary);
  EXPECT_EQ(RunCommand(Pkd("cat " + dir / "p.pkd" + " nothing 2>/dev/null")), 1);
}

TEST(PkdTest, NamesListGivesNamesExactly) {
  TempDir dir;
  WriteFileBytes(dir.path() / "in" / "setup", "binary");
  WriteFileBytes(dir.path() / "names.txt", "setup\tsetup.exe\n");
  ASSERT_EQ(RunCommand(Pkd("pack " + dir / "p.pkd" + " " + dir / "in" + " --names " + dir / "names.txt")), 0);
  EXPECT_EQ(ReadFileBytes(dir.path() / "p.pkd"), BuildPackage({{"setup.exe", "binary"}}));
}

TEST(PkdTest, RefusesLongNamesAndEscapingEntries) {
  TempDir dir;
  // 127 bytes is the longest name accepted. The 128-byte one gets its own folder, so it alone can
  // fail that pack.
  WriteFileBytes(dir.path() / "ok" / std::string(127, 'a'), "x");
  EXPECT_EQ(RunCommand(Pkd("pack " + dir / "p.pkd" + " " + dir / "ok")), 0);
  WriteFileBytes(dir.path() / "long" / std::string(128, 'a'), "x");
  EXPECT_EQ(RunCommand(Pkd("pack " + dir / "p.pkd" + " " + dir / "long" + " 2>" + dir / "err.txt")), 1);
  EXPECT_NE(ReadFileBytes(dir.path() / "err.txt").find("entry name of 128 bytes"), std::string::npos);
  // From out, this entry would land at escape.txt in the temporary folder, where the last check
  // looks.
  WriteFileBytes(dir.path() / "bad.pkd", BuildPackage({{"..\\escape.txt", "x"}}));
  EXPECT_EQ(RunCommand(Pkd("extract " + dir / "bad.pkd" + " " + dir / "out 2>/dev/null")), 1);
  EXPECT_FALSE(fs::exists(dir.path() / "escape.txt"));
}

TEST(PkdTest, ExtractWritesNothingThroughLinksAndGoesOnPastThem) {
  TempDir dir;
  WriteFileBytes(dir.path() / "outside/a.txt", "keep");
  fs::create_directories(dir.path() / "out");
  fs::create_symlink(dir.path() / "outside/a.txt", dir.path() / "out/a.txt");
  fs::create_symlink(dir.path() / "outside", dir.path() / "out/sub");
  // b.txt lies between the two linked entries, so finding it written proves that extraction
  // continued after the first refusal.
  WriteFileBytes(dir.path() / "p.pkd", BuildPackage({{"a.txt", "A"}, {"b.txt", "B"}, {"sub\\c.txt", "C"}}));
  EXPECT_EQ(RunCommand(Pkd("extract " + dir / "p.pkd" + " " + dir / "out" + " 2>" + dir / "err.txt")), 1);
  const std::string errors = ReadFileBytes(dir.path() / "err.txt");
  EXPECT_NE(errors.find("pkd: cannot write " + dir / "out/a.txt\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find("pkd: cannot write " + dir / "out/sub/c.txt\n"), std::string::npos) << errors;
  EXPECT_EQ(ReadFileBytes(dir.path() / "out/b.txt"), "B");
  EXPECT_EQ(ReadFileBytes(dir.path() / "outside/a.txt"), "keep");
  EXPECT_FALSE(fs::exists(dir.path() / "outside/c.txt"));
}

}  // namespace
