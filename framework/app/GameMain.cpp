#include <cstdio>
#include <cstring>

#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/SjisString.h"
#include "framework/TokenReader.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "framework/app/PadConfig.h"
#include "framework/app/SoundChannels.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Path.h"

platform::Window* g_hWnd = nullptr;
std::string g_CommandLine;
char g_AppTitle[kTitleSize] = {};
char g_WindowClassName[kTitleSize] = {};
char g_LogPrefix[kTitleSize] = {};

namespace {

constexpr uint32_t kMainStyle = platform::kWsPopup | platform::kWsCaption | platform::kWsSysMenu |
                                platform::kWsMinimizeBox;
constexpr const char* kVersion = "Version 1.01 BUILD 2 (2008/03/23)";

// Copies a token into a title-sized buffer, cutting a longer one after its last whole character.
void CopyTitle(char (&out)[kTitleSize], const std::string& value, const char* what) {
  size_t n = CSjisString::CharBoundaryAtOrBefore(value, kTitleSize - 1);
  if (n < value.size()) {
    char text[256];
    std::snprintf(text, sizeof text, "%s cut to %zu bytes", what, n);
    Log(2, text);
  }
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
}


void StartupBox(const char* text, const char* caption) {
  platform::MessageBox(nullptr, text, caption, platform::kMbOk);
}

}  // namespace

bool LoadAppData() {
  CTokenReader reader;
  if (!reader.Load("CONFIG\\APPDATA.TXT")) {
    // コンフィグファイル CONFIG\APPDATA.TXT の読み込みに失敗しました
    Log(2,
        "\x83\x52\x83\x93\x83\x74\x83\x42\x83\x4f\x83\x74\x83\x40\x83\x43\x83\x8b\x20\x43\x4f\x4e\x46\x49\x47\x5c\x41"
        "\x50\x50\x44\x41\x54\x41\x2e\x54\x58\x54\x20\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73"
        "\x82\xb5\x82\xdc\x82\xb5\x82\xbd");
    return false;
  }
  for (;;) {
    std::string token = reader.NextToken();
    if (token == "EOF") break;
    if (token == "\n") continue;
    if (token == "APP_TITLE") {
      std::string title = reader.NextToken();
      CopyTitle(g_AppTitle, title, "APP_TITLE");
      CopyTitle(g_WindowClassName, title, "APP_TITLE");
    } else if (token == "LOG_PREFIX") {
      CopyTitle(g_LogPrefix, reader.NextToken(), "LOG_PREFIX");
    }
  }
  return true;
}

void RegisterWindowClass() { RegisterWindowClass(g_WindowClassName, MainWndProc); }

intptr_t MainWndProc(platform::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case platform::kWmDestroy:
      g_App.Shutdown();
      platform::PostQuitMessage(0);
      break;
    case platform::kWmActivate:
      if ((wParam & 0xFFFF) == platform::kWaActive || (wParam & 0xFFFF) == platform::kWaClickActive) {
        g_Input.AcquireAll();
        g_App.windowActive = 1;
      } else {
        g_App.windowActive = 0;
      }
      break;
    case platform::kWmPaint:
      platform::BeginPaint(window);
      platform::EndPaint(window);
      break;
    case platform::kWmSysCommand:
      if (wParam == platform::kScKeyMenu) return 0;
      break;
    default:
      break;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

int InitInstance(int showCommand) {
  platform::Rect work = platform::GetWorkArea();
  platform::Rect outer = platform::AdjustWindowRect({0, 0, kScreenWidth, kScreenHeight}, kMainStyle);
  platform::Window* window =
      platform::CreateWindow(g_WindowClassName, g_AppTitle, kMainStyle, work.right / 2 - kScreenWidth / 2,
                             work.bottom / 2 - kScreenHeight / 2, outer.right - outer.left, outer.bottom - outer.top);
  if (window == nullptr) return 0;

  g_App.Engine().SetFullInstall(true);
  Log(1, "\x83\x74\x83\x8b\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b");  // フルインストール

  if (!g_ThumbPack.Open("thumb.pkd")) {
    StartupBox("thumb.pkd not found. Initialize failed.", g_AppTitle);
    return -1;
  }
  if (!g_BgPack.Open("bg.pkd")) {
    StartupBox("bg.pkd not found. Initialize failed.", g_AppTitle);
    return -1;
  }
  if (!g_ChrPack.Open("chr.pkd")) {
    StartupBox("chr.pkd not found. Initialize failed.", g_AppTitle);
    return -1;
  }

  if (!LoadSystemData(g_App.windowed)) {
    ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
    SaveSystemData(g_App.windowed);
  }

  bool switched = false;
  if (g_CommandLine.find("-low_movie") != std::string::npos) {
    g_Settings.movieSet = 0;
    switched = true;
  }
  if (g_CommandLine.find("-full") != std::string::npos) {
    g_Settings.windowMode = 0;
    switched = true;
  }
  if (g_CommandLine.find("-window") != std::string::npos) {
    g_Settings.windowMode = 1;
    switched = true;
  }
  if (switched) SaveSystemData(g_App.windowed);

  g_hWnd = window;

  if (!LoadPadSettings("padsetting.txt")) {
    StartupBox("padsetting.txt not found. Initialize failed.", g_AppTitle);
    return -1;
  }

  g_Input.Init(nullptr, window);

  LogAt(0, "DirectSound Create", "InitInstance", 0);
  if (g_SoundDevice.Create(window)) {
    SoundVolumeSettings volumes;
    volumes.musicOn = g_Settings.musicOn != 0;
    volumes.musicStep = g_Settings.musicVolume;
    volumes.effectOn = g_Settings.seOn != 0;
    volumes.effectStep = g_Settings.seVolume;
    volumes.voiceOn = g_Settings.voiceOn != 0;
    volumes.voiceStep = g_Settings.voiceVolume;
    AttachSoundChannels(g_SoundDevice.GetDevice(), volumes);
  }

  if (!g_App.CreateDevice(window, true)) {
    StartupBox("DirectX Create Failed...", "");
    return 0;
  }

  g_Device = g_App.device;
  platform::ShowWindow(window, showCommand);
  platform::UpdateWindow(window);
  platform::SetForegroundWindow(window);
  return 1;
}

int WinMain(const std::string& commandLine, int showCommand) {
  if (!g_SystemPack.Open("system.pkd")) {
    StartupBox("system.pkd not found. Initialize failed.", "");
    return -1;
  }
  if (!LoadAppData()) {
    // アプリケーション初期化情報の取得に失敗しました。
    StartupBox("\x83\x41\x83\x76\x83\x8a\x83\x50\x81\x5b\x83\x56\x83\x87\x83\x93\x8f\x89\x8a\xfa\x89\xbb\x8f\xee\x95"
               "\xf1\x82\xcc\x8e\xe6\x93\xbe\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42",
               "");
    return -1;
  }
  RegisterWindowClass();

  bool alreadyRunning = false;
  platform::CreateInstanceLock(g_AppTitle, alreadyRunning);
  if (alreadyRunning && platform::RaiseInstanceWindow(g_AppTitle)) return 0;

  char started[1024];
  // %s %sを起動しました。
  std::snprintf(started, sizeof started, "\x25\x73\x20\x25\x73\x82\xf0\x8b\x4e\x93\xae\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42",
                g_AppTitle, kVersion);
  Log(1, started);

  g_CommandLine = commandLine;

  int init = InitInstance(showCommand);
  if (init == 0) return 0;
  if (init < 0) return -1;

  g_App.Start();

  platform::Message message;
  for (;;) {
    if (platform::PeekMessage(message)) {
      platform::TranslateMessage(message);
      platform::DispatchMessage(message);
      if (message.message == platform::kWmQuit) break;
    } else {
      g_App.Tick();
    }
  }

  if (g_Input.IsKeyDown(kKeyJ) && g_Input.IsKeyDown(kKeyX)) {
    g_LogQueue.FlushToFile(MakeLogFileName(platform::GetLocalTime()));
  }
  return static_cast<int>(static_cast<intptr_t>(message.wParam));
}
