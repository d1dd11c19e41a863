#include <gtest/gtest.h>

#include <string>

#include "adv/play/ReadText.h"
#include "adv/scene/ReadTextRecords.h"
#include "framework/Log.h"
#include "platform/sys/Path.h"
#include "platform/sys/WriteFault.h"
#include "support/TempDir.h"

namespace {

// Stored bytes of plain bytes: ((p + 0x37) mod 256) XOR 0x9E.
constexpr uint8_t kStoredNul = 0xA9;   // 0x00
constexpr uint8_t kStoredA = 0xE6;     // 'A' 0x41
constexpr uint8_t kStoredB = 0xE7;     // 'B' 0x42
constexpr uint8_t kStoredFive = 0xA2;  // 0x05
constexpr uint8_t kStoredFF = 0xA8;    // 0xFF

std::string Record(std::initializer_list<uint8_t> name, std::initializer_list<uint8_t> line) {
  std::string out(kReadTextRecordSize, static_cast<char>(kStoredNul));
  size_t at = 0;
  for (uint8_t b : name) out[at++] = static_cast<char>(b);
  at = kReadTextNameSize;
  for (uint8_t b : line) out[at++] = static_cast<char>(b);
  return out;
}

TEST(ReadTextRecordsTest, GoldenBytesInNameOrder) {
  const ReadTextMap map = {{"B", -1}, {"A", 5}};
  const std::string expected = Record({kStoredA}, {kStoredFive, kStoredNul, kStoredNul, kStoredNul}) +
                               Record({kStoredB}, {kStoredFF, kStoredFF, kStoredFF, kStoredFF});
  EXPECT_EQ(EncodeReadText(map), expected);
  ReadTextMap read;
  EXPECT_EQ(DecodeReadText(reinterpret_cast<const uint8_t*>(expected.data()), expected.size(), read), 2u);
  EXPECT_EQ(read, map);
}

TEST(ReadTextRecordsTest, EveryByteRoundTrips) {
  for (int p = 0; p < 256; ++p) EXPECT_EQ(UnscrambleReadTextByte(ScrambleReadTextByte(static_cast<uint8_t>(p))), p);
}

// A partial last record, a name field without its NUL and an empty name are not taken; entries
// already in the map stay unless a record names them; names too long for the field are not written.
TEST(ReadTextRecordsTest, BadRecordsAndLongNames) {
  std::string noNul = Record({}, {kStoredFive});
  for (size_t i = 0; i < kReadTextNameSize; ++i) noNul[i] = static_cast<char>(kStoredA);
  const std::string bytes = Record({kStoredA}, {kStoredFive}) + noNul + Record({}, {kStoredFive}) +
                            Record({kStoredB}, {kStoredFive}).substr(0, 35);
  ReadTextMap map = {{"A", 9}, {"Z", 3}};
  EXPECT_EQ(DecodeReadText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), map), 1u);
  EXPECT_EQ(map, (ReadTextMap{{"A", 5}, {"Z", 3}}));
  EXPECT_EQ(EncodeReadText({{std::string(31, 'x'), 1}, {std::string(32, 'y'), 2}}).size(), kReadTextRecordSize);
}

// text.dat in the current folder: marks only raise, a failed write keeps the old file whole and
// is logged, a missing file is logged and leaves the map as it was.
TEST(ReadTextTest, MarksSavesAndLoads) {
  TempDir dir;
  const std::string saved = platform::GetCurrentFolder();
  platform::SetCurrentFolder(platform::FromHostPath(dir.path().string()));
  g_LogQueue = CLogQueue{};
  CReadText text;
  EXPECT_FALSE(text.Load());
  EXPECT_EQ(g_LogQueue.Lines().size(), 1u);
  text.Mark("SCP\\a.scp", 10);
  text.Mark("SCP\\a.scp", 4);
  EXPECT_TRUE(text.IsRead("SCP\\a.scp", 9));
  EXPECT_FALSE(text.IsRead("SCP\\a.scp", 10));
  EXPECT_FALSE(text.IsRead("SCP\\b.scp", 0));  // entered with 0
  ASSERT_TRUE(text.Save());
  const std::string before = ReadFileBytes(dir.path() / "text.dat");
  EXPECT_EQ(before.size(), 2 * kReadTextRecordSize);

  text.Mark("SCP\\c.scp", 1);
  platform::FailNextWritesForTest(1);
  EXPECT_FALSE(text.Save());
  EXPECT_EQ(ReadFileBytes(dir.path() / "text.dat"), before);
  EXPECT_EQ(g_LogQueue.Lines().size(), 2u);

  CReadText again;
  EXPECT_TRUE(again.Load());
  EXPECT_EQ(again.Map(), (ReadTextMap{{"SCP\\a.scp", 10}, {"SCP\\b.scp", 0}}));
  g_LogQueue = CLogQueue{};
  platform::SetCurrentFolder(saved);
}

}  // namespace
