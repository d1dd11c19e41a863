/*
 * Checks how Windows-style links, special folders and the folder chooser are carried over to a
 * Linux desktop. A path ending in .lnk is saved and deleted as a .desktop file, whose text is
 * compared with what the target calls for: a program is run, a text file is opened by its URL. The
 * special folders and the chooser answer from environment variables, which EnvTest changes for one
 * test and then puts back.
 */
#include "platform/sys/ShellLink.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/sys/Path.h"
#include "platform/sys/SpecialFolder.h"
#include "platform/window/FolderChooser.h"
#include "support/TempDir.h"

namespace {

TEST(ShellLinkTest, AProgramLinkRunsItInItsFolder) {
  TempDir dir;
  const std::string folder = platform::FromHostPath(dir.path().string());
  platform::ShellLink link;
  link.target = folder + "\\My Game\\velune";
  link.workingFolder = folder + "\\My Game";
  ASSERT_TRUE(platform::SaveShellLink(folder + "\\Demo.lnk", link));
  EXPECT_FALSE(std::filesystem::exists(dir / "Demo.lnk"));
  const std::string host = dir.path().string();
  // The name comes from the link's file name without its extension. Exec is quoted because a space
  // would otherwise split the program's path, while Path takes the rest of its line as it is.
  EXPECT_EQ(ReadFileBytes(dir / "Demo.desktop"),
            "[Desktop Entry]\nVersion=1.0\nName=Demo\nType=Application\nExec=\"" + host +
                "/My Game/velune\"\nPath=" + host + "/My Game\nTerminal=false\n");
  struct stat st;
  ASSERT_EQ(stat((dir / "Demo.desktop").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_TRUE(platform::DeleteShellLink(folder + "\\Demo.lnk"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Demo.desktop"));
  // The first delete already removed the file, so a second one reports false.
  EXPECT_FALSE(platform::DeleteShellLink(folder + "\\Demo.lnk"));
}

TEST(ShellLinkTest, ALinkToATextFileOpensItAndNamesAreUtf8) {
  TempDir dir;
  const std::string folder = platform::FromHostPath(dir.path().string());
  // "はじめにお読みください"
  const std::string readme = "\x82\xCD\x82\xB6\x82\xDF\x82\xC9\x82\xA8\x93\xC7\x82\xDD\x82\xAD\x82\xBE\x82\xB3\x82\xA2";
  platform::ShellLink link;
  link.target = folder + "\\" + readme + ".txt";
  link.workingFolder = folder;
  ASSERT_TRUE(platform::SaveShellLink(folder + "\\" + readme + ".lnk", link));
  // The same name as readme, in UTF-8: paths go in as Shift-JIS, while the file name and the Name
  // line come out in UTF-8.
  const std::string name = "\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\xAB\xE3\x81\x8A\xE8\xAA\xAD\xE3\x81\xBF\xE3\x81\x8F\xE3\x81\xA0\xE3\x81\x95\xE3\x81\x84";
  const std::string text = ReadFileBytes(dir / (name + ".desktop"));
  EXPECT_NE(text.find("Name=" + name + "\n"), std::string::npos);
  EXPECT_NE(text.find("Type=Link\nURL=file://"), std::string::npos);
  // The URL carries the UTF-8 bytes percent-encoded; these are the first three bytes of name.
  EXPECT_NE(text.find("%E3%81%AF"), std::string::npos);
  EXPECT_EQ(text.find("Exec="), std::string::npos);
}

TEST(ShellLinkTest, ExecQuotesWhatTheShellWouldTake) {
  TempDir dir;
  const std::string folder = platform::FromHostPath(dir.path().string());
  platform::ShellLink link;
  // In the file this name has to read a\\$b%%c\\"d, and the literal compared below doubles each of
  // those backslashes once more.
  link.target = folder + "\\a$b%c\"d";
  ASSERT_TRUE(platform::SaveShellLink(folder + "\\x.lnk", link));
  const std::string text = ReadFileBytes(dir / "x.desktop");
  // $ and " escaped by a backslash (doubled by the value escapes), % doubled.
  EXPECT_NE(text.find("Exec=\"" + dir.path().string() + "/a\\\\$b%%c\\\\\"d\"\n"), std::string::npos);
}

class EnvTest : public ::testing::Test {
 protected:
  void Set(const char* name, const std::string& value) {
    // The old value is copied before setenv runs, since the pointer from getenv may not outlive
    // the change. An empty optional records that the variable was not set, which differs from set
    // to nothing.
    saved_.emplace_back(name, std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }
  void Unset(const char* name) {
    saved_.emplace_back(name, std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    unsetenv(name);
  }
  void TearDown() override {
    // Newest first, because one variable can be saved twice. XDG_DATA_HOME is saved with its
    // original value by Unset and as unset by the later Set; going backwards, the original is
    // written last and stays.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1); else unsetenv(it->first.c_str());
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(EnvTest, SpecialFoldersFollowTheXdgVariablesAndExist) {
  TempDir dir;
  auto win = [&](const std::string& below) { return platform::FromHostPath(dir / below); };
  // Asking for a folder creates it, so HOME must point into the temporary folder. "u" does not
  // exist yet, which makes the directory checks below cover the whole chain of parents.
  Set("HOME", dir / "u");
  Unset("XDG_DATA_HOME");
  Unset("XDG_DESKTOP_DIR");
  Unset("VELUNE_PROGRAM_FILES");
  EXPECT_EQ(platform::GetSpecialFolderPath(platform::SpecialFolder::Programs), win("u/.local/share/applications"));
  EXPECT_EQ(platform::GetSpecialFolderPath(platform::SpecialFolder::Desktop), win("u/Desktop"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "u/.local/share/applications"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "u/Desktop"));
  // Root gets the system-wide folder, any other user the data folder under HOME, so the expected
  // value depends on who runs the test.
  const std::string programFiles = geteuid() == 0 ? "\\opt" : win("u/.local/share");
  EXPECT_EQ(platform::GetSpecialFolderPath(platform::SpecialFolder::ProgramFiles), programFiles);
  // The trailing slash must not be doubled in the result: "data/" still gives data\applications.
  Set("XDG_DATA_HOME", dir / "data/");
  Set("XDG_DESKTOP_DIR", dir / "desk/top");
  Set("VELUNE_PROGRAM_FILES", dir / "pf");
  EXPECT_EQ(platform::GetSpecialFolderPath(platform::SpecialFolder::Programs), win("data/applications"));
  EXPECT_EQ(platform::GetSpecialFolderPath(platform::SpecialFolder::Desktop), win("desk/top"));
  EXPECT_EQ(platform::GetSpecialFolderPath(platform::SpecialFolder::ProgramFiles), win("pf"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data/applications"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "desk/top"));
  EXPECT_FALSE(std::filesystem::exists(dir / "pf"));  // only asked for, never made
}

TEST_F(EnvTest, TheFolderVariableAnswersWithoutAsking) {
  Set("VELUNE_FOLDER", "/srv/games/");
  EXPECT_EQ(platform::ChooseFolder("title"), std::optional<std::string>("\\srv\\games"));
  // The slash at the end of "/srv/games/" is dropped, but the root consists of nothing else and
  // has to stay "\\" rather than become empty.
  Set("VELUNE_FOLDER", "/");
  EXPECT_EQ(platform::ChooseFolder("title"), std::optional<std::string>("\\"));
}

}  // namespace
