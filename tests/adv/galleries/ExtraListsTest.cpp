/*
 * Checks the lists beside the CG one: the two numbers of the memories list, the tracks of the
 * music list, and the fixed movie rows. Numbers and lines that do not fit are cut or dropped with
 * a log message, so most checks pair a resulting value with the text that explains it. The
 * memories cases each build their own package and config, while the other tests share the
 * fixture's config and unlock data.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "adv/galleries/GalleryConfigFixture.h"

namespace {

// One memories list with the numbers expected after the cuts. The tab count is 0 when one page
// holds everything, as with 12 memories at 12 a page, and is never above 2.
struct MemoriesCase {
  std::vector<std::string> lines;
  int total;
  int perPage;
  int tabs;
  std::string logged;  // a part of a level-2 line, or empty for none
};

TEST_F(GalleryConfigTest, MemoriesNumbersHeldToTheThumbnailsCellsAndTabs) {
  // The cuts work on each number alone: "30,12" keeps its 12 and lowers 30 to 19. A number too
  // large for 32 bits stops at 2147483647 before it is cut to 19, and a negative total becomes 0
  // without a message.
  const std::vector<MemoriesCase> cases = {
      {{"19,11"}, 19, 11, 2, ""},
      {{"10,5"}, 10, 5, 2, ""},  // a third, empty, page would need a third tab
      {{"8,12"}, 8, 12, 0, ""},
      {{"12,12"}, 12, 12, 0, ""},
      {{"4,2", "6,3"}, 6, 3, 2, ""},  // the last line wins
      {{"30,12"}, 19, 12, 2, "30 memories cut to the 19 thumbnails"},
      {{"19,5"}, 19, 5, 2, "19 memories at 5 a page need more than the 2 page tabs"},
      {{"5,0"}, 5, 0, 0, "0 memories a page shows none"},
      {{"5,-3"}, 5, 0, 0, "-3 memories a page shows none"},
      {{"3,20"}, 3, 12, 0, "20 memories a page cut to the 12 cells"},
      {{"-4,3"}, 0, 3, 0, ""},
      {{"7"}, 0, 0, 0, "line 1: not two numbers"},
      {{"99999999999,3"}, 19, 3, 2, "2147483647 memories cut"},
  };
  for (const MemoriesCase& c : cases) {
    // Messages of an earlier case would satisfy or break the log checks below, so each case starts
    // with an empty queue.
    g_LogQueue = CLogQueue{};
    int32_t total = 30;
    CGalleryConfig lists{total};
    WriteFileBytes(dir_.path() / "system.pkd", BuildPackage({{"CONFIG\\OMOIDEMODE.TXT", ListText(c.lines)}}));
    ASSERT_TRUE(g_SystemPack.Open("system.pkd"));
    lists.LoadExtraModeConfig("");
    SCOPED_TRACE(c.lines.back());
    EXPECT_EQ(lists.MemoriesTotal(), c.total);
    EXPECT_EQ(lists.MemoriesPerPage(), c.perPage);
    EXPECT_EQ(lists.MemoryTabCount(), c.tabs);
    // The summary reports the numbers after the cuts, so "30,12" is logged as 19 and 12.
    EXPECT_TRUE(Logged("思いでモード 全サムネイル枚数 " + std::to_string(c.total) + "枚/1ページの表示サムネイル数 " +
                       std::to_string(c.perPage) + "枚"));
    // Numbers that need no message must leave the list's file name out of the log. The other two
    // lists are missing here too, but their messages name other files.
    if (!c.logged.empty()) EXPECT_TRUE(LoggedContaining(c.logged));
    else EXPECT_FALSE(LoggedContaining("OMOIDEMODE.TXT"));
  }
}

// Memory numbers start at 1 and the flags at 0, so number 20 reads flag 19. The numbers 0 and 31
// give false.
TEST_F(GalleryConfigTest, MemoryFlagsFromOne) {
  unlock.memoryUnlocked[0] = 1;
  unlock.memoryUnlocked[19] = 1;
  EXPECT_TRUE(CGalleryConfig::IsMemoryUnlocked(1, unlock));
  EXPECT_FALSE(CGalleryConfig::IsMemoryUnlocked(2, unlock));
  EXPECT_TRUE(CGalleryConfig::IsMemoryUnlocked(20, unlock));
  EXPECT_FALSE(CGalleryConfig::IsMemoryUnlocked(0, unlock));
  EXPECT_FALSE(CGalleryConfig::IsMemoryUnlocked(31, unlock));
}

TEST_F(GalleryConfigTest, MusicListKeepsTwentyTracksAndNamesTheMissingFiles) {
  std::filesystem::create_directories(dir_.path() / "SOUND" / "BGM");
  WriteFileBytes(dir_.path() / "SOUND" / "BGM" / "t01.ogg", "x");
  std::vector<std::string> lines = {Sjis("朝の道") + ",t01.ogg", "Gone,gone.ogg", "NoFile", "Empty,"};
  for (int i = 2; i <= 21; ++i) lines.push_back("T" + std::to_string(i) + ",t01.ogg");
  Load({{"CONFIG\\SOUNDMODE.TXT", ListText(lines)}});
  const auto& entries = config.SoundEntries();
  ASSERT_EQ(entries.size(), static_cast<size_t>(kSoundEntryLimit));
  EXPECT_EQ(entries[0].title, Sjis("朝の道"));
  EXPECT_EQ(entries[0].file, "t01.ogg");
  // A track whose file is missing keeps its place and counts among the 20; only lines without a
  // file are dropped.
  EXPECT_EQ(entries[1].title, "Gone");
  EXPECT_EQ(entries[1].file, "gone.ogg");
  EXPECT_EQ(entries[2].title, "T2");
  EXPECT_EQ(entries[19].title, "T19");
  EXPECT_TRUE(Logged("CONFIG\\SOUNDMODE.TXT line 2: SOUND\\BGM\\gone.ogg is missing; the track will not play"));
  EXPECT_TRUE(LoggedContaining("line 3: no file after the title"));
  EXPECT_TRUE(LoggedContaining("line 4: no file after the title"));
  EXPECT_TRUE(LoggedContaining("line 23: the list holds 20 tracks"));
  EXPECT_FALSE(LoggedContaining("t01.ogg is missing"));
  EXPECT_TRUE(Logged("サウンドモード 全BGM数 20曲"));
}

// The row is the number in the file name less one, so "f3add.mpg" is row 2. Unlike picture names,
// the match is exact: capitals or a missing extension find nothing. The package is empty, so the
// rows do not depend on a list.
TEST_F(GalleryConfigTest, ALoadedMovieOfTheListIsSeen) {
  Load({});
  const std::vector<std::pair<std::string, int>> cases = {
      {"f1add.mpg", 0}, {"f3add.mpg", 2}, {"f9add.mpg", 8}, {"f10add.mpg", -1}, {"F1ADD.MPG", -1}, {"f1add", -1}};
  for (const auto& [file, row] : cases) EXPECT_EQ(config.MarkMovieSeen(file, unlock), row) << file;
  for (int row = 0; row < kMovieCount; ++row)
    EXPECT_EQ(CGalleryConfig::IsMovieSeen(row, unlock), row == 0 || row == 2 || row == 8) << row;
  EXPECT_TRUE(Logged("f3add.mpg[2] のムービーをオープンしました。"));
  EXPECT_EQ(CGalleryConfig::MovieBaseName(0), "f1add");
  EXPECT_EQ(CGalleryConfig::MovieBaseName(8), "f9add");
  EXPECT_EQ(CGalleryConfig::MovieBaseName(9), "");
}

}  // namespace
