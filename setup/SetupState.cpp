/*
 * Defines the state shared by the installer's parts, with its start values. ResetSetupState
 * repeats those values by hand, so a new variable needs an entry there as well.
 */
#include "setup/SetupState.h"

char TITLE[kTitleBufferSize] = {};
std::string g_TitleSuffix;
std::string EXE_NAME;
int32_t INSTALL_NO = 0;
std::string g_BaseDir;
InstallRecord g_InstallRecord;
LineList g_LineList;
int32_t g_Screen = kScreenStart;
int32_t g_Hover = 0;
bool g_BoxUp = false;
bool g_Installed = false;
bool g_RunningInstalledCopy = false;
bool g_SelfRemoveAtExit = false;
std::string g_CurrentFile;
// COPY replaces files until a MODE line says otherwise.
int32_t g_CopyMode = kCopyModeOverwrite;
CLineQueue g_UninstallQueue;
platform::Window* g_MainWindow = nullptr;
CPackFile g_SetupPack(PackReadPolicy::Installer);

// Built anew on each call, so it follows changes of either part: "C:" and "Game" give "C:\Game".
std::string InstallDir() { return g_BaseDir + "\\" + TITLE; }

void ResetSetupState() {
  TITLE[0] = '\0';
  g_TitleSuffix.clear();
  EXE_NAME.clear();
  INSTALL_NO = 0;
  g_BaseDir.clear();
  g_InstallRecord = InstallRecord();
  g_LineList = LineList();
  g_Screen = kScreenStart;
  g_Hover = 0;
  g_BoxUp = false;
  g_Installed = false;
  g_RunningInstalledCopy = false;
  g_SelfRemoveAtExit = false;
  g_CurrentFile.clear();
  g_CopyMode = kCopyModeOverwrite;
  g_UninstallQueue.Clear();
  g_MainWindow = nullptr;
}
