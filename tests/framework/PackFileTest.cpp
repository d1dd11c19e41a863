/*
 * Builds small packages in a temporary directory and checks how CPackFile indexes, finds and reads
 * their entries. A package is the word PACK, a 32-bit count, that many records of 136 bytes, and
 * then the scrambled data. Open reads the index into memory, so GetSize needs no file afterwards,
 * while Read goes back to the file and may retry. Virtual time makes the pauses between retries
 * measurable without waiting for them.
 */
#include "framework/PackFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sys/Clock.h"
#include "platform/sys/Path.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace {

class PackFileTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::UseVirtualTime(1); }
  void TearDown() override { platform::UseRealTime(); }

  // Uses the same file name each time, so a second call replaces the package that an earlier one
  // wrote.
  std::string Write(const std::string& bytes) {
    WriteFileBytes(dir_.path() / "test.pkd", bytes);
    return platform::FromHostPath(dir_ / "test.pkd");
  }
  // The buffer has one byte more than the entry, so it is never empty, even for an entry of size
  // 0. Under the installer policy a missing name has size 0, so it does not show up here as
  // "<missing>".
  std::string ReadEntry(const CPackFile& pack, const std::string& name) {
    const int32_t size = pack.GetSize(name);
    if (size < 0) return "<missing>";
    std::string buffer(static_cast<size_t>(size) + 1, '\0');
    if (pack.Read(name, buffer.data()) != size) return "<failed>";
    buffer.resize(static_cast<size_t>(size));
    return buffer;
  }

  TempDir dir_;
};

TEST_F(PackFileTest, ScramblingMatchesTheFixedConstants) {
  // 'A' = 0x41: (0x41 ^ 0xA3) - 0x5C = 0xE2 - 0x5C = 0x86.
  EXPECT_EQ(PackScramble(0x41), 0x86);
  EXPECT_EQ(PackUnscramble(0x86), 0x41);
  // Goes through all 256 byte values. Undoing takes the steps in reverse: 0x86 + 0x5C = 0xE2, and
  // 0xE2 ^ 0xA3 = 0x41.
  for (int p = 0; p < 256; ++p) EXPECT_EQ(PackUnscramble(PackScramble(static_cast<uint8_t>(p))), p);
}

TEST_F(PackFileTest, ReadsEntriesBackByteForByte) {
  // Holds each byte value once, NUL and line ends included, so any treatment of the data as text
  // would show.
  std::string binary;
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  CPackFile pack;
  ASSERT_TRUE(pack.Open(Write(BuildPackage({{"SCP\\startup.scp", "@TEXT hello\r\n"}, {"BG\\all.bin", binary}}))));
  EXPECT_EQ(pack.RecordCount(), 2);
  EXPECT_EQ(ReadEntry(pack, "SCP\\startup.scp"), "@TEXT hello\r\n");
  EXPECT_EQ(ReadEntry(pack, "BG\\all.bin"), binary);
}

TEST_F(PackFileTest, LookupsIgnoreAsciiCaseOnly) {
  // 0x83 0x41 is a two-byte character whose trail byte looks like 'A': it is upper-cased
  // like any other byte, so "\x83a" finds it as well.
  CPackFile pack;
  ASSERT_TRUE(pack.Open(Write(BuildPackage({{"SCP\\startup.scp", "x"}, {"\x83" "A.txt", "y"}}))));
  EXPECT_EQ(pack.GetSize("scp\\startup.scp"), 1);
  EXPECT_EQ(pack.GetSize("Scp\\StartUp.SCP"), 1);
  // Slashes are not turned into backslashes: the name must use the separator stored in the
  // package.
  EXPECT_EQ(pack.GetSize("scp/startup.scp"), -1);
  EXPECT_EQ(pack.GetSize("\x83" "a.TXT"), 1);
  EXPECT_EQ(pack.GetSize("\x83" "b.txt"), -1);
}

TEST_F(PackFileTest, LaterDuplicateRecordWins) {
  CPackFile pack;
  ASSERT_TRUE(pack.Open(Write(BuildPackage({{"a.txt", "first"}, {"A.TXT", "second!"}}))));
  // The names differ only in case, so they share one index entry.
  EXPECT_EQ(pack.Index().size(), 1u);
  EXPECT_EQ(ReadEntry(pack, "a.txt"), "second!");
}

TEST_F(PackFileTest, HeaderCases) {
  CPackFile empty;
  EXPECT_TRUE(empty.Open(Write(BuildPackage({}))));
  EXPECT_TRUE(empty.Index().empty());

  std::string negative = "PACK";
  // The count is read as signed, so this is -1. It is treated like an empty package and not as an
  // error.
  AppendLe32(negative, 0xFFFFFFFFu);
  CPackFile negativeCount;
  EXPECT_TRUE(negativeCount.Open(Write(negative)));
  EXPECT_TRUE(negativeCount.Index().empty());

  std::string wrongMagic = BuildPackage({{"a", "b"}});
  wrongMagic[3] = 'X';
  CPackFile bad;
  EXPECT_FALSE(bad.Open(Write(wrongMagic)));
  EXPECT_FALSE(bad.Open(Write("PAC")));
  EXPECT_FALSE(bad.Open(platform::FromHostPath(dir_ / "missing.pkd")));
}

TEST_F(PackFileTest, ZeroSizeEntryReadsNothing) {
  CPackFile pack;
  ASSERT_TRUE(pack.Open(Write(BuildPackage({{"empty", ""}}))));
  EXPECT_EQ(pack.GetSize("empty"), 0);
  char sentinel = 'Z';
  // Reading an empty entry succeeds with 0 and must leave the buffer alone, as the sentinel shows.
  EXPECT_EQ(pack.Read("empty", &sentinel), 0);
  EXPECT_EQ(sentinel, 'Z');
}

TEST_F(PackFileTest, MalformedIndexNeverReadsOutOfBounds) {
  // A count that promises more records than the file holds is refused.
  std::string truncated = BuildPackage({{"a", "1"}, {"b", "2"}});
  // Keeps the 8-byte header, the first record and 50 bytes of the second, so the cut falls inside
  // the index.
  truncated.resize(8 + 136 + 50);
  CPackFile pack;
  EXPECT_FALSE(pack.Open(Write(truncated)));

  std::string huge = "PACK";
  // 0x7FFFFFFF records of 136 bytes need far more than 32 bits can count, so a size check in
  // 32-bit arithmetic could wrap round and let this through.
  AppendLe32(huge, 0x7FFFFFFF);
  EXPECT_FALSE(pack.Open(Write(huge)));

  // A name field without NUL, and sizes or offsets outside the file, leave their records out.
  std::string bytes = "PACK";
  AppendLe32(bytes, 5);
  // The data begins at 8 + 5 * 136 = 688 and is 2 bytes long, so the file ends at 690. The record
  // "pastEnd" asks for 3 bytes from 689 and would run to 692.
  const int32_t dataAt = 8 + 5 * 136;
  // 128 characters fill the whole name field and leave no room for the closing NUL.
  bytes += RecordBytes({std::string(128, 'N'), 1, dataAt});
  bytes += RecordBytes({"good", 2, dataAt});
  bytes += RecordBytes({"pastEnd", 3, dataAt + 1});
  bytes += RecordBytes({"negativeSize", -1, dataAt});
  bytes += RecordBytes({"negativeOffset", 1, -8});
  bytes += ScrambleBytes("ok");
  ASSERT_TRUE(pack.Open(Write(bytes)));
  EXPECT_EQ(pack.Index().size(), 1u);
  EXPECT_EQ(ReadEntry(pack, "good"), "ok");
  for (const char* name : {"pastEnd", "negativeSize", "negativeOffset"}) EXPECT_EQ(pack.GetSize(name), -1) << name;
}

TEST_F(PackFileTest, MissingNameAnswersAtOnceWithoutTheFile) {
  const std::string path = Write(BuildPackage({{"a", "1"}}));
  CPackFile pack;
  ASSERT_TRUE(pack.Open(path));
  // With the file gone, an answer without delay can only come from the index in memory.
  std::filesystem::remove(platform::ToHostPath(path));
  const uint32_t before = platform::GetTickMs();
  char buffer[4];
  EXPECT_EQ(pack.GetSize("b"), -1);
  EXPECT_EQ(pack.Read("b", buffer), -1);
  EXPECT_EQ(platform::GetTickMs(), before);
}

TEST_F(PackFileTest, VanishedFileFailsAfterTenPassesWithoutPauses) {
  const std::string path = Write(BuildPackage({{"a", "1"}}));
  CPackFile pack;
  ASSERT_TRUE(pack.Open(path));
  std::filesystem::remove(platform::ToHostPath(path));
  const uint32_t before = platform::GetTickMs();
  char buffer[4];
  EXPECT_EQ(pack.Read("a", buffer), -1);
  // A pass that cannot open the file does not pause, unlike the failed reads in the next test.
  EXPECT_EQ(platform::GetTickMs(), before);
}

TEST_F(PackFileTest, TruncatedFileFailsAfterRetriesAndPauses) {
  const std::string path = Write(BuildPackage({{"a", "0123456789"}}));
  CPackFile pack;
  ASSERT_TRUE(pack.Open(path));
  // Leaves the index whole but only 4 of the 10 data bytes, so opening and seeking work and the
  // read falls short. The retries then take 10 * 1100 = 11000 ms of virtual time.
  std::filesystem::resize_file(platform::ToHostPath(path), 8 + 136 + 4);
  const uint32_t before = platform::GetTickMs();
  char buffer[16];
  EXPECT_EQ(pack.Read("a", buffer), -1);
  // Ten passes; in each the seek succeeds and ten reads fail, each followed by 100 ms, and the
  // failed pass adds 100 ms more.
  EXPECT_EQ(platform::GetTickMs() - before, 10u * (10u * 100u + 100u));
}

TEST_F(PackFileTest, InstallerPolicyAnswersZeroAndReadsOnce) {
  const std::string path = Write(BuildPackage({{"system", "TITLE x"}}));
  CPackFile pack(PackReadPolicy::Installer);
  ASSERT_TRUE(pack.Open(path));
  // Under this policy a missing entry cannot be told from an empty one by its size.
  EXPECT_EQ(pack.GetSize("missing"), 0);
  EXPECT_EQ(ReadEntry(pack, "system"), "TITLE x");
  std::filesystem::resize_file(platform::ToHostPath(path), 8 + 136 + 2);
  const uint32_t before = platform::GetTickMs();
  char buffer[16];
  EXPECT_EQ(pack.Read("system", buffer), -1);
  // The unchanged clock shows that the short read was neither followed by a pause nor retried
  // after one.
  EXPECT_EQ(platform::GetTickMs(), before);
}

}  // namespace
