/*
 * Tests how the installer's text lists are read, understood and written. SplitIntoLines and
 * LoadLines fill the global g_LineList from memory, a package entry or a loose file; Split and
 * ParseConfigLine then take a line apart, the latter storing its value in globals such as TITLE
 * and EXE_NAME. CLineQueue goes the other way and appends collected lines to a file. A failed load
 * or a refused line leaves the earlier values in place, which the tests check against the
 * fixture's starting values.
 */
#include <gtest/gtest.h>

#include "SetupFixture.h"
#include "setup/ConfigLine.h"
#include "setup/LineList.h"
#include "setup/LineQueue.h"

namespace {

using ListTest = SetupFixture;

TEST_F(ListTest, LinesEndAtCrLfOnlyAndTheRestIsNoLine) {
  // Four pieces but three lines: the empty one counts, a lone CR or LF stays inside its line, and
  // "last" is dropped because no CR LF follows it.
  SplitIntoLines(std::string("a\tb\r\n\r\nx\ry\nz\r\nlast"));
  ASSERT_EQ(g_LineList.count, 3);
  EXPECT_EQ(g_LineList.lines[0], "a\tb");
  EXPECT_EQ(g_LineList.lines[1], "");
  EXPECT_EQ(g_LineList.lines[2], "x\ry\nz");
  EXPECT_EQ(g_LineList.index, 0);
  SplitIntoLines("no line end");
  EXPECT_EQ(g_LineList.count, 0);
}

TEST_F(ListTest, ALineLongerThan2047BytesIsMarkedAndRefused) {
  SplitIntoLines(std::string(3000, 'x') + "\r\n" + std::string(2047, 'y') + "\r\nnext\r\n");
  ASSERT_EQ(g_LineList.count, 3);
  // A line that is too long is kept at 2048 bytes, one more than a whole line can have, and that
  // extra byte is what marks it as cut. Splitting still goes on at its real end, so "next" comes
  // out whole.
  EXPECT_EQ(g_LineList.lines[0].size(), 2048u);
  EXPECT_TRUE(IsCutLine(g_LineList.lines[0]));
  EXPECT_FALSE(IsCutLine(g_LineList.lines[1]));
  EXPECT_EQ(g_LineList.lines[2], "next");
  // A cut EXE_NAME would name another file: refused like an unknown command.
  SplitIntoLines("EXE_NAME\t" + std::string(2100, 'g') + "\r\n");
  EXPECT_FALSE(ParseConfigLine(g_LineList.lines[0]));
  EXPECT_EQ(EXE_NAME, "game");
}

TEST_F(ListTest, LoadsFromThePackageOrALooseFileAndKeepsTheOldListOnFailure) {
  WriteFileBytes(Src("data.pkd"), BuildPackage({{"system", "TITLE\tX\r\n"}, {"empty", ""}}));
  ASSERT_TRUE(g_SetupPack.Open("data.pkd"));
  // The entry is stored as "system", so names in a package are matched without regard to case.
  ASSERT_TRUE(LoadLines("SYSTEM", true));
  ASSERT_EQ(g_LineList.count, 1);
  // Moved off 0 so that a failed load which reset the position would be noticed.
  g_LineList.index = 1;
  EXPECT_EQ(g_SetupPack.GetSize("missing"), 0);
  EXPECT_FALSE(LoadLines("missing", true));
  // An entry of size 0 fails just like a missing one and does not give an empty list.
  EXPECT_FALSE(LoadLines("empty", true));
  EXPECT_FALSE(LoadLines(Win(Src("nothing.dir")), false));
  EXPECT_EQ(g_LineList.count, 1);
  EXPECT_EQ(g_LineList.index, 1);
  WriteFileBytes(Src("Uninstall.dir"), "DELETE\ta\r\nRMDIR\tb\r\n");
  ASSERT_TRUE(LoadLines(Win(Src("Uninstall.dir")), false));
  EXPECT_EQ(g_LineList.count, 2);
  EXPECT_EQ(g_LineList.index, 0);
}

TEST_F(ListTest, AnEntryThatCannotBeReadIsNotParsed) {
  const std::string package = BuildPackage({{"system", "TITLE\tX\r\n"}, {"install.dir", "INIT\r\nCOPY\tgame\r\n"}});
  WriteFileBytes(Src("data.pkd"), package);
  ASSERT_TRUE(g_SetupPack.Open("data.pkd"));
  ASSERT_TRUE(LoadLines("system", true));
  // Shortened after Open has succeeded, so the failure arises when the entry is read, not when the
  // package is opened.
  WriteFileBytes(Src("data.pkd"), package.substr(0, package.size() - 1));  // the last entry ends short
  EXPECT_FALSE(LoadLines("install.dir", true));
  ASSERT_EQ(g_LineList.count, 1);
  EXPECT_EQ(g_LineList.lines[0], "TITLE\tX");
}

TEST_F(ListTest, SplitAtTheFirstTab) {
  SplitLine s = Split("COPY\ta\tb");
  EXPECT_EQ(s.command, "COPY");
  EXPECT_EQ(s.argument, "a\tb");
  s = Split("INIT");
  EXPECT_EQ(s.command, "INIT");
  // Without a tab the argument is the whole line, not an empty string.
  EXPECT_EQ(s.argument, "INIT");
}

TEST_F(ListTest, ConfigurationLines) {
  EXPECT_TRUE(ParseConfigLine("TITLE\tMy Game"));
  EXPECT_STREQ(TITLE, "My Game");
  // The suffix follows TITLE, with a backslash in front so that it can be joined to a base folder.
  EXPECT_EQ(g_TitleSuffix, "\\My Game");
  // Leading digits are taken and the rest ignored, so "12abc" gives 12; a value with no digits
  // gives 0 and is still accepted.
  EXPECT_TRUE(ParseConfigLine("INSTALL_NO\t12abc"));
  EXPECT_EQ(INSTALL_NO, 12);
  EXPECT_TRUE(ParseConfigLine("INSTALL_NO\tx"));
  EXPECT_EQ(INSTALL_NO, 0);
  EXPECT_TRUE(ParseConfigLine("EXE_NAME\tgame.exe"));
  EXPECT_EQ(EXE_NAME, "game.exe");
  EXPECT_TRUE(ParseConfigLine(""));
  EXPECT_FALSE(ParseConfigLine("title\tlower case"));
  EXPECT_FALSE(ParseConfigLine("VERSION\t2"));
}

TEST_F(ListTest, ALongTitleIsCutAtACharacterBoundary) {
  // 126 single bytes then a double-byte character: the character does not fit in 127 bytes.
  std::string title = std::string(126, 'a') + "\x83\x5C" + "tail";
  EXPECT_TRUE(ParseConfigLine("TITLE\t" + title));
  // The double-byte character would need bytes 127 and 128. It is dropped whole, together with the
  // tail, since half of it would leave a stray lead byte.
  EXPECT_EQ(std::string(TITLE), std::string(126, 'a'));
  EXPECT_TRUE(ParseConfigLine("TITLE\t" + std::string(200, 'b')));
  EXPECT_EQ(std::string(TITLE), std::string(127, 'b'));
}

TEST_F(ListTest, TitleAndExeNameMustBePlainNames) {
  // Both values become parts of paths, so anything that could leave the folder or is no Windows
  // file name is refused; even "a..b" fails, though it has no separator.
  const char* refused[] = {"",     "..",      ".",   "..\\Demo", "a\\b",  "\\Demo", "C:",  "a/b",
                           "a:b",  "a*",      "a?",  "a|b",      "a<b>",  "\"a\"",  "a\tb", "a\x1F",
                           "\x83", "a..b"};
  for (const char* value : refused) {
    SCOPED_TRACE(testing::PrintToString(std::string(value)));
    EXPECT_FALSE(ParseConfigLine(std::string("TITLE\t") + value));
    EXPECT_FALSE(ParseConfigLine(std::string("EXE_NAME\t") + value));
    EXPECT_STREQ(TITLE, "Demo");
    EXPECT_EQ(g_TitleSuffix, "\\Demo");
    EXPECT_EQ(EXE_NAME, "game");
  }
  // ソフト (83 5C 83 74 83 67): a trail byte 0x5C inside a name is no separator.
  EXPECT_TRUE(ParseConfigLine("TITLE\t\x83\x5C\x83\x74\x83\x67"));
  EXPECT_STREQ(TITLE, "\x83\x5C\x83\x74\x83\x67");
  // 95 5C is another character whose second byte equals a backslash, here for the program name.
  EXPECT_TRUE(ParseConfigLine("EXE_NAME\t\x95\x5C.exe"));
  EXPECT_EQ(EXE_NAME, "\x95\x5C.exe");
}

TEST_F(ListTest, TheQueueAppendsWithCrLfInOrderOrReversed) {
  const std::string file = Win(Src("list.dir"));
  CLineQueue queue;
  // Writing an empty queue succeeds without creating a file.
  EXPECT_TRUE(queue.WriteAll(file));
  EXPECT_FALSE(std::filesystem::exists(Src("list.dir")));
  queue.Add("RMDIR\tdata");
  queue.Add("DELETE\tdata\\a.pkd");
  queue.Add("DELETE\tsetup.exe");
  EXPECT_TRUE(queue.WriteAllReversed(file));
  // A successful write empties the queue, so the second write adds just "one" and "two" behind the
  // three lines already in the file.
  EXPECT_EQ(queue.Size(), 0u);
  queue.Add("one");
  queue.Add("two");
  queue.WriteAll(file);
  EXPECT_EQ(ReadFileBytes(Src("list.dir")),
            "DELETE\tsetup.exe\r\nDELETE\tdata\\a.pkd\r\nRMDIR\tdata\r\none\r\ntwo\r\n");
}

TEST_F(ListTest, AQueueWhoseFileDoesNotOpenKeepsItsLines) {
  CLineQueue queue;
  queue.Add("x");
  EXPECT_FALSE(queue.WriteAll(Win(dir_.path() / "no/such/folder/list.dir")));
  EXPECT_FALSE(queue.WriteAllReversed(Win(dir_.path() / "no/such/folder/list.dir")));
  // Neither failed write loses the line, so the same queue can be written again to another place.
  EXPECT_EQ(queue.Size(), 1u);
}

}  // namespace
