#pragma once
// A headless installer in a temporary folder: "src" is the folder it starts from (the current
// folder), "base" the chosen base folder, a registry file, a home, program files, start menu,
// configuration and desktop of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/Path.h"
#include "platform/window/Window.h"
#include "setup/SetupState.h"
#include "setup/SetupWindow.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

class SetupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELUNE_HEADLESS", "1", 1);
    setenv("VELUNE_MSGBOX", "", 1);  // every box prints and takes its default button
    setenv("VELUNE_REGISTRY", (dir_ / "registry").c_str(), 1);
    // Every folder the installer may write to lies in the temporary folder: the tests run as
    // root on CI, where program files would otherwise be /opt.
    setenv("HOME", (dir_ / "home").c_str(), 1);
    setenv("VELUNE_PROGRAM_FILES", (dir_ / "pf").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ / "home/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "home/.config").c_str(), 1);
    setenv("XDG_DESKTOP_DIR", (dir_ / "home/Desktop").c_str(), 1);
    unsetenv("VELUNE_FOLDER");
    unsetenv("VELUNE_INPUT");
    unsetenv("VELUNE_MAX_FRAMES");
    std::filesystem::create_directories(dir_.path() / "src");
    std::filesystem::create_directories(dir_.path() / "home/.local/share");
    std::filesystem::create_directories(dir_.path() / "home/Desktop");
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path() / "src");
    platform::ResetWindowsForTest();
    ResetSetupState();
    std::strcpy(TITLE, "Demo");
    g_TitleSuffix = "\\Demo";
    EXE_NAME = "game";
    g_BaseDir = Win(dir_.path() / "base");
  }
  void TearDown() override {
    std::filesystem::current_path(oldCwd_);
    ResetSetupState();
    platform::ResetWindowsForTest();
  }

  static std::string Win(const std::filesystem::path& p) { return platform::FromHostPath(p.string()); }
  std::filesystem::path Src(const std::string& name) const { return dir_.path() / "src" / name; }
  std::filesystem::path Installed(const std::string& name) const { return dir_.path() / "base/Demo" / name; }
  std::string Registry() const { return ReadFileBytes(dir_ / "registry"); }

  // A headless main window with the installer's procedure.
  platform::Window* MakeWindow() {
    platform::RegisterWindowClass({kSetupClassName, SetupWndProc, platform::Cursor::Arrow});
    g_MainWindow = platform::CreateWindow(kSetupClassName, "Demo", 0, 0, 0, 480, 360);
    return g_MainWindow;
  }

  // A list as LoadLines would leave it.
  static void SetLines(const std::vector<std::string>& lines) {
    g_LineList.lines = lines;
    g_LineList.count = static_cast<int32_t>(lines.size());
    g_LineList.index = 0;
  }

  // The "messagebox: CAPTION: TEXT" lines (UTF-8) printed while body runs.
  template <typename Body>
  static std::string Boxes(Body body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
  }

  TempDir dir_;
  std::filesystem::path oldCwd_;
};
