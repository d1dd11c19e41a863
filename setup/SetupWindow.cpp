#include "setup/SetupWindow.h"

#include <vector>

#include "framework/WindowClass.h"
#include "platform/sys/DeleteBatch.h"
#include "platform/sys/File.h"
#include "platform/sys/FileBelow.h"
#include "platform/sys/Path.h"
#include "setup/ConfigLine.h"
#include "setup/CopyLine.h"
#include "setup/Folders.h"
#include "setup/InstallRecordStore.h"
#include "setup/LineList.h"
#include "setup/SetupBox.h"
#include "setup/SetupPaint.h"
#include "setup/SetupState.h"
#include "setup/SetupTexts.h"
#include "setup/StartMenu.h"
#include "setup/UninstallLine.h"

namespace {

constexpr uint32_t kSetupStyle = platform::kWsPopup | platform::kWsCaption | platform::kWsSysMenu;

// 172,800 pixels for 480 × 360. The vector is not resized here, so the pointer from SetupPicture
// stays valid between paints.
std::vector<uint32_t> g_Picture(static_cast<size_t>(kSetupWidth) * kSetupHeight);

// Both bounds are excluded: Within(y, 200, 222) holds for 201 to 221.
bool Within(int value, int low, int high) { return low < value && value < high; }

void OnMouseMove(platform::Window* window, intptr_t lParam) {
  const int x = static_cast<int>(lParam & 0xFFFF);
  const int y = static_cast<int>((lParam >> 16) & 0xFFFF);
  // Starting from 0 clears the item when the mouse leaves it. A number has meaning only together
  // with g_Screen: 2 is uninstall on the start screen, back on the folder screen and begin copying
  // on the confirm screen.
  g_Hover = 0;
  switch (g_Screen) {
    case kScreenStart:
      if (Within(x, 176, 304)) {
        if (Within(y, 200, 222) && !g_RunningInstalledCopy) g_Hover = 1;
        if (Within(y, 250, 272) && g_Installed) g_Hover = 2;
      }
      break;
    case kScreenFolder:
      if (Within(y, 16, 40) && !g_Installed && Within(x, 32, 80)) g_Hover = 1;
      if (Within(y, 300, 324)) {
        if (Within(x, 32, 80)) g_Hover = 2;
        if (Within(x, 400, 448)) g_Hover = 3;
      }
      break;
    case kScreenConfirm:
      if (Within(y, 300, 324)) {
        if (Within(x, 32, 80)) g_Hover = 1;
        if (Within(x, 320, 448)) g_Hover = 2;
      }
      break;
    case kScreenInstalled:
    case kScreenUninstalled:
      if (Within(y, 240, 264) && Within(x, 140, 340)) g_Hover = 1;
      break;
    default:
      break;
  }
  platform::SetCursor(g_Hover != 0 ? platform::Cursor::App : platform::Cursor::Arrow);
  platform::InvalidateRect(window, false);
}

void ListLoadFailure(platform::Window* window, const char* text) {
  // Stays set after the box closes, so paints that arrive before the quit message run no step on a
  // list that did not load.
  g_BoxUp = true;
  platform::MessageBox(window, text, "ERROR", platform::kMbOk);
  platform::PostQuitMessage(0);
}

// Acts on g_Hover from the last mouse move, not on the position of the click. The cases that
// switch screens therefore clear g_Hover, or a second click without a move would be taken as an
// item of the new screen.
void OnClick(platform::Window* window) {
  switch (g_Screen) {
    case kScreenStart:
      if (g_Hover == 1) {
        g_Screen = kScreenFolder;
        g_Hover = 0;
        const std::string& dir = g_InstallRecord.installDir;
        // The size test comes first because the unsigned subtraction would wrap for a shorter
        // path. With a suffix of "\Foo", "C:\Games\Foo" is compared from character 8 on and leaves
        // "C:\Games"; a path without the suffix becomes the base as it is.
        if (g_Installed && !dir.empty()) {
          // Only the last component is the title: the folders above may hold it too.
          const bool titled = dir.size() >= g_TitleSuffix.size() &&
                              dir.compare(dir.size() - g_TitleSuffix.size(), std::string::npos, g_TitleSuffix) == 0;
          g_BaseDir = titled ? dir.substr(0, dir.size() - g_TitleSuffix.size()) : dir;
        } else {
          g_BaseDir = DefaultBaseDir(window);
        }
      } else if (g_Hover == 2) {
        g_Screen = kScreenUninstallAsk;
        int answer = platform::MessageBox(window, kTextUninstallAsk, TITLE, platform::kMbYesNo);
        g_Hover = 0;
        if (answer == platform::kIdYes) {
          // No step is sent here: the next paint finds kScreenDeleting and sends the first one.
          g_Screen = kScreenDeleting;
          // Without a recorded folder the list would be looked for at the root.
          if (g_InstallRecord.installDir.empty() ||
              !LoadLines(g_InstallRecord.installDir + "\\Uninstall.dir", false))
            ListLoadFailure(window, kTextUninstallListLoadFailed);
        } else {
          g_Screen = kScreenStart;
        }
      }
      break;
    case kScreenFolder:
      if (g_Hover == 1 && !g_Installed) {
        g_BaseDir = BrowseBaseDir(window);
      } else if (g_Hover == 2) {
        g_Screen = kScreenStart;
        g_Hover = 0;
      } else if (g_Hover == 3) {
        g_Screen = kScreenConfirm;
        g_Hover = 0;
        std::string dir = InstallDir();
        if (!PathExists(dir, false, true)) {
          int answer = platform::MessageBox(window, dir + kTextFolderMissing, kTextFolderCaption, platform::kMbOkCancel);
          if (answer != platform::kIdOk) {
            g_Screen = kScreenFolder;
            g_Hover = 0;
          }
        }
      }
      break;
    case kScreenConfirm:
      if (g_Hover == 1) {
        g_Screen = kScreenFolder;
        g_Hover = 0;
      } else if (g_Hover == 2) {
        g_Screen = kScreenCopying;
        g_Hover = 0;
        if (LoadLines("install.dir", true)) {
          // Returns only after OnStep has run the first line; the paints that follow run the rest.
          platform::SendMessage(window, WM_SETUP_STEP, 0, 0);
        } else {
          ListLoadFailure(window, kTextListLoadFailed);
        }
      }
      break;
    case kScreenInstalled:
      platform::PostQuitMessage(0);
      break;
    case kScreenUninstalled:
      g_SelfRemoveAtExit = true;
      platform::PostQuitMessage(0);
      break;
    default:
      break;
  }
}

void OnStep(platform::Window* window) {
  if (g_Screen != kScreenCopying && g_Screen != kScreenDeleting) return;
  const bool copying = g_Screen == kScreenCopying;
  if (g_LineList.index < g_LineList.count) {
    const std::string& line = g_LineList.lines[static_cast<size_t>(g_LineList.index)];
    if (!(copying ? RunCopyLine(line) : RunUninstallLine(line))) {
      g_BoxUp = true;
      platform::MessageBox(window, LineErrorText(g_LineList.index), TITLE, platform::kMbOk);
      platform::PostQuitMessage(0);
      return;
    }
    ++g_LineList.index;
    // A copy command that failed has sent the window back to the folder screen: the
    // installation stops there, on the last line too, rather than report itself complete.
    if (copying && g_Screen != kScreenCopying) {
      platform::InvalidateRect(window, false);
      return;
    }
  }
  if (g_LineList.index >= g_LineList.count) {
    if (copying) {
      const std::string list = InstallDir() + "\\Uninstall.dir";
      if (g_UninstallQueue.WriteAllReversed(list)) {
        g_Screen = kScreenRegistering;
      } else {
        GuardedBox(window, list + kTextCannotWrite, TITLE, platform::kMbOk);
        g_Screen = kScreenFolder;
      }
    } else if (g_Screen == kScreenDeleting) {
      g_Screen = kScreenUninstalled;
      platform::DeleteFileBelow(g_InstallRecord.installDir, "Uninstall.dir");
      RemoveStartMenuEntries(window);
      RemoveDesktopShortcut(window);
      DeleteInstallRecord();
    }
  }
  platform::InvalidateRect(window, false);
}

// Runs inside the paint handler while g_Screen is still kScreenRegistering, so g_BoxUp is what
// keeps a paint during a box from entering it again. The last assignment ends that state, and also
// replaces the kScreenStart left by a start-menu failure.
void RunRegisteringTasks(platform::Window* window) {
  // A recorded number above INSTALL_NO keeps its record; an equal or lower one is overwritten.
  if (g_InstallRecord.installNo <= INSTALL_NO && !WriteInstallRecord())
    GuardedBox(window, kTextRegistryFailed, TITLE, platform::kMbOk);
  if (!CreateStartMenuEntries(window)) {
    g_BoxUp = true;
    platform::MessageBox(window, kTextStartMenuFailed, TITLE, platform::kMbOk);
  }
  g_BoxUp = true;
  if (platform::MessageBox(window, kTextDesktopAsk, TITLE, platform::kMbYesNo) == platform::kIdYes)
    CreateDesktopShortcut(window);
  g_BoxUp = false;
  g_Screen = kScreenInstalled;
}

void OnPaint(platform::Window* window) {
  platform::BeginInputFrame();
  platform::BeginPaint(window);
  PaintScreen(g_Picture.data());
  platform::PresentPicture(window, g_Picture.data(), kSetupWidth, kSetupHeight, kSetupWidth * 4);
  platform::EndPaint(window);
  // The step comes after EndPaint: the progress is presented before the line runs, and the step's
  // InvalidateRect asks for a new paint rather than falling inside the current one.
  if ((g_Screen == kScreenCopying || g_Screen == kScreenDeleting) && !g_BoxUp) {
    platform::SendMessage(window, WM_SETUP_STEP, 0, 0);
  } else if (g_Screen == kScreenRegistering && !g_BoxUp) {
    RunRegisteringTasks(window);
  }
}

void OnClose(platform::Window* window) {
  if (g_Screen == kScreenStart) {
    platform::PostMessage(window, platform::kWmDestroy, 0, 0);
    return;
  }
  // Closing the window cannot interrupt a list that is being worked through. On the screens below,
  // OK ends with exit code -1, while Cancel repaints and goes on.
  if (g_Screen == kScreenCopying || g_Screen == kScreenDeleting) return;
  g_BoxUp = true;
  if (platform::MessageBox(window, kTextAbortAsk, TITLE, platform::kMbOkCancel) == platform::kIdOk) {
    platform::MessageBox(window, kTextAborted, TITLE, platform::kMbOk);
    platform::PostQuitMessage(-1);
  }
  g_BoxUp = false;
  platform::InvalidateRect(window, false);
}

}  // namespace

intptr_t SetupWndProc(platform::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case platform::kWmCreate:
      CreateBrushes();
      platform::InvalidateRect(window, false);
      return 0;
    case platform::kWmPaint:
      OnPaint(window);
      return 0;
    case platform::kWmMouseMove:
      OnMouseMove(window, lParam);
      return 0;
    case platform::kWmLButtonUp:
      OnClick(window);
      return 0;
    case WM_SETUP_STEP:
      OnStep(window);
      return 0;
    case platform::kWmClose:
      OnClose(window);
      return 0;
    case platform::kWmDestroy:
      g_LineList = LineList();
      platform::PostQuitMessage(0);
      return 0;
    default:
      return platform::DefWindowProc(window, message, wParam, lParam);
  }
}

bool CreateMainWindow(int showCommand) {
  platform::Rect work = platform::GetWorkArea();
  const int x = (work.right - kSetupWidth) / 2;
  const int y = (work.bottom - kSetupHeight) / 2;
  // Adds caption and frame around the client area, so that the 480 × 360 picture fits it without
  // scaling.
  platform::Rect outer = platform::AdjustWindowRect({0, 0, kSetupWidth, kSetupHeight}, kSetupStyle);
  std::string caption = std::string(TITLE) + kTextSetupCaption;
  platform::Window* window = platform::CreateWindow(kSetupClassName, caption, kSetupStyle, x, y,
                                                    outer.right - outer.left, outer.bottom - outer.top);
  if (!window) return false;
  g_MainWindow = window;
  platform::ShowWindow(window, showCommand);
  platform::UpdateWindow(window);
  return true;
}

const uint32_t* SetupPicture() { return g_Picture.data(); }

int SetupMain(int showCommand) {
  RegisterWindowClass(kSetupClassName, SetupWndProc);
  if (!g_SetupPack.Open("data.pkd")) return -1;
  if (LoadSkins() < 0) return -1;
  if (!LoadLines("system", true)) {
    platform::MessageBox(nullptr, kTextListLoadFailed, "ERROR", platform::kMbOk);
    return -2;
  }
  bool accepted = true;
  for (int32_t i = 0; i < g_LineList.count; ++i) {
    if (!ParseConfigLine(g_LineList.lines[static_cast<size_t>(i)])) {
      platform::MessageBox(nullptr, LineErrorText(i), TITLE, platform::kMbOk);
      // The quit message waits in the queue while start-up goes on: the window is still made, then
      // the loop ends with code 0.
      platform::PostQuitMessage(0);
      accepted = false;
      break;
    }
  }
  if (accepted) {
    // Without them the install folder, the group and the record's key would have no name.
    if (TITLE[0] == '\0' || EXE_NAME.empty()) {
      platform::MessageBox(nullptr, kTextNoTitle, "ERROR", platform::kMbOk);
      return -2;
    }
    g_Screen = kScreenStart;
  }
  if (ReadInstallRecord() > 0 && g_InstallRecord.installNo != 0) {
    g_Installed = true;
    const std::string& dir = g_InstallRecord.installDir;
    // The two texts must match exactly. A match turns off item 1 of the start screen, so the
    // installed copy does not offer to install over itself.
    if (!dir.empty() && dir == GetCurrentDir()) g_RunningInstalledCopy = true;
  }
  if (!CreateMainWindow(showCommand)) return 0;
  platform::Message message;
  int exitCode = 0;
  for (;;) {
    if (!platform::GetMessage(message)) {
      exitCode = static_cast<int>(message.wParam);
      break;
    }
    platform::TranslateMessage(message);
    platform::DispatchMessage(message);
  }
  // The batch starts only now, with the message loop over, because Windows does not delete the
  // file of a running program.
  if (g_SelfRemoveAtExit && WriteSelfDeleteBatch()) {
    // The batch deletes by relative names: never run it in any folder but the recorded one.
    if (platform::SetCurrentFolder(g_InstallRecord.installDir)) platform::RunDeleteBatch("del_me.bat");
  }
  return exitCode;
}
