/*
 * Checks how log messages are formatted, queued in g_LogQueue and appended to a file. Log and
 * LogAt put a source and line number before the message and add it to the queue; FlushToFile
 * writes the queue out and empties it. The queue is global, so the fixture drains it before each
 * test, and the tests can then count lines from index 0.
 */
#include "framework/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sys/Path.h"
#include "support/TempDir.h"

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    while (!g_LogQueue.Lines().empty()) g_LogQueue.FlushToFile("velune-logtest-drain.log");
    std::filesystem::remove(Beside("velune-logtest-drain.log"));
  }
  // FlushToFile takes names relative to the program folder; this gives the host path of the same
  // file.
  static std::filesystem::path Beside(const std::string& name) {
    return std::filesystem::path(platform::ToHostPath(platform::GetProgramFolder())) / name;
  }
};

TEST_F(LogTest, FormatsSourceLineAndMessage) {
  Log(2, "oops");
  LogAt(0, "script error", "SCP\\a.scp", 12);
  LogAt(1, "two\nlines", "CADV::Update", 0);
  LogAt(1, "\nleading", "s", 1);
  const auto& lines = g_LogQueue.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "[ : 0] oops\n");
  EXPECT_EQ(lines[1], "[SCP\\a.scp : 12] script error\n");
  EXPECT_EQ(lines[2], "[CADV::Update : 0] two\nlines");  // already holds a line feed after its first byte
  // The prefix moves the message's leading line feed past the first byte, so none is added at the
  // end.
  EXPECT_EQ(lines[3], "[s : 1] \nleading");
}

TEST_F(LogTest, AddLineLooksForALineFeedAfterTheFirstByte) {
  g_LogQueue.AddLine("\nx");
  g_LogQueue.AddLine("\n");
  // Here the only line feed is the first byte, which doesn't count as an ending, so another is
  // appended.
  EXPECT_EQ(g_LogQueue.Lines()[0], "\nx\n");
  EXPECT_EQ(g_LogQueue.Lines()[1], "\n\n");
}

TEST_F(LogTest, OverlongLineIsCutAtACharacterBoundaryAndTheCutLogged) {
  std::string message = "a";
  for (int i = 0; i < 600; ++i) message += "\x82\xa0";
  Log(0, message);  // "[ : 0] " is 7 bytes: 7 + 1201 > 1023
  const auto& lines = g_LogQueue.Lines();
  ASSERT_EQ(lines.size(), 2u);
  // 7 + "a" = 8, then whole two-byte characters up to 1022 bytes, then the line feed.
  EXPECT_EQ(lines[0].size(), 1022u + 1u);
  EXPECT_EQ(lines[0].back(), '\n');
  EXPECT_NE(lines[1].find("cut"), std::string::npos);
}

TEST_F(LogTest, FlushAppendsWithCrLfAndAnEmptyLine) {
  const std::string name = "velune-logtest-flush.log";
  // Flushing appends, so a file left by an earlier run would spoil the comparison.
  std::filesystem::remove(Beside(name));
  Log(0, "one");
  ASSERT_TRUE(g_LogQueue.FlushToFile(name));
  EXPECT_TRUE(g_LogQueue.Lines().empty());
  Log(0, "two");
  ASSERT_TRUE(g_LogQueue.FlushToFile(name));
  // Each flush turns line feeds into CR LF and closes with an empty line, so two flushes show as
  // two blocks.
  EXPECT_EQ(ReadFileBytes(Beside(name)), "[ : 0] one\r\n\r\n[ : 0] two\r\n\r\n");
  std::filesystem::remove(Beside(name));
}

TEST_F(LogTest, UnopenableFileKeepsTheLines) {
  Log(0, "kept");
  // The folder doesn't exist, so opening fails, and the line stays queued for a later flush.
  EXPECT_FALSE(g_LogQueue.FlushToFile("no-such-folder\\x.log"));
  EXPECT_EQ(g_LogQueue.Lines().size(), 1u);
}

TEST_F(LogTest, FileNameFromTheLocalDate) {
  EXPECT_EQ(MakeLogFileName({2026, 12, 19, 0, 0, 0}), "zorbit_20261219.log");
  // Month and day are padded to two digits, and the time of day plays no part.
  EXPECT_EQ(MakeLogFileName({2031, 1, 5, 23, 59, 59}), "zorbit_20310105.log");
}

}  // namespace
