#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/window/Window.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kSettingsSize = 300;

std::string Bin(const std::string& name) { return std::string(VELUNE_BIN_DIR) + "/" + name; }

// A game folder: the four packages made by pkd, padsetting.txt and a title of its own, so that
// runs of several tests never meet through the single-instance lock.
class GameFolder {
 public:
  explicit GameFolder(const std::string& title = "") {
    static int counter = 0;
    title_ = title.empty() ? "velune-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter) : title;
    WriteFileBytes(dir_.path() / "src" / "system" / "CONFIG" / "APPDATA.TXT",
                   "APP_TITLE " + title_ + "\r\nLOG_PREFIX test\r\nEOF\r\n");
    fs::create_directories(dir_.path() / "src" / "empty");
    fs::create_directories(dir_.path() / "game");
    Pack("system", "system");
    for (const char* name : {"bg", "chr", "thumb"}) Pack(name, "empty");
    WriteFileBytes(game() / "padsetting.txt", ":PAD_NO\r\n1\r\n:TYPE\r\nDEGITAL\r\n:BUTTON_1\r\nBUTTON_1\r\n");
  }

  fs::path game() const { return dir_.path() / "game"; }
  const std::string& title() const { return title_; }

  // Runs velune headless in the game folder; answers its exit code, standard error in err().
  int Run(const std::string& env, const std::string& args = "") { return RunWith("env VELUNE_HEADLESS=1 " + env, args); }

  // The same on a virtual X display, through SDL's window. The desktop's libraries (D-Bus, Mesa)
  // keep allocations to the end of the process, so leak checks are left to the headless runs.
  int RunOnDisplay(const std::string& env, const std::string& args = "") {
    return RunWith("xvfb-run -a env -u VELUNE_HEADLESS LSAN_OPTIONS=detect_leaks=0 " + env, args);
  }

  int RunWith(const std::string& prefix, const std::string& args) {
    std::string line = "cd '" + game().string() + "' && " + prefix + " '" + Bin("velune") + "' " + args + " 2> '" +
                       (dir_.path() / "err.txt").string() + "'";
    int code = RunCommand(line);
    err_ = ReadFileBytes(dir_.path() / "err.txt");
    return code;
  }

  std::string InputFile(const std::string& events) {
    fs::path file = dir_.path() / ("input" + std::to_string(++inputs_) + ".txt");
    WriteFileBytes(file, events);
    return file.string();
  }

  std::string Settings() const { return ReadFileBytes(game() / "system.dat"); }
  const std::string& err() const { return err_; }
  std::string path(const std::string& name) const { return dir_ / name; }

 private:
  void Pack(const std::string& package, const std::string& folder) {
    ASSERT_EQ(RunCommand("'" + Bin("pkd") + "' pack '" + (game() / (package + ".pkd")).string() + "' '" +
                         (dir_.path() / "src" / folder).string() + "'"),
              0);
  }

  TempDir dir_;
  std::string title_;
  std::string err_;
  int inputs_ = 0;
};

// An exit code of -1 as the shell reports it.
constexpr int kExitMinusOne = 255;

TEST(GameStartTest, RunsTheGivenFramesAndEndsWithZero) {
  GameFolder folder;
  fs::path shots = folder.game() / "shots";
  fs::create_directories(shots);
  EXPECT_EQ(folder.Run("VELUNE_MAX_FRAMES=4 VELUNE_CAPTURE=" + shots.string() + " VELUNE_CAPTURE_FRAMES=1,4,5"), 0)
      << folder.err();
  EXPECT_TRUE(fs::exists(shots / "frame-000001.png"));
  EXPECT_TRUE(fs::exists(shots / "frame-000004.png"));
  EXPECT_FALSE(fs::exists(shots / "frame-000005.png"));
  EXPECT_EQ(folder.err().find("messagebox"), std::string::npos);
}

TEST(GameStartTest, NoFramesAtAll) {
  GameFolder folder;
  fs::path shots = folder.game() / "shots";
  fs::create_directories(shots);
  EXPECT_EQ(folder.Run("VELUNE_MAX_FRAMES=0 VELUNE_CAPTURE=" + shots.string() + " VELUNE_CAPTURE_FRAMES=1"), 0);
  EXPECT_FALSE(fs::exists(shots / "frame-000001.png"));
  EXPECT_TRUE(fs::exists(folder.game() / "system.dat"));
}

struct MissingFile {
  const char* file;
  const char* message;  // as printed: "messagebox: CAPTION: TEXT", the caption being the title or empty
  bool titleCaption;
};

void PrintTo(const MissingFile& m, std::ostream* os) { *os << m.file; }

class GameMissingFileTest : public testing::TestWithParam<MissingFile> {};

TEST_P(GameMissingFileTest, EndsWithItsMessageAndMinusOne) {
  GameFolder folder;
  fs::remove(folder.game() / GetParam().file);
  EXPECT_EQ(folder.Run("VELUNE_MAX_FRAMES=3"), kExitMinusOne);
  std::string caption = GetParam().titleCaption ? folder.title() : "";
  EXPECT_EQ(folder.err(), "messagebox: " + caption + ": " + GetParam().message + "\n");
  // Nothing ran far enough to write the settings, except for the late padsetting.txt check.
  EXPECT_EQ(fs::exists(folder.game() / "system.dat"), std::string(GetParam().file) == "padsetting.txt");
}

INSTANTIATE_TEST_SUITE_P(
    EachFile, GameMissingFileTest,
    testing::Values(MissingFile{"system.pkd", "system.pkd not found. Initialize failed.", false},
                    MissingFile{"thumb.pkd", "thumb.pkd not found. Initialize failed.", true},
                    MissingFile{"bg.pkd", "bg.pkd not found. Initialize failed.", true},
                    MissingFile{"chr.pkd", "chr.pkd not found. Initialize failed.", true},
                    MissingFile{"padsetting.txt", "padsetting.txt not found. Initialize failed.", true}));

TEST(GameStartTest, AppDataMissingEndsWithItsMessage) {
  GameFolder folder;
  fs::path empty = folder.path("nothing");
  fs::create_directories(empty);
  ASSERT_EQ(RunCommand("'" + Bin("pkd") + "' pack '" + (folder.game() / "system.pkd").string() + "' '" +
                       empty.string() + "'"),
            0);
  EXPECT_EQ(folder.Run("VELUNE_MAX_FRAMES=3"), kExitMinusOne);
  EXPECT_EQ(folder.err(), "messagebox: : \xe3\x82\xa2\xe3\x83\x97\xe3\x83\xaa\xe3\x82\xb1\xe3\x83\xbc\xe3\x82\xb7\xe3\x83\xa7"
                          "\xe3\x83\xb3\xe5\x88\x9d\xe6\x9c\x9f\xe5\x8c\x96\xe6\x83\x85\xe5\xa0\xb1\xe3\x81\xae\xe5\x8f\x96"
                          "\xe5\xbe\x97\xe3\x81\xab\xe5\xa4\xb1\xe6\x95\x97\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f"
                          "\xe3\x80\x82\n");
}

// The defaults of a reset block, field by field at their offsets, the window byte 1.
std::string DefaultSettings() {
  std::string b(kSettingsSize, '\0');
  auto put32 = [&](size_t off, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b[off + i] = static_cast<char>(v >> (8 * i));
  };
  b[0x00] = 1;
  put32(0x04, 5);
  put32(0x0C, 3);
  put32(0x10, 1);
  b[0x1E] = 1;
  put32(0x20, 8);
  b[0x24] = 1;
  put32(0x28, 8);
  b[0x2C] = 1;
  put32(0x30, 8);
  for (size_t i = 0; i < 9; ++i) b[0x34 + i] = 1;
  for (size_t i = 0; i < 9; ++i) put32(0x40 + 4 * i, 8);
  put32(0x68, 8);
  b[0x6D] = 1;
  b[0x6E] = 1;
  b[0x75] = 1;
  return b;
}

TEST(GameStartTest, FirstStartWritesTheDefaults) {
  GameFolder folder;
  ASSERT_EQ(folder.Run("VELUNE_MAX_FRAMES=2"), 0) << folder.err();
  EXPECT_EQ(folder.Settings(), DefaultSettings());
}

TEST(GameStartTest, LowMovieIsRememberedAndFullStillOpensAWindow) {
  GameFolder folder;
  ASSERT_EQ(folder.Run("VELUNE_MAX_FRAMES=2", "-full -low_movie"), 0) << folder.err();
  std::string expected = DefaultSettings();
  expected[0x6D] = 0;
  EXPECT_EQ(folder.Settings(), expected);

  // A later "-full" leaves no trace either: the game starts in a window and saves that.
  ASSERT_EQ(folder.Run("VELUNE_MAX_FRAMES=2", "-full"), 0);
  EXPECT_EQ(folder.Settings(), expected);
}

TEST(GameStartTest, ExistingSettingsAreKeptByteForByte) {
  GameFolder folder;
  std::string mine = DefaultSettings();
  mine[0x01] = '\x5A';  // an unused byte keeps whatever the file holds
  mine[0x04] = 2;
  mine[0x104] = '\x77';
  WriteFileBytes(folder.game() / "system.dat", mine);
  ASSERT_EQ(folder.Run("VELUNE_MAX_FRAMES=2"), 0);
  EXPECT_EQ(folder.Settings(), mine);  // read, not rewritten
  ASSERT_EQ(folder.Run("VELUNE_MAX_FRAMES=2", "-window"), 0);
  EXPECT_EQ(folder.Settings(), mine);  // rewritten by the switch, the same bytes
}

TEST(GameStartTest, ClosingTheWindowQuits) {
  GameFolder folder;
  fs::path shots = folder.game() / "shots";
  fs::create_directories(shots);
  std::string input = folder.InputFile("# the user closes the window\n3 close\n");
  EXPECT_EQ(folder.Run("VELUNE_MAX_FRAMES=50 VELUNE_INPUT=" + input + " VELUNE_CAPTURE=" + shots.string() +
                       " VELUNE_CAPTURE_FRAMES=3,4"),
            0);
  EXPECT_TRUE(fs::exists(shots / "frame-000003.png"));
  EXPECT_FALSE(fs::exists(shots / "frame-000004.png"));
}

TEST(GameStartTest, AltF4Quits) {
  GameFolder folder;
  fs::path shots = folder.game() / "shots";
  fs::create_directories(shots);
  std::string input = folder.InputFile("2 key LMENU down\n2 key F4 down\n");
  EXPECT_EQ(folder.Run("VELUNE_MAX_FRAMES=50 VELUNE_INPUT=" + input + " VELUNE_CAPTURE=" + shots.string() +
                       " VELUNE_CAPTURE_FRAMES=2,3"),
            0);
  EXPECT_TRUE(fs::exists(shots / "frame-000002.png"));
  EXPECT_FALSE(fs::exists(shots / "frame-000003.png"));
}

TEST(GameStartTest, AltEnterSwitchesTheWindowModeAndSavesIt) {
  GameFolder folder;
  ASSERT_EQ(folder.Run("VELUNE_MAX_FRAMES=2"), 0);
  ASSERT_EQ(folder.Settings()[0], 1);

  // Held for frames 3 and 4: one press, one switch.
  std::string held = folder.InputFile("3 key LMENU down\n3 key RETURN down\n5 key RETURN up\n5 key LMENU up\n");
  ASSERT_EQ(folder.Run("VELUNE_MAX_FRAMES=8 VELUNE_INPUT=" + held), 0);
  EXPECT_EQ(folder.Settings()[0], 0);

  // Return pressed twice under one held Alt: two switches, so back in a window.
  std::string twice = folder.InputFile("3 key LMENU down\n3 key RETURN down\n4 key RETURN up\n5 key RETURN down\n"
                                       "6 key RETURN up\n6 key LMENU up\n");
  ASSERT_EQ(folder.Run("VELUNE_MAX_FRAMES=8 VELUNE_INPUT=" + twice), 0);
  EXPECT_EQ(folder.Settings()[0], 1);

  std::string once = folder.InputFile("3 key RMENU down\n3 key RETURN down\n4 key RETURN up\n6 key RMENU up\n");
  ASSERT_EQ(folder.Run("VELUNE_MAX_FRAMES=8 VELUNE_INPUT=" + once), 0);
  std::string settings = folder.Settings();
  ASSERT_EQ(settings.size(), kSettingsSize);
  EXPECT_EQ(settings[0], 0);
  EXPECT_EQ(settings.substr(1), DefaultSettings().substr(1));
}

// Starts velune headless in the folder, to run until the test ends it; with a runtime folder
// given, its lock lives there. Answers the process id, or -1 when its window never appeared.
pid_t StartFirstInstance(const GameFolder& folder, const std::string& runtimeDir = "") {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    std::string bin = Bin("velune");
    if (chdir(folder.game().c_str()) != 0) _exit(120);
    setenv("VELUNE_HEADLESS", "1", 1);
    unsetenv("VELUNE_MAX_FRAMES");
    if (!runtimeDir.empty()) setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
    execl(bin.c_str(), bin.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  // Its settings appear once its window exists and listens.
  for (int i = 0; i < 2000 && !fs::exists(folder.game() / "system.dat"); ++i) platform::SleepMs(5);
  if (fs::exists(folder.game() / "system.dat")) return pid;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return -1;
}

void EndInstance(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

std::string HandOverLine(const std::string& title) {
  return "instance: " + title + " runs already; its window was brought to the front\n";
}

TEST(GameStartTest, SecondInstanceFindsTheFirstAndEnds) {
  GameFolder first;
  GameFolder second(first.title());
  pid_t pid = StartFirstInstance(first);
  bool started = pid > 0;

  fs::path shots = second.game() / "shots";
  fs::create_directories(shots);
  int code = second.Run("VELUNE_MAX_FRAMES=3 VELUNE_CAPTURE=" + shots.string() + " VELUNE_CAPTURE_FRAMES=1");
  if (started) EndInstance(pid);

  ASSERT_TRUE(started);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(second.err(), HandOverLine(first.title()));
  EXPECT_FALSE(fs::exists(second.game() / "system.dat"));
  EXPECT_FALSE(fs::exists(shots / "frame-000001.png"));
}

// The lock belongs to the user's own folder: a copy with another folder (another user) starts as
// if alone, one with the same folder hands over. A copy that ends takes its socket away and
// leaves the lock file.
TEST(GameStartTest, EachUsersLockFolderHasItsOwnInstance) {
  TempDir runtime;
  const std::string mine = runtime / "mine", theirs = runtime / "theirs";
  fs::create_directories(mine);
  fs::create_directories(theirs);
  GameFolder first;
  pid_t pid = StartFirstInstance(first, mine);
  ASSERT_GT(pid, 0);
  GameFolder other(first.title());
  const int otherCode = other.Run("XDG_RUNTIME_DIR='" + theirs + "' VELUNE_MAX_FRAMES=3");
  GameFolder again(first.title());
  const int againCode = again.Run("XDG_RUNTIME_DIR='" + mine + "' VELUNE_MAX_FRAMES=3");
  EndInstance(pid);

  EXPECT_EQ(otherCode, 0);
  EXPECT_TRUE(fs::exists(other.game() / "system.dat"));
  EXPECT_EQ(other.err().find("instance:"), std::string::npos) << other.err();
  EXPECT_EQ(againCode, 0);
  EXPECT_EQ(again.err(), HandOverLine(first.title()));
  EXPECT_FALSE(fs::exists(again.game() / "system.dat"));

  const auto names = [](const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().extension().string());
    return found;
  };
  EXPECT_EQ(names(theirs), (std::vector<std::string>{".lock"}));  // ended by its frame limit
}

// Without a runtime folder the lock lives in a folder of the user's own, closed to others.
TEST(GameStartTest, WithoutARuntimeFolderTheLockIsTheUsersOwn) {
  GameFolder folder;
  ASSERT_EQ(folder.RunWith("env -u XDG_RUNTIME_DIR VELUNE_HEADLESS=1 VELUNE_MAX_FRAMES=2", ""), 0) << folder.err();
  const std::string own = "/tmp/velune-" + std::to_string(getuid());
  struct stat info;
  ASSERT_EQ(lstat(own.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_uid, getuid());
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(GameStartTest, LockHeldWithoutAWindowStartsNormally) {
  GameFolder folder;
  // This process holds the title's lock but has no window of it, so nobody answers.
  bool exists = true;
  ASSERT_TRUE(platform::CreateInstanceLock(folder.title(), exists));
  ASSERT_FALSE(exists);
  ASSERT_EQ(folder.Run("VELUNE_MAX_FRAMES=2"), 0);
  EXPECT_TRUE(fs::exists(folder.game() / "system.dat"));
}

// Without a display the window cannot be made: the start ends as for a refused window, with one
// line saying so, instead of running unseen. The run is bounded, so that a hang fails (124).
TEST(GameStartTest, WithoutADisplayTheStartEndsWithItsLine) {
  GameFolder folder;
  EXPECT_EQ(folder.RunWith("env -u DISPLAY -u WAYLAND_DISPLAY -u VELUNE_HEADLESS -u SDL_VIDEODRIVER timeout 10", ""), 0);
  EXPECT_EQ(folder.err(),
            "window: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
            "VELUNE_HEADLESS=1 runs without a window\n");
}

TEST(GameStartTest, LogIsWrittenBesideTheProgramOnlyWithJAndXHeld) {
  GameFolder folder;
  // A copy of the program in the game folder, so that its log lands there.
  fs::copy_file(Bin("velune"), folder.game() / "velune");
  auto logs = [&] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder.game())) {
      std::string name = entry.path().filename().string();
      if (name.rfind("zorbit_20", 0) == 0 && name.size() == 19 && name.substr(15) == ".log") ++count;
    }
    return count;
  };
  std::string local = "cd '" + folder.game().string() + "' && env VELUNE_HEADLESS=1 VELUNE_STEP_MS=16 ";
  std::string jOnly = folder.InputFile("1 key J down\n");
  ASSERT_EQ(RunCommand(local + "VELUNE_MAX_FRAMES=3 VELUNE_INPUT=" + jOnly + " ./velune"), 0);
  EXPECT_EQ(logs(), 0);
  std::string both = folder.InputFile("1 key J down\n2 key X down\n");
  ASSERT_EQ(RunCommand(local + "VELUNE_MAX_FRAMES=3 VELUNE_INPUT=" + both + " ./velune"), 0);
  ASSERT_EQ(logs(), 1);
  std::string released = folder.InputFile("1 key J down\n1 key X down\n3 key X up\n");
  ASSERT_EQ(RunCommand(local + "VELUNE_MAX_FRAMES=3 VELUNE_INPUT=" + released + " ./velune"), 0);
  for (const auto& entry : fs::directory_iterator(folder.game())) {
    if (entry.path().extension() != ".log") continue;
    std::string log = ReadFileBytes(entry.path());
    // One run's block: the start line ("%s %sを起動しました。" in Shift-JIS), CR LF line ends, one empty line.
    std::string started = "[ : 0] " + folder.title() + " Version 1.01 BUILD 2 (2008/03/23)\x82\xf0\x8b\x4e\x93\xae\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\r\n";
    EXPECT_EQ(log.find(started), 0u);
    EXPECT_EQ(log.find(started, 1), std::string::npos);  // the released run wrote nothing
    EXPECT_EQ(log.substr(log.size() - 4), "\r\n\r\n");
  }
}

TEST(GameStartTest, DemoBuildGivesAStartingGame) {
  TempDir dir;
  ASSERT_EQ(RunCommand("bash '" + std::string(VELUNE_SOURCE_DIR) + "/demo/build.sh' '" + VELUNE_BIN_DIR + "' '" +
                       dir / "demo" + "' > /dev/null"),
            0);
  for (const char* name : {"system.pkd", "bg.pkd", "chr.pkd", "thumb.pkd", "padsetting.txt", "velune"}) {
    EXPECT_TRUE(fs::exists(dir.path() / "demo" / name)) << name;
  }
  // The demo keeps its own title, so its runs take a lock folder of their own: another test may
  // run a copy of the demo at the same time.
  const std::string run = "cd '" + dir / "demo" + "' && XDG_RUNTIME_DIR='" + dir.path().string() + "' VELUNE_HEADLESS=1 ";
  EXPECT_EQ(RunCommand(run + "VELUNE_STEP_MS=16 VELUNE_MAX_FRAMES=3 ./velune"), 0);
  EXPECT_EQ(ReadFileBytes(dir.path() / "demo" / "system.dat").size(), kSettingsSize);
  // The demo's gamepad settings read without a single complaint.
  EXPECT_EQ(RunCommand(run + "VELUNE_MAX_FRAMES=1 ./velune 2>&1 | grep -q messagebox"), 1);
}

struct FaultCase {
  const char* fault;
  std::vector<int> presented;  // of frames 1..8
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.fault; }

class GameDeviceLossTest : public testing::TestWithParam<FaultCase> {};

// A lost device's frames are counted but draw nothing; the frame that resets does not draw either.
TEST_P(GameDeviceLossTest, FramesWaitForTheReset) {
  GameFolder folder;
  fs::path shots = folder.game() / "shots";
  fs::create_directories(shots);
  ASSERT_EQ(folder.Run(std::string("VELUNE_MAX_FRAMES=8 VELUNE_FAULT=") + GetParam().fault +
                       " VELUNE_CAPTURE=" + shots.string() + " VELUNE_CAPTURE_FRAMES=1,2,3,4,5,6,7,8"),
            0)
      << folder.err();
  std::vector<int> presented;
  for (int f = 1; f <= 8; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", f);
    if (fs::exists(shots / name)) presented.push_back(f);
  }
  EXPECT_EQ(presented, GetParam().presented);
}

INSTANTIATE_TEST_SUITE_P(Faults, GameDeviceLossTest,
                         // A failed reset is tried again at once with the saved parameters.
                         testing::Values(FaultCase{"lost@3", {1, 2, 6, 7, 8}},
                                         FaultCase{"lost@3,resetfail@3", {1, 2, 6, 7, 8}},
                                         FaultCase{"resetfail@1", {1, 2, 3, 4, 5, 6, 7, 8}}));

// A switch to full screen whose reset fails keeps the game in its window: every frame is still
// presented and the settings file says window.
TEST(GameStartTest, FailedSwitchToFullScreenKeepsTheWindow) {
  GameFolder folder;
  fs::path shots = folder.game() / "shots";
  fs::create_directories(shots);
  std::string input = folder.InputFile("3 key LMENU down\n3 key RETURN down\n4 key RETURN up\n4 key LMENU up\n");
  ASSERT_EQ(folder.Run("VELUNE_MAX_FRAMES=6 VELUNE_FAULT=resetfail@2 VELUNE_INPUT=" + input +
                       " VELUNE_CAPTURE=" + shots.string() + " VELUNE_CAPTURE_FRAMES=1,2,3,4,5,6"),
            0)
      << folder.err();
  for (int f = 1; f <= 6; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", f);
    EXPECT_TRUE(fs::exists(shots / name)) << name;
  }
  std::string settings = folder.Settings();
  ASSERT_EQ(settings.size(), kSettingsSize);
  EXPECT_EQ(settings[0], 1);
}

// Virtual time with the same scripted input gives the same frames, byte for byte.
TEST(GameStartTest, SameInputGivesTheSameFrames) {
  GameFolder folder;
  std::string input = folder.InputFile("2 mouse 100 120\n2 button left down\n3 button left up\n"
                                       "4 key LMENU down\n4 key RETURN down\n5 key RETURN up\n5 key LMENU up\n"
                                       "7 key SPACE down\n8 wheel -120\n");
  const std::string frames = "1,2,3,4,5,6,7,8,9,10";
  std::vector<std::vector<std::string>> runs;
  for (int run = 0; run < 2; ++run) {
    fs::path shots = folder.game() / ("shots" + std::to_string(run));
    fs::create_directories(shots);
    ASSERT_EQ(folder.Run("VELUNE_STEP_MS=16 VELUNE_MAX_FRAMES=10 VELUNE_FAULT=lost@6 VELUNE_INPUT=" + input +
                         " VELUNE_CAPTURE=" + shots.string() + " VELUNE_CAPTURE_FRAMES=" + frames),
              0)
        << folder.err();
    std::vector<std::string> pictures;
    for (int f = 1; f <= 10; ++f) {
      char name[32];
      std::snprintf(name, sizeof name, "frame-%06d.png", f);
      pictures.push_back(fs::exists(shots / name) ? ReadFileBytes(shots / name) : "");
    }
    runs.push_back(pictures);
  }
  EXPECT_FALSE(runs[0][0].empty());
  EXPECT_TRUE(runs[0][6].empty());  // frame 7 lost
  for (int f = 0; f < 10; ++f) EXPECT_EQ(runs[0][f], runs[1][f]) << "frame " << f + 1;
}

TEST(GameWindowTest, FullScreenAndBackOnADisplay) {
  if (RunCommand("command -v xvfb-run > /dev/null") != 0) GTEST_SKIP() << "no xvfb-run";
  GameFolder folder;
  fs::path shots = folder.game() / "shots";
  fs::create_directories(shots);
  // Full screen at frame 3, back to the window at frame 5.
  std::string input = folder.InputFile("3 key LMENU down\n3 key RETURN down\n4 key RETURN up\n5 key RETURN down\n"
                                       "6 key RETURN up\n6 key LMENU up\n4 mouse 20 30\n");
  ASSERT_EQ(folder.RunOnDisplay("VELUNE_MAX_FRAMES=8 VELUNE_INPUT=" + input + " VELUNE_CAPTURE=" + shots.string() +
                                " VELUNE_CAPTURE_FRAMES=4,8"),
            0)
      << folder.err();
  EXPECT_TRUE(fs::exists(shots / "frame-000004.png"));  // presented in full screen
  EXPECT_TRUE(fs::exists(shots / "frame-000008.png"));
  EXPECT_EQ(folder.Settings()[0], 1);

  std::string once = folder.InputFile("2 key LMENU down\n2 key RETURN down\n3 key RETURN up\n3 key LMENU up\n");
  ASSERT_EQ(folder.RunOnDisplay("VELUNE_MAX_FRAMES=4 VELUNE_INPUT=" + once), 0) << folder.err();
  EXPECT_EQ(folder.Settings()[0], 0);
}

// Each Present waits for the display's retrace; Xvfb reports no rate, which counts as 60 Hz, so
// 120 frames take two seconds at least (only the lower bound is checked: a busy machine is slower).
TEST(GameWindowTest, FramesKeepToTheDisplaysRate) {
  if (RunCommand("command -v xvfb-run > /dev/null") != 0) GTEST_SKIP() << "no xvfb-run";
  GameFolder folder;
  fs::path shots = folder.game() / "shots";
  fs::create_directories(shots);
  ASSERT_EQ(folder.RunOnDisplay("VELUNE_MAX_FRAMES=135 VELUNE_CAPTURE=" + shots.string() +
                                " VELUNE_CAPTURE_FRAMES=10,130"),
            0)
      << folder.err();
  const auto first = fs::last_write_time(shots / "frame-000010.png");
  const auto last = fs::last_write_time(shots / "frame-000130.png");
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(last - first).count(), 1800);
}

}  // namespace
