// Whole runs of the built installer, headless, in a temporary home: install the demo, check
// what it copied, recorded and linked, then uninstall from the installed copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kTitle = "Velune Demo";
const std::string kReadme = "はじめにお読みください";

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Lines of a CR LF text.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

std::string ToUtf8(const std::string& sjis, const TempDir& dir) {
  WriteFileBytes(dir.path() / "conv.in", sjis);
  RunCommand("iconv -f CP932 -t UTF-8 '" + dir / "conv.in" + "' > '" + dir / "conv.out" + "'");
  return ReadFileBytes(dir.path() / "conv.out");
}

std::string Backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

class SetupRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.path() / "home/.local/share");
    fs::create_directories(dir_.path() / "home/Desktop");
  }

  // The environment of every run: each folder the installer may write to lies in the temporary
  // folder (CI runs as root, where program files would otherwise be /opt).
  std::string Home() const {
    return " HOME='" + dir_ / "home" + "' XDG_DATA_HOME='" + dir_ / "home/.local/share" + "' XDG_CONFIG_HOME='" +
           dir_ / "home/.config" + "' XDG_DESKTOP_DIR='" + dir_ / "home/Desktop" + "' VELUNE_REGISTRY='" +
           dir_ / "registry" + "' VELUNE_PROGRAM_FILES='" + dir_ / "pf" + "'";
  }

  // Runs a setup program in folder with scripted input; answers its exit code, boxes in boxes_.
  // A run that never ends is cut off after two minutes (code 124).
  int Run(const fs::path& folder, const std::string& program, const std::string& answers,
          const std::vector<std::string>& input, int maxFrames = 2000) {
    std::string script;
    for (const std::string& line : input) script += line + "\n";
    WriteFileBytes(dir_.path() / "input.txt", script);
    std::string command = "cd '" + folder.string() + "' && env -u VELUNE_STEP_MS -u VELUNE_CAPTURE" + Home() +
                          " VELUNE_HEADLESS=1" +
                          " VELUNE_FOLDER='" + dir_ / "games" + "' VELUNE_MSGBOX='" + answers + "'" +
                          " VELUNE_INPUT='" + dir_ / "input.txt" + "' VELUNE_MAX_FRAMES=" + std::to_string(maxFrames) +
                          " timeout 120 ./" + program + " 2> '" + dir_ / "boxes.txt" + "'";
    int code = RunCommand(command);
    boxes_ = ReadFileBytes(dir_.path() / "boxes.txt");
    return code;
  }

  // Builds the demo's installer folder.
  void BuildDemo() {
    ASSERT_EQ(RunCommand("bash '" + std::string(VELUNE_SOURCE_DIR) + "/demo/setup/build.sh' '" + VELUNE_BIN_DIR + "' '" +
                         dir_ / "src" + "' > /dev/null"),
              0);
    ASSERT_TRUE(fs::exists(src_ / "data.pkd"));
    ASSERT_TRUE(fs::exists(src_ / "setup.exe"));
    std::string list = ExtractEntry("install.dir");
    copyLines_ = CrLfLines(ToUtf8(list, dir_));
    ASSERT_FALSE(copyLines_.empty());
  }

  std::string ExtractEntry(const std::string& name) {
    RunCommand(std::string(VELUNE_BIN_DIR) + "/pkd cat '" + src_.string() + "/data.pkd' " + name + " > '" +
               dir_ / "entry" + "'");
    return ReadFileBytes(dir_.path() / "entry");
  }

  // Start, Install, Change (the chooser answers VELUNE_FOLDER), Next (the folder question),
  // Start installation, then a click on the last screen.
  std::vector<std::string> InstallClicks(int lines) {
    const int last = 40 + lines + 50;
    return {"5 mouse 240 210",  "6 button left down",  "7 button left up",  "9 mouse 50 28",
            "10 button left down", "11 button left up", "13 mouse 424 312", "14 button left down",
            "15 button left up", "17 mouse 400 312", "18 button left down", "19 button left up",
            std::to_string(last) + " mouse 240 250", std::to_string(last + 1) + " button left down",
            std::to_string(last + 2) + " button left up"};
  }
  std::vector<std::string> UninstallClicks(int lines) {
    const int last = 20 + lines + 50;
    // The Install button is not there when the installed copy runs: a click on its place does nothing.
    return {"2 mouse 240 210", "3 button left down", "4 button left up", "5 mouse 240 260", "6 button left down",
            "7 button left up", "10 mouse 10 10",
            std::to_string(last) + " mouse 240 250", std::to_string(last + 1) + " button left down",
            std::to_string(last + 2) + " button left up"};
  }

  fs::path Group() const { return dir_.path() / "home/.local/share/applications" / kTitle; }
  fs::path Desktop() const { return dir_.path() / "home/Desktop" / (kTitle + ".desktop"); }

  TempDir dir_;
  fs::path src_ = dir_.path() / "src";
  fs::path installed_ = dir_.path() / "games" / kTitle;
  std::vector<std::string> copyLines_;
  std::string boxes_;
};

TEST_F(SetupRunTest, InstallsTheDemoAndUninstallsItFromTheInstalledCopy) {
  BuildDemo();
  const int lines = static_cast<int>(copyLines_.size());
  ASSERT_EQ(Run(src_, "setup.exe", "ok,yes", InstallClicks(lines)), 0) << boxes_;
  const std::string folder = Backslashed((dir_.path() / "games").string()) + "\\" + kTitle;
  EXPECT_EQ(boxes_, "messagebox: ディレクトリの作成: " + folder + " は存在しません。ディレクトリを作成しますか？\n" +
                        "messagebox: " + kTitle + ": デスクトップにショートカットを作成しますか？\n");

  // Every folder and file of the copy list, byte for byte; the uninstall list names them last first.
  std::vector<std::string> uninstall;
  for (const std::string& line : copyLines_) {
    const size_t tab = line.find('\t');
    const std::string command = line.substr(0, tab), argument = tab == std::string::npos ? line : line.substr(tab + 1);
    std::string relative = argument;
    for (char& c : relative)
      if (c == '\\') c = '/';
    if (command == "MKDIR") {
      EXPECT_TRUE(fs::is_directory(installed_ / relative)) << relative;
      uninstall.insert(uninstall.begin(), "RMDIR\t" + argument);
    } else if (command == "COPY") {
      EXPECT_TRUE(ReadFileBytes(installed_ / relative) == ReadFileBytes(src_ / relative)) << relative;
      uninstall.insert(uninstall.begin(), "DELETE\t" + argument);
    }
  }
  EXPECT_TRUE(fs::exists(installed_ / "setup.exe"));
  EXPECT_TRUE(fs::exists(installed_ / "data.pkd"));
  EXPECT_TRUE(fs::exists(installed_ / (kReadme + ".txt")));
  EXPECT_EQ(CrLfLines(ToUtf8(ReadFileBytes(installed_ / "Uninstall.dir"), dir_)), uninstall);

  // The record: the configured number as a DWORD, the folder with its zero byte.
  EXPECT_EQ(ReadFileBytes(dir_.path() / "registry"),
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\" + kTitle + "\tINSTALL_NO\tREG_DWORD\t01000000\n" +
                "HKEY_LOCAL_MACHINE\\SOFTWARE\\" + kTitle + "\tINSTALL_DIR\tREG_SZ\t" + Hex(folder + std::string(1, '\0')) +
                "\n");

  // The group's three shortcuts and the desktop's one.
  const std::string game = ReadFileBytes(Group() / (kTitle + ".desktop"));
  EXPECT_NE(game.find("Exec=\"" + installed_.string() + "/velune\"\n"), std::string::npos) << game;
  EXPECT_NE(game.find("Path=" + installed_.string() + "\n"), std::string::npos) << game;
  const std::string readme = ReadFileBytes(Group() / (kReadme + ".desktop"));
  EXPECT_NE(readme.find("Type=Link\nURL=file://"), std::string::npos) << readme;
  const std::string remover = ReadFileBytes(Group() / (kTitle + "のアンインストール.desktop"));
  EXPECT_NE(remover.find("Exec=\"" + installed_.string() + "/setup.exe\"\n"), std::string::npos) << remover;
  EXPECT_EQ(ReadFileBytes(Desktop()), game);

  // The game writes into its folder; the uninstaller, started from the start menu's folder,
  // shows only its Uninstall button.
  WriteFileBytes(installed_ / "save.dat", "saved game");
  WriteFileBytes(installed_ / "del_me.bat", "DEL save.dat\r\n");  // left there by someone else
  ASSERT_EQ(Run(installed_, "setup.exe", "yes", UninstallClicks(lines)), 0) << boxes_;
  EXPECT_EQ(boxes_, "messagebox: " + kTitle + ": アンインストールしますか？\n");
  for (const std::string& line : copyLines_) {
    const size_t tab = line.find('\t');
    if (line.substr(0, tab) != "COPY") continue;
    std::string relative = line.substr(tab + 1);
    for (char& c : relative)
      if (c == '\\') c = '/';
    EXPECT_FALSE(fs::exists(installed_ / relative)) << relative;
  }
  EXPECT_FALSE(fs::exists(installed_ / "setup.exe"));
  EXPECT_FALSE(fs::exists(installed_ / "del_me.bat"));
  EXPECT_FALSE(fs::exists(installed_ / "Uninstall.dir"));
  EXPECT_EQ(ReadFileBytes(installed_ / "save.dat"), "saved game");
  EXPECT_FALSE(fs::exists(Group()));
  EXPECT_FALSE(fs::exists(Desktop()));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "registry"), "");
  EXPECT_TRUE(fs::exists(src_ / "setup.exe"));
}

// The closed question box repaints the window, and that paint starts the deletions: no pointer
// movement is needed, headless or in a real window, where only paints count as frames.
TEST_F(SetupRunTest, AnUninstallGoesOnAfterItsQuestionWithoutPointerMoves) {
  BuildDemo();
  const int lines = static_cast<int>(copyLines_.size());
  auto expectRemoved = [&] {
    for (const std::string& line : copyLines_) {
      const size_t tab = line.find('\t');
      if (line.substr(0, tab) != "COPY") continue;
      std::string relative = line.substr(tab + 1);
      for (char& c : relative)
        if (c == '\\') c = '/';
      EXPECT_FALSE(fs::exists(installed_ / relative)) << relative;
    }
    EXPECT_FALSE(fs::exists(installed_ / "Uninstall.dir"));
    EXPECT_FALSE(fs::exists(Group()));
  };

  ASSERT_EQ(Run(src_, "setup.exe", "ok,no", InstallClicks(lines)), 0) << boxes_;
  const int exit = 20 + lines + 50;
  ASSERT_EQ(Run(installed_, "setup.exe", "yes",
                {"2 mouse 240 260", "3 button left down", "4 button left up",
                 std::to_string(exit) + " button left down", std::to_string(exit + 1) + " button left up"}),
            0)
      << boxes_;
  EXPECT_EQ(boxes_, "messagebox: " + kTitle + ": アンインストールしますか？\n");
  expectRemoved();

  if (RunCommand("command -v xvfb-run > /dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  ASSERT_EQ(Run(src_, "setup.exe", "ok,no", InstallClicks(lines)), 0) << boxes_;
  // The pointer moves only up to the Uninstall click; a click on every later frame does nothing
  // until the completion screen, where it ends the run. A window that never repaints would never
  // get there, so the run is bounded.
  std::string script = "1 mouse 240 260\n2 mouse 240 260\n3 button left down\n3 button left up\n";
  for (int frame = 4; frame < 400; ++frame)
    script += std::to_string(frame) + " button left down\n" + std::to_string(frame) + " button left up\n";
  WriteFileBytes(dir_.path() / "input.txt", script);
  const std::string command = "cd '" + installed_.string() + "' && env -u VELUNE_HEADLESS -u VELUNE_STEP_MS" + Home() +
                              " VELUNE_MSGBOX=yes VELUNE_INPUT='" + dir_ / "input.txt" +
                              "' timeout 120 xvfb-run -a ./setup.exe 2> '" + dir_ / "boxes.txt" + "'";
  ASSERT_EQ(RunCommand(command), 0) << ReadFileBytes(dir_.path() / "boxes.txt");
  expectRemoved();
}

TEST_F(SetupRunTest, ADeclinedDesktopShortcutIsNotMade) {
  BuildDemo();
  ASSERT_EQ(Run(src_, "setup.exe", "ok,no", InstallClicks(static_cast<int>(copyLines_.size()))), 0) << boxes_;
  EXPECT_TRUE(fs::exists(Group() / (kTitle + ".desktop")));
  EXPECT_FALSE(fs::exists(Desktop()));
}

TEST_F(SetupRunTest, AFreshHomeGetsItsStartMenuAndDesktopFolders) {
  BuildDemo();
  fs::remove_all(dir_.path() / "home");
  ASSERT_EQ(Run(src_, "setup.exe", "ok,yes", InstallClicks(static_cast<int>(copyLines_.size()))), 0) << boxes_;
  EXPECT_EQ(boxes_.find("所有権"), std::string::npos) << boxes_;
  EXPECT_TRUE(fs::exists(Group() / (kTitle + ".desktop")));
  EXPECT_TRUE(fs::exists(Group() / (kReadme + ".desktop")));
  EXPECT_TRUE(fs::exists(Group() / (kTitle + "のアンインストール.desktop")));
  EXPECT_TRUE(fs::exists(Desktop()));
}

// Links planted in the install folder, to files outside it: the copy refuses them with its box,
// the uninstall removes a listed link itself, and del_me.bat replaces the link in its place.
TEST_F(SetupRunTest, LinksPlantedInTheInstallFolderChangeNothingOutside) {
  BuildDemo();
  const int lines = static_cast<int>(copyLines_.size());
  WriteFileBytes(dir_.path() / "outside/victim", "keep");
  fs::create_directories(installed_);
  fs::create_symlink(dir_.path() / "outside/victim", installed_ / (kReadme + ".txt"));
  Run(src_, "setup.exe", "ok,no", InstallClicks(lines), 200);
  EXPECT_NE(boxes_.find(kReadme + ".txtをコピーできません。:5\n"), std::string::npos) << boxes_;
  EXPECT_EQ(ReadFileBytes(dir_.path() / "outside/victim"), "keep");
  EXPECT_FALSE(fs::exists(installed_ / "Uninstall.dir"));

  fs::remove(installed_ / (kReadme + ".txt"));
  ASSERT_EQ(Run(src_, "setup.exe", "ok,no", InstallClicks(lines)), 0) << boxes_;
  fs::remove(installed_ / (kReadme + ".txt"));
  fs::create_symlink(dir_.path() / "outside/victim", installed_ / (kReadme + ".txt"));
  fs::create_symlink(dir_.path() / "outside/victim", installed_ / "del_me.bat");
  ASSERT_EQ(Run(installed_, "setup.exe", "yes", UninstallClicks(lines)), 0) << boxes_;
  EXPECT_EQ(ReadFileBytes(dir_.path() / "outside/victim"), "keep");
  EXPECT_FALSE(fs::exists(fs::symlink_status(installed_ / (kReadme + ".txt"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(installed_ / "del_me.bat")));
  EXPECT_FALSE(fs::exists(installed_ / "setup.exe"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "outside"), {}), 1);
}

TEST_F(SetupRunTest, NestedFoldersAreMadeParentsFirstAndRemovedAgain) {
  BuildDemo();
  WriteFileBytes(src_ / "SOUND/SE/a.wav", "RIFFa");
  WriteFileBytes(src_ / "SOUND/BGM/表.ogg", "OggS");
  fs::path stage = dir_.path() / "stage";
  RunCommand(std::string(VELUNE_BIN_DIR) + "/pkd extract '" + src_.string() + "/data.pkd' '" + stage.string() + "'");
  // 表 is 95 5C in Shift-JIS: its trail byte is no separator.
  WriteFileBytes(stage / "install.dir", "INIT\r\nMKDIR\tSOUND\r\nMKDIR\tSOUND\\SE\r\nMKDIR\tSOUND\\BGM\r\n"
                                        "COPY\tSOUND\\SE\\a.wav\r\nCOPY\tSOUND\\BGM\\\x95\x5C.ogg\r\n"
                                        "COPY\tdata.pkd\r\nCOPY\tsetup.exe\r\n");
  ASSERT_EQ(RunCommand(std::string(VELUNE_BIN_DIR) + "/pkd pack '" + src_.string() + "/data.pkd' '" + stage.string() + "'"),
            0);
  ASSERT_EQ(Run(src_, "setup.exe", "ok,no", InstallClicks(8)), 0) << boxes_;
  EXPECT_EQ(ReadFileBytes(installed_ / "SOUND/SE/a.wav"), "RIFFa");
  EXPECT_EQ(ReadFileBytes(installed_ / "SOUND/BGM/表.ogg"), "OggS");
  EXPECT_EQ(ReadFileBytes(installed_ / "Uninstall.dir"),
            "DELETE\tsetup.exe\r\nDELETE\tdata.pkd\r\nDELETE\tSOUND\\BGM\\\x95\x5C.ogg\r\nDELETE\tSOUND\\SE\\a.wav\r\n"
            "RMDIR\tSOUND\\BGM\r\nRMDIR\tSOUND\\SE\r\nRMDIR\tSOUND\r\n");
  WriteFileBytes(installed_ / "SOUND/BGM/user.ogg", "mine");  // keeps its folder
  ASSERT_EQ(Run(installed_, "setup.exe", "yes", UninstallClicks(7)), 0) << boxes_;
  EXPECT_FALSE(fs::exists(installed_ / "SOUND/SE"));
  EXPECT_TRUE(fs::exists(installed_ / "SOUND/BGM/user.ogg"));
  EXPECT_FALSE(fs::exists(installed_ / "SOUND/BGM/表.ogg"));
}

TEST_F(SetupRunTest, EndingsAndTheirExitCodes) {
  BuildDemo();
  fs::path stage = dir_.path() / "stage";
  RunCommand(std::string(VELUNE_BIN_DIR) + "/pkd extract '" + src_.string() + "/data.pkd' '" + stage.string() + "'");
  const std::string repack =
      std::string(VELUNE_BIN_DIR) + "/pkd pack '" + src_.string() + "/data.pkd' '" + stage.string() + "'";

  // Closing the finished installation asks, and OK ends with -1.
  std::vector<std::string> clicks = InstallClicks(2);
  clicks.resize(12);
  ASSERT_EQ(Run(src_, "setup.exe", "ok,no", clicks, 150), 255);
  EXPECT_NE(boxes_.find("インストールを中止しますか？\nmessagebox: " + kTitle + ": インストールを中止しました\n"),
            std::string::npos)
      << boxes_;

  // Closed on the first screen: 0, no box.
  EXPECT_EQ(Run(src_, "setup.exe", "", {}, 3), 0);
  EXPECT_EQ(boxes_, "");

  // A configuration line it does not know: its line number, caption TITLE, then 0.
  WriteFileBytes(stage / "system", "TITLE\tX\r\nINSTALL_NO\t1\r\nVERSION\t2\r\n");
  ASSERT_EQ(RunCommand(repack), 0);
  EXPECT_EQ(Run(src_, "setup.exe", "", {}), 0);
  EXPECT_EQ(boxes_, "messagebox: X: 2行目 : 解釈できない命令があります。\n");

  // A copy list with a command it does not know ends after its box with 0, nothing recorded.
  WriteFileBytes(stage / "system", "TITLE\tX\r\nINSTALL_NO\t1\r\nEXE_NAME\tvelune\r\n");
  WriteFileBytes(stage / "install.dir", "INIT\r\nUNPACK\tall\r\n");
  ASSERT_EQ(RunCommand(repack), 0);
  EXPECT_EQ(Run(src_, "setup.exe", "ok", InstallClicks(2)), 0);
  EXPECT_NE(boxes_.find("messagebox: X: 1行目 : 解釈できない命令があります。\n"), std::string::npos) << boxes_;
  EXPECT_EQ(ReadFileBytes(dir_.path() / "registry").find("SOFTWARE\\X\t"), std::string::npos);
  EXPECT_FALSE(fs::exists(Group().parent_path() / "X"));

  // A copy line naming a file beside the install folder (and beside the source folder) is a bad
  // command: nothing is copied.
  WriteFileBytes(stage / "install.dir", "INIT\r\nCOPY\t..\\escaped\r\n");
  WriteFileBytes(dir_.path() / "escaped", "outside");
  ASSERT_EQ(RunCommand(repack), 0);
  EXPECT_EQ(Run(src_, "setup.exe", "ok", InstallClicks(2)), 0);
  EXPECT_NE(boxes_.find("messagebox: X: 1行目 : 解釈できない命令があります。\n"), std::string::npos) << boxes_;
  EXPECT_FALSE(fs::exists(dir_.path() / "games/escaped"));

  // Configurations that would leave the install folder, the group or the record's key without a
  // name or outside their place.
  const struct {
    const char* system;
    int code;
    const char* box;
  } configurations[] = {
      {"TITLE\tX\r\nINSTALL_NO\t1\r\n", 254, "ERROR: TITLEとEXE_NAMEが設定されていません。"},
      {"INSTALL_NO\t1\r\nEXE_NAME\tvelune\r\n", 254, "ERROR: TITLEとEXE_NAMEが設定されていません。"},
      {"TITLE\t\r\nEXE_NAME\tvelune\r\n", 0, ": 0行目 : 解釈できない命令があります。"},
      {"TITLE\t..\r\nEXE_NAME\tvelune\r\n", 0, ": 0行目 : 解釈できない命令があります。"},
      {"TITLE\tX\r\nEXE_NAME\t..\\..\\bin\\sh\r\n", 0, "X: 1行目 : 解釈できない命令があります。"},
  };
  for (const auto& c : configurations) {
    SCOPED_TRACE(c.system);
    WriteFileBytes(stage / "system", c.system);
    ASSERT_EQ(RunCommand(repack), 0);
    EXPECT_EQ(Run(src_, "setup.exe", "", {}), c.code);
    EXPECT_EQ(boxes_, std::string("messagebox: ") + c.box + "\n");
  }
  EXPECT_EQ(ReadFileBytes(dir_.path() / "registry").find("SOFTWARE\t"), std::string::npos);

  // No "system": -2 after its box.
  fs::remove(stage / "system");
  ASSERT_EQ(RunCommand(repack), 0);
  EXPECT_EQ(Run(src_, "setup.exe", "", {}), 254);
  EXPECT_EQ(boxes_, "messagebox: ERROR: コピーリストを読み込むことが出来ませんでした\n");

  // A missing skin, or no data.pkd at all: -1 without a box.
  WriteFileBytes(stage / "system", "TITLE\tX\r\n");
  fs::remove(stage / "exit_s.png");
  ASSERT_EQ(RunCommand(repack), 0);
  EXPECT_EQ(Run(src_, "setup.exe", "", {}), 255);
  EXPECT_EQ(boxes_, "");
  fs::remove(src_ / "data.pkd");
  EXPECT_EQ(Run(src_, "setup.exe", "", {}), 255);
  EXPECT_EQ(boxes_, "");
}

// Without a display the window cannot be made: 0, as for a refused window, with one line saying
// so instead of running unseen. The run is bounded, so that a hang fails (124).
TEST_F(SetupRunTest, WithoutADisplayTheStartEndsWithItsLine) {
  BuildDemo();
  ASSERT_EQ(RunCommand("cd '" + src_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u VELUNE_HEADLESS -u SDL_VIDEODRIVER" +
                       Home() + " timeout 10 ./setup.exe 2> '" + dir_ / "err.txt" + "'"),
            0);
  EXPECT_EQ(ReadFileBytes(dir_.path() / "err.txt"),
            "window: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
            "VELUNE_HEADLESS=1 runs without a window\n");
}

// A real window on a virtual X display, each screen written to build/captures. A windowed
// installer counts its paints as frames, not its idle turns, so the script moves the pointer on
// every frame to keep the window repainting.
TEST_F(SetupRunTest, InstallsInARealWindowUnderXvfb) {
  if (RunCommand("command -v xvfb-run > /dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  BuildDemo();
  const fs::path captures = fs::path(VELUNE_BIN_DIR).parent_path() / "captures";
  fs::create_directories(captures);
  for (const auto& entry : fs::directory_iterator(captures))
    if (entry.path().filename().string().rfind("setup-", 0) == 0) fs::remove(entry.path());
  std::vector<std::string> input;
  for (int frame = 1; frame < 120; ++frame) {
    const char* where = frame < 6 ? "240 210" : frame < 10 ? "50 28" : frame < 14 ? "424 312" : frame < 40 ? "400 312" : "240 250";
    input.push_back(std::to_string(frame) + " mouse " + where);
  }
  for (int frame : {3, 7, 11, 15, 100}) {
    input.push_back(std::to_string(frame) + " button left down");
    input.push_back(std::to_string(frame) + " button left up");
  }
  std::string script;
  for (const std::string& line : input) script += line + "\n";
  WriteFileBytes(dir_.path() / "input.txt", script);
  const fs::path shots = dir_.path() / "shots";
  fs::create_directories(shots);
  const std::string frames = "1,3,4,8,12,13,16,20,27,41";
  const std::string command = "cd '" + src_.string() + "' && env -u VELUNE_HEADLESS -u VELUNE_STEP_MS" + Home() +
                              " VELUNE_FOLDER='" + dir_ / "games" + "' VELUNE_MSGBOX=ok,yes VELUNE_INPUT='" +
                              dir_ / "input.txt" + "' VELUNE_MAX_FRAMES=300 VELUNE_CAPTURE='" + shots.string() +
                              "' VELUNE_CAPTURE_FRAMES=" + frames + " xvfb-run -a ./setup.exe 2> '" + dir_ / "boxes.txt" +
                              "'";
  ASSERT_EQ(RunCommand(command), 0) << ReadFileBytes(dir_.path() / "boxes.txt");
  EXPECT_NE(ReadFileBytes(dir_.path() / "boxes.txt")
                .find("messagebox: " + kTitle + ": デスクトップにショートカットを作成しますか？\n"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(installed_ / "Uninstall.dir"));
  EXPECT_TRUE(fs::exists(Group() / (kTitle + ".desktop")));
  std::stringstream list(frames);
  for (std::string frame; std::getline(list, frame, ',');) {
    const std::string name = "frame-" + std::string(6 - frame.size(), '0') + frame + ".png";
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(shots / name));
    EXPECT_EQ(ReadFileBytes(shots / name).substr(1, 3), "PNG");
    fs::copy_file(shots / name, captures / ("setup-" + name), fs::copy_options::overwrite_existing);
  }
}

}  // namespace
