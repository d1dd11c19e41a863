/*
 * Builds the CG registry from picture lists and checks what can be found in it, how groups, tabs
 * and totals come out, and how seen flags reach "data.dat". The tests load through the fixture,
 * which writes a "system.pkd" in a fresh folder and reads it into config; the tab cases build a
 * config of their own. A picture has one flat index, counted across lines, and the lookups, the
 * seen flags and the file bytes all use it. The loaded total lands in the integer that the config
 * was constructed with, here cgTotal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/galleries/GalleryConfigFixture.h"

namespace {

// ア is 83 41 and ッ 83 62: second bytes on the codes of "A" and "b".
const std::string kA = Sjis("ア");
const std::string kSmallTsu = Sjis("ッ");
// The second byte, 5C, is the code of a backslash, so a bytewise reading could take half of this
// character for a path separator.
const std::string kOmote = Sjis("表");  // 95 5C

TEST_F(GalleryConfigTest, RegistryFromTheListByLineAndPlace) {
  LoadCgList({"a,b,c", "d,e"});
  const std::vector<std::pair<std::string, std::pair<int, int>>> expected = {
      {"a", {0, 0}}, {"b", {0, 1}}, {"c", {0, 2}}, {"d", {1, 0}}, {"e", {1, 1}}};
  ASSERT_EQ(config.CGList().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(config.CGList()[i].name, expected[i].first);
    EXPECT_EQ(config.CGList()[i].group, expected[i].second.first);
    EXPECT_EQ(config.CGList()[i].indexInGroup, expected[i].second.second);
    EXPECT_EQ(config.FindCG(expected[i].first), static_cast<int>(i));
  }
  EXPECT_EQ(config.GroupHeads(), (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(config.GroupSize(0), 3);
  EXPECT_EQ(config.GroupSize(1), 2);
  // Asking for a group past the last one gives 0.
  EXPECT_EQ(config.GroupSize(2), 0);
  EXPECT_EQ(cgTotal, 5);
  EXPECT_EQ(config.GroupCount(), 2);
  // The second number counts groups, since one thumbnail stands for a whole group: 5 pictures, 2
  // thumbnails.
  EXPECT_TRUE(Logged("CGモード 全CG数 5枚/サムネイル枚数 2枚"));
}

TEST_F(GalleryConfigTest, LookupIgnoresLetterCaseOnlyOutsideTwoByteCharacters) {
  // "Black" still takes index 0 although no lookup returns it, which is why "ev01" is 1 and the
  // last name 5.
  LoadCgList({"Black,ev01," + kA + "," + kSmallTsu, kA + "x," + kOmote + "Z"});
  struct Case {
    std::string name;
    int index;
  };
  // The literals below that start with 83 are split because a hex escape takes in every hex digit
  // after it, so an "a" or "B" written directly behind would join the number. A fold of single
  // bytes would turn 83 41 into 83 61 and wrongly match the first of them.
  const std::vector<Case> cases = {
      {"BLACK", -1}, {"black", -1}, {"bLaCk", -1},  // the black screen even when listed
      {"EV01", 1},   {"Ev01", 1},   {"ev02", -1},   {"ev0", -1}, {"", -1},
      {kA, 2},       {kSmallTsu, 3},                          // 83 41 and 83 62 stay apart
      {"\x83" "a", -1}, {"\x83" "B", -1},                     // a folded second byte finds nothing
      {kA + "X", 4}, {kOmote + "z", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(config.FindCG(c.name), c.index) << platform::SjisToUtf8(c.name);
}

// Load also expects LoadExtraModeConfig to return true, so missing lists are logged but do not
// fail the reading. The 30 is the fixture's starting value, left untouched.
TEST_F(GalleryConfigTest, AMissingListLeavesTheRegistryEmptyAndTheTotalAt30) {
  Load({});
  EXPECT_TRUE(Logged("コンフィグファイル CONFIG\\CGMODE.TXT の読み込みに失敗しました"));
  EXPECT_TRUE(Logged("コンフィグファイル CONFIG\\OMOIDEMODE.TXT の読み込みに失敗しました"));
  EXPECT_TRUE(Logged("コンフィグファイル CONFIG\\SOUNDMODE.TXT の読み込みに失敗しました"));
  EXPECT_EQ(cgTotal, 30);
  EXPECT_EQ(config.GroupCount(), 0);
  EXPECT_EQ(config.CgTabCount(), 0);
  EXPECT_EQ(config.FindCG("a"), -1);
  EXPECT_EQ(config.MarkBackgroundSeen("a.png", unlock), -1);
  EXPECT_EQ(config.MemoriesTotal(), 0);
  EXPECT_EQ(config.MemoryTabCount(), 0);
  EXPECT_TRUE(config.SoundEntries().empty());
}

// One tab a page of ten groups: 11 to 18 groups fill two pages, 21 to 28 three.
TEST_F(GalleryConfigTest, OneTabForEachPageOfTenGroups) {
  const std::vector<std::pair<int, int>> cases = {{1, 1},  {8, 1},  {9, 1},  {10, 1}, {11, 2}, {18, 2},
                                                  {19, 2}, {20, 2}, {21, 3}, {28, 3}, {30, 3}};
  for (const auto& [groups, tabs] : cases) {
    std::vector<std::string> lines;
    for (int g = 0; g < groups; ++g) lines.push_back("g" + std::to_string(g));
    int32_t total = 30;
    // A new config and total for each case keep groups of the case before out of the counts.
    CGalleryConfig lists{total};
    WriteFileBytes(dir_.path() / "system.pkd", BuildPackage({{"CONFIG\\CGMODE.TXT", ListText(lines)}}));
    ASSERT_TRUE(g_SystemPack.Open("system.pkd"));
    lists.LoadExtraModeConfig("");
    EXPECT_EQ(lists.GroupCount(), groups);
    EXPECT_EQ(lists.CgTabCount(), tabs) << groups << " groups";
  }
}

// The first line takes indices 0 to 39 and the second 40 to 59, so "q19" is the last picture kept
// and group 1 ends with 20 of its 40 names.
TEST_F(GalleryConfigTest, NamesAndLinesPastTheTablesAreLeftOutAndLogged) {
  std::vector<std::string> lines;
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += (i ? "," : "") + std::string("p") + std::to_string(i);
  lines.push_back(forty);
  std::string second;
  for (int i = 0; i < 40; ++i) second += (i ? "," : "") + std::string("q") + std::to_string(i);
  lines.push_back(second);
  lines.push_back("r0,r1");  // after the registry is full: no group
  LoadCgList(lines);
  EXPECT_EQ(cgTotal, kCgNameLimit);
  EXPECT_EQ(config.GroupCount(), 2);
  EXPECT_EQ(config.GroupSize(1), 20);
  EXPECT_EQ(config.FindCG("q19"), 59);
  EXPECT_EQ(config.FindCG("q20"), -1);
  EXPECT_EQ(config.FindCG("r0"), -1);
  EXPECT_TRUE(LoggedContaining("the registry holds 60 pictures"));

  lines.clear();
  for (int g = 0; g < 32; ++g) lines.push_back("g" + std::to_string(g));
  LoadCgList(lines);
  EXPECT_EQ(config.GroupCount(), kCgGroupLimit);
  EXPECT_EQ(cgTotal, 30);
  EXPECT_EQ(config.FindCG("g29"), 29);
  EXPECT_EQ(config.FindCG("g30"), -1);
  EXPECT_TRUE(LoggedContaining("line 31: the gallery holds 30 groups"));
}

// Lines without a name open no group, and the gap in "a,,b" uses up no index. The long line is cut
// to 4095 characters, and the 905 left over do not turn into another group, so "c" is index 3 in
// the third group.
TEST_F(GalleryConfigTest, EmptyAndLongLines) {
  const std::string longName(5000, 'n');
  LoadCgList({"", "   ", ",,", "a,,b", longName, "c"});
  ASSERT_EQ(config.GroupCount(), 3);
  EXPECT_EQ(config.GroupHeads()[0], "a");
  EXPECT_EQ(config.GroupSize(0), 2);
  EXPECT_EQ(config.FindCG("b"), 1);
  EXPECT_EQ(config.CGList()[2].name, std::string(4095, 'n'));
  EXPECT_EQ(config.FindCG("c"), 3);
  EXPECT_EQ(config.FindCG(""), -1);
  EXPECT_TRUE(LoggedContaining("an empty picture name is left out"));
}

TEST_F(GalleryConfigTest, ABackgroundShownUnlocksItsPictureInDataDat) {
  LoadCgList({"ev01,ev02", "ev03"});
  EXPECT_EQ(config.MarkBackgroundSeen("BG01.png", unlock), -1);
  // A background that is not in the list must not create the file.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "data.dat"));
  EXPECT_EQ(config.MarkBackgroundSeen("black.png", unlock), -1);
  EXPECT_EQ(config.MarkBackgroundSeen("EV02.PNG", unlock), 1);
  EXPECT_TRUE(config.IsCGSeen(1, unlock));
  // The picture flags stand at the start of the file, one byte for each index, so picture 1 sets
  // byte 1 and the rest stay zero.
  std::string expected(kUnlockDataSize, '\0');
  expected[1] = 1;
  EXPECT_EQ(ReadFileBytes(dir_.path() / "data.dat"), expected);
  EXPECT_EQ(config.MarkBackgroundSeen("ev03.x.png", unlock), 2);  // the name ends at the first "."
  expected[2] = 1;
  EXPECT_EQ(ReadFileBytes(dir_.path() / "data.dat"), expected);
}

// Flags go by flat index: group 0 covers 0 to 2, group 1 covers 3 and 4. Group 0 stays locked with
// two pictures seen because its first, "a", is not, yet its count is 2. Group 3 does not exist and
// reads as locked.
TEST_F(GalleryConfigTest, AGroupOpensWithItsFirstPictureAndCountsEverySeenOne) {
  LoadCgList({"a,b,c", "d,e", "f"});
  unlock.pictureSeen[1] = unlock.pictureSeen[2] = 1;  // b, c
  unlock.pictureSeen[3] = 1;                            // d
  EXPECT_FALSE(config.IsGroupUnlocked(0, unlock));
  EXPECT_TRUE(config.IsGroupUnlocked(1, unlock));
  EXPECT_FALSE(config.IsGroupUnlocked(2, unlock));
  EXPECT_FALSE(config.IsGroupUnlocked(3, unlock));
  const auto seen = config.SeenCounts(unlock);
  EXPECT_EQ(seen[0], 2);
  EXPECT_EQ(seen[1], 1);
  EXPECT_EQ(seen[2], 0);
}

}  // namespace
