/*
 * Sends mouse, paint, step and close messages straight to the installer's window procedure, then
 * checks the globals, pixels, message boxes, files and registry text that result. A test puts the
 * shared state (g_Screen, g_LineList, g_InstallRecord) into the situation it needs instead of
 * walking there from the start screen. The order of messages matters: a click acts on what the
 * last move hit, and a paint on a list screen draws before it runs a line. The state is global, so
 * the base fixture resets it around the tests. The last two tests need no window and call the
 * folder chooser directly.
 */
#include <gtest/gtest.h>

#include "SetupFixture.h"
#include "setup/Folders.h"
#include "setup/InstallRecordStore.h"
#include "setup/LineList.h"
#include "setup/SetupPaint.h"

namespace {

// Adds an open package, loaded skins and a window to the base fixture. A fatal assertion in SetUp
// keeps the test body from running, so the bodies may use window_ and the skins unchecked.
class WindowTest : public SetupFixture {
 protected:
  void SetUp() override {
    SetupFixture::SetUp();
    std::vector<std::pair<std::string, std::string>> entries;
    // The demo's real skins go into the package, so the pixel tests look at actual pictures rather
    // than at blanks.
    for (const char* name : kSkinNames)
      entries.emplace_back(name, ReadFileBytes(std::string(VELUNE_SOURCE_DIR) + "/demo/setup/skins/" + name));
    // Keep this entry last: a later test cuts the end off the package to damage the copy list and
    // nothing else.
    entries.emplace_back("install.dir", "INIT\r\nCOPY\tgame\r\n");
    WriteFileBytes(Src("data.pkd"), BuildPackage(entries));
    // The relative name works because the base SetUp made "src" the current folder. The pack has
    // to be open before the skins are loaded.
    ASSERT_TRUE(g_SetupPack.Open("data.pkd"));
    ASSERT_EQ(LoadSkins(), 0);
    window_ = MakeWindow();
    ASSERT_NE(window_, nullptr);
  }

  void Move(int x, int y) { SetupWndProc(window_, platform::kWmMouseMove, 0, platform::MakePointParam(x, y)); }
  // Carries no position of its own: the button is the one g_Hover holds from the last Move. A
  // click can clear g_Hover, so a second click on the same spot needs another Move first.
  void Click() { SetupWndProc(window_, platform::kWmLButtonUp, 0, 0); }
  void Paint() { SetupWndProc(window_, platform::kWmPaint, 0, 0); }
  // The picture is stored row by row. The mask drops the top byte, so colours compare as 0xRRGGBB.
  // Coordinates are not range checked.
  uint32_t Pixel(int x, int y) const { return SetupPicture()[y * kSetupWidth + x] & 0xFFFFFF; }

  // The code of a quit message waiting in the queue, or nothing.
  std::optional<int> Quit() {
    // Messages ahead of the quit message are dispatched, so asking can itself run handlers and
    // change the state. Whatever is queued behind the quit message stays there.
    platform::Message m;
    while (platform::PeekMessage(m)) {
      // The detour through a signed type brings a code of -1 back as -1.
      if (m.message == platform::kWmQuit) return static_cast<int>(static_cast<intptr_t>(m.wParam));
      platform::DispatchMessage(m);
    }
    return std::nullopt;
  }

  platform::Window* window_ = nullptr;
};

// Edges count as misses: the first button of screen 0 is hit for x 177 to 303 and y 201 to 221,
// while 176, 304, 200 and 222 miss. Its second button exists only with g_Installed set, and the
// first one goes away when the installed copy itself is running.
TEST_F(WindowTest, ButtonsAreHitInsideOpenIntervals) {
  struct Case {
    int screen;
    bool installed, runningInstalled;
    int x, y, hover;
  } cases[] = {
      {0, false, false, 177, 201, 1}, {0, false, false, 176, 210, 0}, {0, false, false, 303, 221, 1},
      {0, false, false, 304, 210, 0}, {0, false, false, 240, 200, 0}, {0, false, false, 240, 222, 0},
      {0, true, true, 240, 210, 0},   {0, true, false, 240, 251, 2},  {0, false, false, 240, 260, 0},
      {0, true, false, 240, 250, 0},  {0, true, false, 240, 272, 0},  {1, false, false, 33, 17, 1},
      {1, true, false, 33, 17, 0},    {1, false, false, 32, 20, 0},   {1, false, false, 79, 39, 1},
      {1, false, false, 33, 301, 2},  {1, false, false, 401, 301, 3}, {1, false, false, 400, 310, 0},
      {1, false, false, 448, 310, 0}, {1, false, false, 80, 310, 0},  {1, false, false, 420, 324, 0},
      {2, false, false, 330, 310, 2}, {2, false, false, 368, 300, 0}, {2, false, false, 321, 301, 2},
      {2, false, false, 320, 310, 0}, {2, false, false, 447, 323, 2}, {2, false, false, 33, 301, 1},
      {5, false, false, 141, 241, 1}, {5, false, false, 340, 250, 0}, {5, false, false, 140, 250, 0},
      {102, false, false, 339, 263, 1}, {102, false, false, 200, 264, 0}, {3, false, false, 240, 210, 0},
      {4, false, false, 141, 241, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("screen " + std::to_string(c.screen) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    g_Screen = c.screen;
    g_Installed = c.installed;
    g_RunningInstalledCopy = c.runningInstalled;
    // No button has the number 7, so a move that hits nothing must really write 0 to pass.
    g_Hover = 7;
    Move(c.x, c.y);
    EXPECT_EQ(g_Hover, c.hover);
  }
}

TEST_F(WindowTest, TheHoveredButtonIsDrawnWithItsHighlightPicture) {
  g_BoxUp = true;
  Paint();
  // The sampled point lies inside the first button. Comparing the two states with each other, not
  // with a fixed colour, keeps the test valid when the skin changes.
  const uint32_t plain = Pixel(200, 202);
  Move(200, 210);
  Paint();
  EXPECT_NE(Pixel(200, 202), plain);
  Move(10, 10);
  Paint();
  EXPECT_EQ(Pixel(200, 202), plain);
}

TEST_F(WindowTest, InstallTakesTheDefaultOrTheRecordedBase) {
  Move(240, 210);
  Click();
  EXPECT_EQ(g_Screen, kScreenFolder);
  EXPECT_EQ(g_Hover, 0);
  // The fixture had set another base, so this shows that the click itself fills in the program
  // files folder.
  EXPECT_EQ(g_BaseDir, Win(dir_.path() / "pf"));
  // Only the trailing "\" + TITLE is the install folder's own name.
  const struct {
    const char* recorded;
    const char* base;
  } cases[] = {
      {"\\games\\Demo", "\\games"},
      {"\\games\\Demo\\Demo", "\\games\\Demo"},
      {"\\Demos\\x\\Demo", "\\Demos\\x"},
      {"\\Demo\\Demos", "\\Demo\\Demos"},  // not ending in the title: the whole text
      {"\\elsewhere", "\\elsewhere"},
      {"\\\x83\x5C\\Demo", "\\\x83\x5C"},  // ソ: its trail byte is no separator
      {"", ""},                                // nothing recorded: the default base
  };
  // From here the recorded folder decides. One title suffix is cut at most: "\games\Demo\Demo"
  // gives "\games\Demo", not "\games".
  g_Installed = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recorded);
    g_Screen = kScreenStart;
    g_InstallRecord.installDir = c.recorded;
    Move(240, 210);
    Click();
    // An empty expectation stands for the default base, whose path is known only at run time.
    EXPECT_EQ(g_BaseDir, *c.base ? std::string(c.base) : Win(dir_.path() / "pf"));
  }
}

TEST_F(WindowTest, NextAsksForAMissingFolderAndChangeAsksTheChooser) {
  g_Screen = kScreenFolder;
  setenv("VELUNE_FOLDER", (dir_ / "chosen").c_str(), 1);
  std::filesystem::create_directories(dir_.path() / "chosen");
  Move(50, 30);
  Click();
  unsetenv("VELUNE_FOLDER");
  EXPECT_EQ(g_BaseDir, Win(dir_.path() / "chosen"));
  Move(420, 310);
  // The box takes its default button, which agrees to the new folder, so the click still reaches
  // the confirm screen.
  std::string boxes = Boxes([&] { Click(); });
  EXPECT_EQ(boxes, "messagebox: ディレクトリの作成: " + Win(dir_.path() / "chosen") +
                       "\\Demo は存在しません。ディレクトリを作成しますか？\n");
  EXPECT_EQ(g_Screen, kScreenConfirm);
  std::filesystem::create_directories(dir_.path() / "chosen/Demo");
  g_Screen = kScreenFolder;
  Move(420, 310);
  // With the install folder present there is nothing to ask, and the same click moves on silently.
  EXPECT_EQ(Boxes([&] { Click(); }), "");
  EXPECT_EQ(g_Screen, kScreenConfirm);
  Move(50, 310);
  Click();
  EXPECT_EQ(g_Screen, kScreenFolder);
  Move(50, 310);
  Click();
  EXPECT_EQ(g_Screen, kScreenStart);
}

TEST_F(WindowTest, TheProgressBarFollowsEachLineOfAnEightLineList) {
  // MODE lines copy nothing, so the run needs no source files and only the index moves.
  SetLines(std::vector<std::string>(8, "MODE\tOVERWRITE"));
  g_Screen = kScreenCopying;
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    ASSERT_EQ(g_LineList.index, i);
    Paint();  // draws the bar for i lines done, then runs line i
    const int percent = i * 100 / 8;
    // Both steps round down. For i = 3, 300 / 8 gives 37, then 37 * 3.2 = 118.4 gives 118, so the
    // bar ends at 198; unrounded, 37.5 would give 200.
    const int end = 80 + static_cast<int>(percent * 3.2);
    EXPECT_EQ(ProgressPercent(i, 8), percent);
    EXPECT_EQ(Pixel(78, 202), 0xFFFFFFu);
    EXPECT_EQ(Pixel(401, 233), 0xFFFFFFu);
    EXPECT_EQ(Pixel(402, 202) == 0xFFFFFFu, false);
    // The loop stops at 7 lines done, 87 % and end 358, so this far corner stays black throughout.
    EXPECT_EQ(Pixel(399, 231), end > 399 ? 0x4060FFu : 0u);
    // At 0 % end is 80, and end - 1 would lie to the left of the bar.
    if (end > 80) {
      EXPECT_EQ(Pixel(end - 1, 202), 0x4060FFu);
    }
    // The end is exclusive: column end - 1 is filled and column end is still black.
    EXPECT_EQ(Pixel(end, 202), 0u);
    EXPECT_EQ(Pixel(80, 202), i == 0 ? 0u : 0x4060FFu);
  }
  EXPECT_EQ(g_Screen, kScreenRegistering);
  EXPECT_EQ(ProgressPercent(3, 8), 37);
  EXPECT_EQ(80 + static_cast<int>(37 * 3.2), 198);
  EXPECT_EQ(ProgressText(37), "37 %");
  EXPECT_EQ(ProgressText(100), "100 %");
  // The last state, which the list's own paints never show: the bar reaches 400.
  g_Screen = kScreenDeleting;
  g_BoxUp = true;
  Paint();
  // All eight lines are done, so 100 % gives 80 + 320 = 400: column 399 is the last one filled and
  // 400 belongs to the white frame. Deleting has a bar colour of its own.
  EXPECT_EQ(Pixel(399, 202), 0xFF0000u);
  EXPECT_EQ(Pixel(400, 202), 0xFFFFFFu);
}

TEST_F(WindowTest, ThePercentageIsDrawnInWhiteOverTheBar) {
  SetLines(std::vector<std::string>(8, "MODE\tOVERWRITE"));
  g_Screen = kScreenCopying;
  g_BoxUp = true;
  Paint();
  // Grey or white ink (equal channels) where the bar is still black.
  int ink = 0;
  for (int y = 206; y < 232; ++y) {
    for (int x = 200; x < 280; ++x) {
      const uint32_t p = Pixel(x, y);
      // The bar's own colour 0x4060FF has unequal channels and black is excluded, so what counts
      // here is text, including its grey smoothed edges.
      ink += p != 0 && (p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == (p >> 16);
    }
  }
  // A low threshold out of 2080 pixels, so that the test does not depend on the exact shape of the
  // digits.
  EXPECT_GT(ink, 20);
}

TEST_F(WindowTest, ABadCopyLineEndsTheRunWithItsLineNumber) {
  SetLines({"INIT", "MODE\tOVERWRITE", "", "FORMAT\tC:"});
  g_Screen = kScreenCopying;
  std::string boxes = Boxes([&] {
    for (int i = 0; i < 6; ++i) SetupWndProc(window_, WM_SETUP_STEP, 0, 0);
  });
  EXPECT_NE(boxes.find("messagebox: Demo: 3行目 : 解釈できない命令があります。\n"), std::string::npos) << boxes;
  EXPECT_EQ(g_LineList.index, 3);
  EXPECT_TRUE(g_BoxUp);
  EXPECT_EQ(Quit(), std::optional<int>(0));
}

TEST_F(WindowTest, ACopyListThatCannotBeReadIsReportedAndRunsNothing) {
  const std::string package = ReadFileBytes(Src("data.pkd"));
  // The skins were loaded in SetUp, before this cut, so the damage shows when the click reads the
  // list.
  WriteFileBytes(Src("data.pkd"), package.substr(0, package.size() - 3));  // install.dir is the last entry
  g_Screen = kScreenConfirm;
  Move(330, 310);
  EXPECT_EQ(Boxes([&] { Click(); }), "messagebox: ERROR: コピーリストを読み込むことが出来ませんでした\n");
  EXPECT_EQ(Quit(), std::optional<int>(0));
  // The screen has already changed when reading fails, so the missing files and the empty registry
  // are what prove that no line ran.
  EXPECT_EQ(g_Screen, kScreenCopying);
  EXPECT_FALSE(std::filesystem::exists(Installed("Uninstall.dir")));
  EXPECT_EQ(Registry(), "");
}

TEST_F(WindowTest, AFailedCopyOnAnEarlierLineReturnsToTheFolderScreen) {
  SetLines({"INIT", "COPY\tmissing.bin", "COPY\tgame"});
  // The file for the third line exists, so its absence from the install folder later means that
  // the line did not run, not that it could not be copied.
  WriteFileBytes(Src("game"), "G");
  g_Screen = kScreenCopying;
  Boxes([&] {
    SetupWndProc(window_, WM_SETUP_STEP, 0, 0);
    SetupWndProc(window_, WM_SETUP_STEP, 0, 0);
  });
  EXPECT_EQ(g_Screen, kScreenFolder);
  EXPECT_EQ(g_LineList.index, 2);
  Paint();  // the folder screen runs no step
  EXPECT_EQ(g_LineList.index, 2);
  EXPECT_FALSE(std::filesystem::exists(Installed("game")));
}

// Here the failure and the end of the list coincide: the index equals the count, which would
// otherwise lead on to registering. The failure has to win.
TEST_F(WindowTest, AFailedCopyOnTheLastLineStopsTheInstallationToo) {
  SetLines({"INIT", "COPY\tmissing.bin"});
  g_Screen = kScreenCopying;
  std::string boxes = Boxes([&] {
    SetupWndProc(window_, WM_SETUP_STEP, 0, 0);
    SetupWndProc(window_, WM_SETUP_STEP, 0, 0);
  });
  EXPECT_NE(boxes.find("missing.binをコピーできません。:2\n"), std::string::npos) << boxes;
  EXPECT_EQ(g_Screen, kScreenFolder);
  EXPECT_EQ(g_LineList.index, 2);
  Paint();  // no registering, no "installed" screen
  EXPECT_EQ(g_Screen, kScreenFolder);
  EXPECT_EQ(Registry(), "");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "home/.local/share/applications/Demo"));
}

TEST_F(WindowTest, AnUninstallListThatCannotBeWrittenIsReported) {
  // A folder blocks the write even for root, whom file permissions would not stop.
  std::filesystem::create_directories(Installed("Uninstall.dir"));  // a folder in its place
  WriteFileBytes(Src("game"), "G");
  SetLines({"INIT", "COPY\tgame"});
  g_Screen = kScreenCopying;
  std::string boxes = Boxes([&] {
    SetupWndProc(window_, WM_SETUP_STEP, 0, 0);
    SetupWndProc(window_, WM_SETUP_STEP, 0, 0);
  });
  EXPECT_EQ(boxes, "messagebox: Demo: " + Win(Installed("Uninstall.dir")) + "を書き込めません。\n");
  EXPECT_EQ(g_Screen, kScreenFolder);
  EXPECT_FALSE(g_BoxUp);
  // The copy itself worked; writing the list after the last line is what failed, so the queue
  // still holds the entry for "game".
  EXPECT_EQ(g_UninstallQueue.Size(), 1u);  // kept for the next attempt
  EXPECT_EQ(Registry(), "");
}

// With no line to run, the first step must move on without reading one, and with nothing copied no
// uninstall list is written.
TEST_F(WindowTest, AnEmptyListGoesStraightToRegistering) {
  SetLines({});
  g_Screen = kScreenCopying;
  SetupWndProc(window_, WM_SETUP_STEP, 0, 0);
  EXPECT_EQ(g_Screen, kScreenRegistering);
  EXPECT_FALSE(std::filesystem::exists(Installed("Uninstall.dir")));
}

// Two lower case digits per byte, high half first, as the registry file shows REG_SZ data: "D"
// becomes 44 and the closing null 00.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // Unsigned, since a negative char would index before the digits.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST_F(WindowTest, RegisteringWritesTheRecordAndTheShortcuts) {
  // Two different low bytes make the byte order visible: 0x0102 is stored low byte first as 02 01
  // 00 00.
  INSTALL_NO = 0x0102;
  g_Screen = kScreenRegistering;
  std::string boxes = Boxes([&] { Paint(); });
  EXPECT_EQ(boxes, "messagebox: Demo: デスクトップにショートカットを作成しますか？\n");
  EXPECT_EQ(g_Screen, kScreenInstalled);
  const std::string dir = Win(dir_.path() / "base") + "\\Demo";
  EXPECT_EQ(Registry(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\tINSTALL_NO\tREG_DWORD\t02010000\n"
                        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\tINSTALL_DIR\tREG_SZ\t" +
                            Hex(dir + std::string(1, '\0')) + "\n");
  EXPECT_EQ(g_InstallRecord.installNo, 0x0102);
  EXPECT_EQ(g_InstallRecord.installDir, dir);
  const auto group = dir_.path() / "home/.local/share/applications/Demo";
  EXPECT_TRUE(std::filesystem::exists(group / "Demo.desktop"));
  EXPECT_TRUE(std::filesystem::exists(group / "はじめにお読みください.desktop"));
  EXPECT_TRUE(std::filesystem::exists(group / "Demoのアンインストール.desktop"));
  EXPECT_NE(ReadFileBytes(group / "Demoのアンインストール.desktop").find("/base/Demo/setup.exe\""), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "home/Desktop/Demo.desktop"));

  // Clears the record in memory, so that the values below must come from the registry file. TITLE
  // has to be set again because it is part of the key.
  ResetSetupState();
  std::strcpy(TITLE, "Demo");
  EXPECT_EQ(ReadInstallRecord(), 0x0102);
  EXPECT_EQ(g_InstallRecord.installDir, dir);
}

TEST_F(WindowTest, ARegistryThatCannotBeWrittenIsReported) {
  WriteFileBytes(dir_.path() / "blocked", "a file where the registry's folder should be");
  // The parent of this path is a plain file, so the registry file cannot be created, even by root.
  // The next SetUp sets the variable anew.
  setenv("VELUNE_REGISTRY", (dir_ / "blocked/registry").c_str(), 1);
  g_Screen = kScreenRegistering;
  std::string boxes = Boxes([&] { Paint(); });
  EXPECT_EQ(boxes, "messagebox: Demo: レジストリの登録が出来ませんでした。\n"
                   "messagebox: Demo: デスクトップにショートカットを作成しますか？\n");
  // A failed write leaves the record in memory untouched, yet the run goes on to the shortcuts.
  EXPECT_EQ(g_InstallRecord.installDir, "");
}

TEST_F(WindowTest, WithoutATitleNothingIsRecordedUnderSoftware) {
  TITLE[0] = '\0';
  g_TitleSuffix.clear();
  // With an empty title the key would shrink to SOFTWARE itself. The value planted there must be
  // neither read, overwritten nor deleted.
  WriteFileBytes(dir_.path() / "registry", "HKEY_LOCAL_MACHINE\\SOFTWARE\tINSTALL_NO\tREG_DWORD\t05000000\n");
  EXPECT_EQ(ReadInstallRecord(), -1);
  EXPECT_FALSE(WriteInstallRecord());
  EXPECT_FALSE(DeleteInstallRecord());
  EXPECT_EQ(Registry(), "HKEY_LOCAL_MACHINE\\SOFTWARE\tINSTALL_NO\tREG_DWORD\t05000000\n");
  EXPECT_EQ(g_InstallRecord.installNo, 0);
}

// Number 5 is recorded and 3 is being installed, so the registry text must stay byte for byte the
// same.
TEST_F(WindowTest, ANewerRecordIsKeptButTheShortcutsAreMade) {
  INSTALL_NO = 3;
  g_InstallRecord.installNo = 5;
  WriteFileBytes(dir_.path() / "registry", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\tINSTALL_NO\tREG_DWORD\t05000000\n");
  g_Screen = kScreenRegistering;
  Boxes([&] { Paint(); });
  EXPECT_EQ(Registry(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\tINSTALL_NO\tREG_DWORD\t05000000\n");
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "home/.local/share/applications/Demo/Demo.desktop"));
}

TEST_F(WindowTest, AGroupThatCannotBeMadeIsReported) {
  std::filesystem::remove_all(dir_.path() / "home/.local");
  WriteFileBytes(dir_.path() / "home/.local", "a file where the start menu's parents should be");
  g_Screen = kScreenRegistering;
  std::string boxes = Boxes([&] { Paint(); });
  EXPECT_NE(boxes.find("を作成する所有権がありません。\nmessagebox: Demo: スタートメニューへの登録が出来ませんでした。\n"),
            std::string::npos)
      << boxes;
  // A missing start menu group is reported but does not stop the installation.
  EXPECT_EQ(g_Screen, kScreenInstalled);
}

TEST_F(WindowTest, ClosingAsksOnEveryScreenButTheListsAndTheStart) {
  // While a list runs, closing is ignored: no box and no quit message.
  g_Screen = kScreenCopying;
  EXPECT_EQ(Boxes([&] { SetupWndProc(window_, platform::kWmClose, 0, 0); }), "");
  EXPECT_EQ(Quit(), std::nullopt);
  g_Screen = kScreenInstalled;
  EXPECT_EQ(Boxes([&] { SetupWndProc(window_, platform::kWmClose, 0, 0); }),
            "messagebox: Demo: インストールを中止しますか？\nmessagebox: Demo: インストールを中止しました\n");
  EXPECT_FALSE(g_BoxUp);
  // Breaking off gives -1, while closing on the start screen gives 0. Each Quit call also empties
  // the queue for the next check.
  EXPECT_EQ(Quit(), std::optional<int>(-1));
  g_Screen = kScreenStart;
  SetupWndProc(window_, platform::kWmClose, 0, 0);
  EXPECT_EQ(Quit(), std::optional<int>(0));
}

TEST_F(WindowTest, AnyClickOnTheLastScreensEnds) {
  g_Screen = kScreenInstalled;
  Move(5, 5);
  Click();
  EXPECT_EQ(Quit(), std::optional<int>(0));
  // Checked before the second click, because only the end of an uninstallation may set this flag.
  EXPECT_FALSE(g_SelfRemoveAtExit);
  g_Screen = kScreenUninstalled;
  Click();
  EXPECT_EQ(Quit(), std::optional<int>(0));
  EXPECT_TRUE(g_SelfRemoveAtExit);
}

TEST_F(WindowTest, UninstallRemovesTheListShortcutsAndRecord) {
  const std::string dir = Win(dir_.path() / "base/Demo");
  g_InstallRecord = {1, dir};
  INSTALL_NO = 1;
  g_BaseDir = Win(dir_.path() / "base");
  g_Screen = kScreenRegistering;
  // Registers for real first, so that there are shortcuts and a registry record to remove.
  Boxes([&] { Paint(); });
  WriteFileBytes(Installed("game"), "G");
  WriteFileBytes(Installed("save.dat"), "keep");
  // Written by hand because no copy ran. It does not name save.dat, which must therefore survive.
  WriteFileBytes(Installed("Uninstall.dir"), "DELETE\tgame\r\n");
  g_Screen = kScreenStart;
  g_Installed = true;
  Move(240, 260);
  EXPECT_EQ(Boxes([&] { Click(); }), "messagebox: Demo: アンインストールしますか？\n");
  EXPECT_EQ(g_Screen, kScreenDeleting);
  // One paint is enough: it runs the list's single line and, at its end, removes the shortcuts,
  // the record and the list itself.
  Paint();
  EXPECT_EQ(g_CurrentFile, dir + "\\game");
  EXPECT_EQ(g_Screen, kScreenUninstalled);
  EXPECT_FALSE(std::filesystem::exists(Installed("game")));
  EXPECT_FALSE(std::filesystem::exists(Installed("Uninstall.dir")));
  EXPECT_TRUE(std::filesystem::exists(Installed("save.dat")));
  // SetUp creates the path only down to "share", so this folder came with the shortcut group and
  // has to go with it.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "home/.local/share/applications"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "home/Desktop/Demo.desktop"));
  EXPECT_EQ(Registry(), "");
  // The folder is still known in memory after its registry entry is gone.
  EXPECT_EQ(g_InstallRecord.installDir, dir);
}

TEST_F(WindowTest, AMissingUninstallListEndsTheRun) {
  g_InstallRecord = {1, Win(dir_.path() / "base/Demo")};
  g_Installed = true;
  Move(240, 260);
  std::string boxes = Boxes([&] { Click(); });
  EXPECT_NE(boxes.find("messagebox: ERROR: 削除リストを読み込むことが出来ませんでした\n"), std::string::npos);
  EXPECT_TRUE(g_BoxUp);
  EXPECT_EQ(Quit(), std::optional<int>(0));
}

TEST_F(WindowTest, AnEmptyRecordedFolderHasNoUninstallList) {
  g_InstallRecord = {1, ""};
  g_Installed = true;
  // Bait in the current folder: an empty recorded folder must not make the uninstaller pick up a
  // list lying there and delete "game".
  WriteFileBytes(Src("Uninstall.dir"), "DELETE\tgame\r\n");
  WriteFileBytes(Src("game"), "G");
  Move(240, 260);
  std::string boxes = Boxes([&] { Click(); });
  EXPECT_NE(boxes.find("messagebox: ERROR: 削除リストを読み込むことが出来ませんでした\n"), std::string::npos) << boxes;
  EXPECT_EQ(g_LineList.count, 0);
  EXPECT_EQ(Quit(), std::optional<int>(0));
  EXPECT_TRUE(std::filesystem::exists(Src("game")));
}

using FolderChoiceTest = SetupFixture;

TEST_F(FolderChoiceTest, TheChosenFolderLosesItsTrailingSeparator) {
  std::filesystem::create_directories(dir_.path() / "chosen");
  setenv("VELUNE_FOLDER", (dir_ / "chosen/").c_str(), 1);
  EXPECT_EQ(BrowseBaseDir(nullptr), Win(dir_.path() / "chosen"));
  unsetenv("VELUNE_FOLDER");
  // With no folder given the current base comes back unchanged.
  EXPECT_EQ(BrowseBaseDir(nullptr), g_BaseDir);  // nobody to ask in a headless run
}

TEST_F(FolderChoiceTest, AFolderEndingInATrailByte0x5CKeepsIt) {
  // ソ and 表 end in the byte 0x5C, which is not a separator there.
  for (const char* name : {"\xE3\x82\xBD", "\xE8\xA1\xA8"}) {
    SCOPED_TRACE(name);
    std::filesystem::create_directories(dir_.path() / name);
    setenv("VELUNE_FOLDER", (dir_ / name).c_str(), 1);
    const std::string chosen = BrowseBaseDir(nullptr);
    EXPECT_EQ(chosen, Win(dir_.path() / name));
    // In Shift-JIS these names end in 83 5C and 95 5C. The last byte equals "\", so a check of
    // that byte alone would cut the character in half.
    EXPECT_EQ(chosen.back(), '\\');
  }
  unsetenv("VELUNE_FOLDER");
}

}  // namespace
