/*
 * Runs the line commands of an installer and its uninstaller on real files in a temporary folder.
 * RunCopyLine creates folders and copies files below the base folder plus title, and queues an
 * undo line for them; the queue is written out in reverse, and RunUninstallLine carries out such
 * lines inside the recorded install folder. Both work on globals such as g_Screen, g_CopyMode and
 * g_InstallRecord, which the tests set before a line and read after it. A true result means that
 * the line was accepted, not that its work succeeded: failed copies and folders show up as message
 * boxes and a changed g_Screen.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "SetupFixture.h"
#include "setup/CopyLine.h"
#include "setup/LineList.h"
#include "setup/UninstallLine.h"

namespace {

class CopyLineTest : public SetupFixture {
 protected:
  void SetUp() override {
    SetupFixture::SetUp();
    // Failing lines switch to kScreenFolder, so starting from the copying screen makes such a
    // switch visible.
    g_Screen = kScreenCopying;
  }
  std::vector<std::string> Queued() {
    const std::string file = Win(dir_.path() / "queue.txt");
    // WriteAll appends to an existing file, so lines of an earlier call would otherwise be read
    // again.
    std::filesystem::remove(dir_.path() / "queue.txt");
    g_UninstallQueue.WriteAll(file);
    std::string text = ReadFileBytes(dir_.path() / "queue.txt");
    std::vector<std::string> lines;
    // Relies on CR LF after every line. For "DELETE\tg.txt\r\n" the end is found at 12 and the
    // next start is 14, which is the size and ends the loop; without a line end, find would return
    // npos and start would wrap round to 1.
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
};

TEST_F(CopyLineTest, InitMakesTheBaseAndTheInstallFolder) {
  EXPECT_EQ(Boxes([] { EXPECT_TRUE(RunCopyLine("INIT")); }), "");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "base/Demo"));
  EXPECT_EQ(g_UninstallQueue.Size(), 0u);
  EXPECT_EQ(g_Screen, kScreenCopying);
  // The folder exists by now and INIT has no use for an argument: neither makes the line fail.
  EXPECT_TRUE(RunCopyLine("INIT\tanything"));
}

TEST_F(CopyLineTest, InitThatCannotCreateShowsItsBoxAndReturnsToTheFolderScreen) {
  // A plain file in the place of the base folder makes creating anything below it impossible,
  // whatever the user's rights.
  WriteFileBytes(dir_.path() / "base", "a file where the base folder should be");
  std::string boxes = Boxes([] { EXPECT_TRUE(RunCopyLine("INIT")); });
  const std::string base = Win(dir_.path() / "base");
  EXPECT_NE(boxes.find("messagebox: SETUP[INIT]: " + base + "\\Demoを作成する所有権がありません。\n"), std::string::npos)
      << boxes;
  // The line still counts as accepted; the failure is told by the box and by the return to the
  // folder screen, and g_BoxUp must be down again once the box is closed.
  EXPECT_EQ(g_Screen, kScreenFolder);
  EXPECT_FALSE(g_BoxUp);
}

TEST_F(CopyLineTest, ABareDriveBaseIsNeverCreated) {
  g_BaseDir = "C:";
  RunCopyLine("INIT");
  // On this host "C:" is an ordinary relative name, so a careless create would leave a folder of
  // that name among the sources.
  EXPECT_FALSE(std::filesystem::exists(Src("C:")));
}

TEST_F(CopyLineTest, MkdirAndCopyQueueTheirUninstallLinesLastFirst) {
  WriteFileBytes(Src("data/a.pkd"), "A");
  WriteFileBytes(Src("setup.exe"), "S");
  RunCopyLine("INIT");
  EXPECT_EQ(Boxes([] {
              EXPECT_TRUE(RunCopyLine("MKDIR\tdata"));
              EXPECT_TRUE(RunCopyLine("COPY\tdata\\a.pkd"));
              EXPECT_TRUE(RunCopyLine("COPY\tsetup.exe"));
            }),
            "");
  EXPECT_EQ(ReadFileBytes(Installed("data/a.pkd")), "A");
  EXPECT_EQ(ReadFileBytes(Installed("setup.exe")), "S");
  EXPECT_EQ(g_CurrentFile, "setup.exe");
  // Reversing the order of installation puts the files ahead of the folder that holds them, so the
  // folder is empty when its RMDIR line comes.
  g_UninstallQueue.WriteAllReversed(Win(Installed("Uninstall.dir")));
  EXPECT_EQ(ReadFileBytes(Installed("Uninstall.dir")), "DELETE\tsetup.exe\r\nDELETE\tdata\\a.pkd\r\nRMDIR\tdata\r\n");
}

TEST_F(CopyLineTest, CopyModes) {
  // PROTECT compares the two install numbers: configured 3 against recorded 5 keeps the old file,
  // while recorded 3, 1 or 0 lets it be replaced. An equal number therefore still overwrites.
  // OVERWRITE replaces and NOTEXIST keeps an existing file with the numbers at 1 and 0.
  struct Case {
    const char* mode;
    int32_t configured, recorded;
    bool replaced;
  } cases[] = {
      {"OVERWRITE", 1, 0, true},  {"NOTEXIST", 1, 0, false}, {"PROTECT", 3, 5, false},
      {"PROTECT", 3, 3, true},    {"PROTECT", 3, 0, true},   {"PROTECT", 3, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.configured) + "/" + std::to_string(c.recorded));
    g_UninstallQueue.Clear();
    g_CopyMode = kCopyModeOverwrite;
    INSTALL_NO = c.configured;
    g_InstallRecord.installNo = c.recorded;
    WriteFileBytes(Src("f.txt"), "new");
    WriteFileBytes(Installed("f.txt"), "old");
    WriteFileBytes(Src("g.txt"), "fresh");
    // The previous round installed g.txt; it has to be missing again to show that a file not yet
    // there is copied in each mode.
    std::filesystem::remove(Installed("g.txt"));
    g_CurrentFile = "before";
    EXPECT_EQ(Boxes([&] {
                EXPECT_TRUE(RunCopyLine(std::string("MODE\t") + c.mode));
                EXPECT_TRUE(RunCopyLine("COPY\tf.txt"));
                EXPECT_TRUE(RunCopyLine("COPY\tg.txt"));
              }),
              "");
    EXPECT_EQ(ReadFileBytes(Installed("f.txt")), c.replaced ? "new" : "old");
    EXPECT_EQ(ReadFileBytes(Installed("g.txt")), "fresh");
    std::vector<std::string> expected = {"DELETE\tg.txt"};
    // A file that was held back is not queued, so uninstalling leaves alone what this installation
    // did not write. f.txt was copied first and stands first.
    if (c.replaced) expected.insert(expected.begin(), "DELETE\tf.txt");
    EXPECT_EQ(Queued(), expected);
    EXPECT_EQ(g_CurrentFile, "g.txt");
  }
  g_CopyMode = kCopyModeNotExist;
  // An unknown mode name is accepted but leaves the mode as it was.
  EXPECT_TRUE(RunCopyLine("MODE\tNEWER"));
  EXPECT_EQ(g_CopyMode, kCopyModeNotExist);
  // Recorded 5 is above configured 3, which would hold back existing files, but the MODE line
  // itself is still taken.
  g_InstallRecord.installNo = 5;
  INSTALL_NO = 3;
  RunCopyLine("MODE\tPROTECT");
  EXPECT_EQ(g_CopyMode, kCopyModeProtect);
}

TEST_F(CopyLineTest, AMissingSourceShowsTheErrorCodeAndTheAttributeBox) {
  std::filesystem::create_directories(Installed(""));
  std::string boxes = Boxes([] { EXPECT_TRUE(RunCopyLine("COPY\tgone.pkd")); });
  const std::string src = Win(Src("gone.pkd")), dst = Win(Installed("gone.pkd"));
  // One failed copy gives two boxes: the copy with its error code, then the attribute change,
  // which is tried on the destination although no file arrived there.
  EXPECT_EQ(boxes, "messagebox: SETUP[COPY]: " + src + "をコピーできません。:2\n" + "messagebox: SETUP[COPY]: " + dst +
                       "の属性を変更できません。\n");
  EXPECT_EQ(g_Screen, kScreenFolder);
  // Unlike a file held back by the mode, a failed copy is queued and becomes the current file.
  EXPECT_EQ(Queued(), std::vector<std::string>{"DELETE\tgone.pkd"});
  EXPECT_EQ(g_CurrentFile, "gone.pkd");

  // In the other modes the box carries a different label. Searching backwards from position 0 only
  // matches at the start, so this checks the first box and leaves the second open.
  g_CopyMode = kCopyModeNotExist;
  g_Screen = kScreenCopying;
  boxes = Boxes([] { EXPECT_TRUE(RunCopyLine("COPY\tgone.pkd")); });
  EXPECT_EQ(boxes.rfind("messagebox: SETUP[PROTECT/NOTEXIST]: " + src + "をコピーできません。:2\n", 0), 0u) << boxes;
}

TEST_F(CopyLineTest, AFileIsNeverCopiedOntoItself) {
  // Installing into the folder the installer runs from: Windows refuses such a copy.
  g_BaseDir = Win(dir_.path());
  // Base folder plus title "src" is the source folder itself, so source and destination are one
  // file. Opening it for writing before noticing that would empty it.
  std::strcpy(TITLE, "src");
  WriteFileBytes(Src("game.pkd"), "precious");
  std::string boxes = Boxes([] { EXPECT_TRUE(RunCopyLine("COPY\tgame.pkd")); });
  EXPECT_EQ(boxes.rfind("messagebox: SETUP[COPY]: " + Win(Src("game.pkd")) + "をコピーできません。:32\n", 0), 0u) << boxes;
  EXPECT_EQ(ReadFileBytes(Src("game.pkd")), "precious");
}

TEST_F(CopyLineTest, CopiedFilesAreMadeWritable) {
  WriteFileBytes(Src("ro.txt"), "x");
  // Replaces all permission bits, leaving the source readable by its owner and nothing more; a
  // copy that took over the mode would be read-only too.
  std::filesystem::permissions(Src("ro.txt"), std::filesystem::perms::owner_read);
  RunCopyLine("INIT");
  RunCopyLine("COPY\tro.txt");
  struct stat st;
  ASSERT_EQ(stat(Installed("ro.txt").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IWUSR);
}

TEST_F(CopyLineTest, UnknownCommandsAreRejected) {
  // DELETE belongs to the uninstall lines, and command names are matched with their case. An empty
  // line is no error.
  EXPECT_FALSE(RunCopyLine("DELETE\tx"));
  EXPECT_FALSE(RunCopyLine("copy\tx"));
  EXPECT_TRUE(RunCopyLine(""));
  // MODE with an unknown name would be accepted, so the refusal here comes from the length alone.
  EXPECT_FALSE(RunCopyLine("MODE\t" + std::string(3000, 'x')));  // cut: refused whatever it is
}

TEST_F(CopyLineTest, RefusedArgumentsAreBadCommandsAndTouchNothing) {
  WriteFileBytes(Src("a.txt"), "A");
  WriteFileBytes(dir_.path() / "outside.txt", "keep");
  // Creates the install folder, which the count of its entries at the end needs.
  RunCopyLine("INIT");
  // Covers ways out of the folder, absolute and drive paths, empty last parts, characters Windows
  // does not allow in names, control bytes, and 0x83, a Shift-JIS lead byte without its trail
  // byte. "a\tb" stays one argument, since a line is split at its first tab, and is refused for
  // the tab in it.
  const char* arguments[] = {"",        "..\\outside.txt", "\\etc",   "C:\\x",  "a\\..\\..\\outside.txt",
                             "data\\",  "a/b",             "a:b",     "a*",     "a\x01",
                             "\x83",    ".",               "sub\\.",  "..",     "a\tb"};
  for (const char* argument : arguments) {
    for (const char* command : {"MKDIR", "COPY"}) {
      SCOPED_TRACE(std::string(command) + " " + testing::PrintToString(std::string(argument)));
      // A refusal is told by the false result alone: no box, no undo line and no change of screen.
      EXPECT_EQ(Boxes([&] { EXPECT_FALSE(RunCopyLine(std::string(command) + "\t" + argument)); }), "");
      EXPECT_EQ(g_UninstallQueue.Size(), 0u);
      EXPECT_EQ(g_Screen, kScreenCopying);
    }
  }
  EXPECT_EQ(ReadFileBytes(dir_.path() / "outside.txt"), "keep");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Installed("")), {}), 0);
  // The same names with a Shift-JIS trail byte 0x5C pass: ソ (83 5C) is one character.
  WriteFileBytes(Src("\xE3\x82\xBD.txt"), "so");
  // The line carries the Shift-JIS bytes while the host file has the UTF-8 name. Read byte by
  // byte, 83 5C would end in a backslash and be refused like "data\\".
  EXPECT_TRUE(RunCopyLine("MKDIR\t\x83\x5C"));
  EXPECT_TRUE(RunCopyLine("COPY\t\x83\x5C.txt"));
  EXPECT_EQ(ReadFileBytes(Installed("\xE3\x82\xBD.txt")), "so");
  EXPECT_TRUE(std::filesystem::is_directory(Installed("\xE3\x82\xBD")));
}

TEST_F(CopyLineTest, UninstallLinesRemoveInsideTheRecordedFolderOnly) {
  g_InstallRecord.installDir = Win(dir_.path() / "base/Demo");
  WriteFileBytes(Installed("data/a.pkd"), "A");
  WriteFileBytes(Installed("save.dat"), "keep");
  WriteFileBytes(dir_.path() / "base/outside.txt", "keep");
  // Empty on purpose: RMDIR on "..\\empty" would succeed if the path were followed, so its
  // survival shows that it was not.
  std::filesystem::create_directories(dir_.path() / "base/empty");
  EXPECT_EQ(Boxes([] {
              EXPECT_TRUE(RunUninstallLine("DELETE\tdata\\a.pkd"));
              // A file that is already missing must not stop or disturb the rest of an uninstall.
              EXPECT_TRUE(RunUninstallLine("DELETE\tdata\\a.pkd"));  // already gone: no report
              EXPECT_TRUE(RunUninstallLine("RMDIR\tdata"));
            }),
            "");
  EXPECT_FALSE(std::filesystem::exists(Installed("data")));
  const std::string outside = Win(dir_.path() / "base/outside.txt");
  // Aims at the file outside, at the install folder itself through "" and ".", and at save.dat
  // through odd spellings. These lines give true and do nothing, whereas RunCopyLine gives false
  // for a refused argument.
  const std::string refused[] = {"..\\outside.txt", "data\\..\\..\\outside.txt", outside,
                                 "../outside.txt", "", ".", "..\\empty", "save.dat\\", "C:\\save.dat"};
  for (const std::string& argument : refused) {
    SCOPED_TRACE(argument);
    EXPECT_EQ(Boxes([&] {
                EXPECT_TRUE(RunUninstallLine("DELETE\t" + argument));
                EXPECT_TRUE(RunUninstallLine("RMDIR\t" + argument));
              }),
              "");
  }
  EXPECT_TRUE(std::filesystem::exists(Installed("save.dat")));
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "base/outside.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "base/empty"));
  EXPECT_TRUE(std::filesystem::exists(Installed("")));
  // False is left for commands that uninstalling does not know.
  EXPECT_FALSE(RunUninstallLine("COPY\tx"));
  EXPECT_FALSE(RunUninstallLine("INIT"));

  // Without a recorded folder a line would name a file at the root.
  g_InstallRecord.installDir.clear();
  EXPECT_TRUE(RunUninstallLine("DELETE\tsave.dat"));
  EXPECT_TRUE(std::filesystem::exists(Installed("save.dat")));
}

TEST_F(CopyLineTest, AnUninstallLineLongerThanTheBufferRemovesNothing) {
  // 2047 bytes of the line name an existing file; the whole line names another one.
  g_InstallRecord.installDir = Win(dir_.path() / "base/Demo");
  std::string relative, host;
  for (int i = 0; i < 10; ++i) {
    // Ten folder names of 200 bytes reach the length needed while each name stays within the usual
    // limit of 255 bytes for one file name.
    relative += std::string(200, 'd') + "\\";
    host += std::string(200, 'd') + "/";
  }
  const std::string kept(30, 'f');
  WriteFileBytes(Installed(host + kept), "keep");
  // "DELETE" and its tab take 7 bytes, the folders 2010 and the kept name 30, which makes 2047;
  // "ull" brings it to 2050. Cut at 2047 bytes, the line would name exactly the file that must
  // stay.
  const std::string line = "DELETE\t" + relative + kept + "ull";
  ASSERT_EQ(line.size(), 2050u);
  SplitIntoLines(line + "\r\n");
  ASSERT_EQ(g_LineList.count, 1);
  EXPECT_TRUE(RunUninstallLine(g_LineList.lines[0]));
  EXPECT_EQ(ReadFileBytes(Installed(host + kept)), "keep");
  // Exactly 2047 bytes: the line is whole and runs.
  SplitIntoLines("DELETE\t" + relative + kept + "\r\n");
  ASSERT_EQ(g_LineList.lines[0].size(), 2047u);
  EXPECT_TRUE(RunUninstallLine(g_LineList.lines[0]));
  EXPECT_FALSE(std::filesystem::exists(Installed(host + kept)));
}

TEST_F(CopyLineTest, TheDeleteBatchIsWrittenAnewWithItsTwoLines) {
  g_InstallRecord.installDir = Win(dir_.path() / "base/Demo");
  std::filesystem::create_directories(Installed(""));
  WriteFileBytes(Installed("del_me.bat"), "DEL save.dat\r\n");  // left by an earlier run
  EXPECT_TRUE(WriteSelfDeleteBatch());
  // The old content is gone: the batch file is replaced, whereas the queue appends to its file. It
  // names itself last, after setup.exe.
  EXPECT_EQ(ReadFileBytes(Installed("del_me.bat")), "DEL setup.exe\r\nDEL del_me.bat\r\n");
  g_InstallRecord.installDir.clear();
  EXPECT_FALSE(WriteSelfDeleteBatch());
  // A recorded folder that does not exist is a failure; it is not created for the batch file.
  g_InstallRecord.installDir = Win(dir_.path() / "base/missing");
  EXPECT_FALSE(WriteSelfDeleteBatch());
}

// Links planted in the install folder beforehand, to a file and to a folder outside it.
TEST_F(CopyLineTest, LinksPlantedInTheInstallFolderChangeNothingOutside) {
  namespace fs = std::filesystem;
  WriteFileBytes(dir_.path() / "outside/victim", "keep");
  fs::create_directories(Installed(""));
  fs::create_symlink(dir_.path() / "outside/victim", Installed("game.pkd"));
  fs::create_symlink(dir_.path() / "outside", Installed("data"));
  WriteFileBytes(Src("game.pkd"), "G");
  WriteFileBytes(Src("data/a.pkd"), "A");
  std::string boxes = Boxes([] {
    EXPECT_TRUE(RunCopyLine("COPY\tgame.pkd"));
    EXPECT_TRUE(RunCopyLine("COPY\tdata\\a.pkd"));
    EXPECT_TRUE(RunCopyLine("MKDIR\tdata\\sub"));
  });
  // A link as the destination and a link on the way to it both refuse the copy with code 5, and
  // MKDIR below the linked folder fails too.
  EXPECT_NE(boxes.find("SETUP[COPY]: " + Win(Src("game.pkd")) + "をコピーできません。:5\n"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("SETUP[COPY]: " + Win(Src("data/a.pkd")) + "をコピーできません。:5\n"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("SETUP[MKDIR]: " + Win(Installed("data/sub")) + "を作成する所有権がありません。\n"),
            std::string::npos)
      << boxes;

  // The lists: Uninstall.dir and del_me.bat planted as links.
  fs::create_symlink(dir_.path() / "outside/victim", Installed("Uninstall.dir"));
  fs::create_symlink(dir_.path() / "outside/victim", Installed("del_me.bat"));
  // The two lists treat a planted link differently: the queue refuses to write, while the batch
  // file takes the link's place as a real file.
  EXPECT_FALSE(g_UninstallQueue.WriteAllReversed(Win(Installed("Uninstall.dir"))));
  // Taking the parent of the path only drops its trailing separator, so this is the install folder
  // itself.
  g_InstallRecord.installDir = Win(Installed("").parent_path());
  EXPECT_TRUE(WriteSelfDeleteBatch());
  EXPECT_EQ(ReadFileBytes(Installed("del_me.bat")), "DEL setup.exe\r\nDEL del_me.bat\r\n");
  EXPECT_FALSE(fs::is_symlink(Installed("del_me.bat")));

  // Uninstalling: nothing through the linked folder; a listed link goes itself.
  WriteFileBytes(dir_.path() / "outside/a.pkd", "outside");
  fs::create_directories(dir_.path() / "outside/empty");
  // These two lines have to run while the link "data" is still there; after its removal they would
  // find nothing and prove nothing.
  EXPECT_TRUE(RunUninstallLine("DELETE\tdata\\a.pkd"));
  EXPECT_TRUE(RunUninstallLine("RMDIR\tdata\\empty"));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "outside/a.pkd"), "outside");
  EXPECT_TRUE(fs::is_directory(dir_.path() / "outside/empty"));
  EXPECT_TRUE(RunUninstallLine("DELETE\tgame.pkd"));
  EXPECT_TRUE(RunUninstallLine("RMDIR\tdata"));
  // symlink_status looks at the link itself, where a plain exists would follow it to its target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(Installed("game.pkd"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Installed("data"))));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "outside/victim"), "keep");
  // victim, a.pkd and empty: nothing was added to the outside folder and nothing taken from it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "outside"), {}), 3);
}

}  // namespace
