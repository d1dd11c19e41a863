#pragma once
// The installer's program-wide state: one thread, alive for the whole run.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/PackFile.h"
#include "setup/LineQueue.h"

namespace platform {
class Window;
}

// Bytes of TITLE with its terminating zero; a longer title is cut at a character boundary.
constexpr size_t kTitleBufferSize = 128;
// Bytes of one list line with its terminating zero; longer lines are refused (LineList.h).
constexpr size_t kLineBufferSize = 2048;

// Screens of the installer window.
enum SetupScreen : int32_t {
  kScreenStart = 0,
  kScreenFolder = 1,
  kScreenConfirm = 2,
  kScreenCopying = 3,
  kScreenRegistering = 4,
  kScreenInstalled = 5,
  kScreenUninstallAsk = 100,
  kScreenDeleting = 101,
  kScreenUninstalled = 102,
};

// Copy behaviour of COPY: 2 replaces existing files, 0 and 1 copy only missing ones.
constexpr int32_t kCopyModeNotExist = 0;
constexpr int32_t kCopyModeProtect = 1;
constexpr int32_t kCopyModeOverwrite = 2;

struct InstallRecord {
  int32_t installNo = 0;
  std::string installDir;
};

struct LineList {
  std::vector<std::string> lines;
  int32_t count = 0;
  int32_t index = 0;
};

extern char TITLE[kTitleBufferSize];
extern std::string g_TitleSuffix;
extern std::string EXE_NAME;
extern int32_t INSTALL_NO;  // configured for this package
extern std::string g_BaseDir;
extern InstallRecord g_InstallRecord;
extern LineList g_LineList;
extern int32_t g_Screen;
extern int32_t g_Hover;
extern bool g_BoxUp;
extern bool g_Installed;
extern bool g_RunningInstalledCopy;
extern bool g_SelfRemoveAtExit;
extern std::string g_CurrentFile;
extern int32_t g_CopyMode;
extern CLineQueue g_UninstallQueue;
extern platform::Window* g_MainWindow;
extern CPackFile g_SetupPack;  // "data.pkd"

// base + "\" + TITLE.
std::string InstallDir();

// Every field back to its start value (the package stays as opened): for tests.
void ResetSetupState();
