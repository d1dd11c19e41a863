#pragma once
// The application object of the game: start-up, the window, the device, the frame loop, the
// window-mode switch, quitting, and the hand-over between the engine and the action game.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/DeviceGlobal.h"
#include "framework/WindowClass.h"
#include "framework/app/GameParts.h"
#include "platform/gfx/Gfx.h"
#include "platform/gfx/Matrix.h"
#include "platform/window/Window.h"

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr size_t kTitleSize = 104;  // a longer title is cut at a character boundary

// The Direct3D device and its present parameters as the application keeps them.
struct CDeviceState;

class CGameApp {
 public:
  CGameApp();
  ~CGameApp();
  CGameApp(const CGameApp&) = delete;
  CGameApp& operator=(const CGameApp&) = delete;

  bool CreateDevice(platform::Window* window, bool windowedMode);
  void ResetDevice();
  // True when the game goes on in the mode the windowed flag gives: a reset to full screen that
  // fails leaves it in the window. False when the desktop's mode is unreadable or unusable.
  bool ToggleWindowMode();
  void SetupPresentParams();
  void CreateDeviceResources();
  void ReleaseDeviceResources();
  // Renders into level 0 of the texture with the depth surface; nothing unless both are given.
  void SetRenderTexture(platform::Texture* texture, platform::Surface* depthSurface);
  void RestoreRenderTarget();

  bool Start();
  int Tick();
  bool Shutdown();
  void UpdateMouseAndPad();
  void StartActionGame(const std::string& stageName);
  void EndActionGame(const std::string& pictureName, const std::string& scriptName);

  bool IsTriggered(VirtualButton action, int controller);
  bool IsHeld(VirtualButton action, int controller);

  // The program's engine and action game; placeholders until it installs its own.
  void SetParts(CActionGameBase* actionGame, CADVBase* engine);
  CActionGameBase& ActionGame() { return *m_ActionGame; }
  CADVBase& Engine() { return *m_Engine; }
  // The device exists and shows the full screen.
  bool IsRunningFullScreen() const;
  bool HasDevice() const;

  uint8_t ready = 0;
  uint8_t windowed = 0;
  uint8_t coverRequest = 0;
  platform::Device* device = nullptr;  // also in g_Device
  platform::Window* window = nullptr;
  platform::Matrix view;
  platform::Matrix projection;    // left-handed, field of view pi/2, aspect 1, 0.1 to 4000
  platform::Matrix orthographic;  // left-handed 800 x 600, depth -3000 to 3000
  platform::Vec3 eye{0.0f, 0.0f, -5.0f};
  platform::Vec3 target{0.0f, 0.0f, 0.0f};
  platform::Vec3 up{0.0f, 1.0f, 0.0f};
  platform::Light light;
  platform::Surface* thumbnail = nullptr;  // filled and released by the save screen
  uint8_t firstStart = 1;
  uint32_t lastTime = 0;
  uint32_t thisTime = 0;
  uint8_t quitRequest = 0;
  platform::Point cursor;
  uint8_t cursorInside = 0;
  uint8_t leftClick = 0;
  uint8_t rightClick = 0;
  uint8_t windowActive = 0;
  int32_t padAxes[6] = {};      // controller 0: X, Y, Z, Rx, Ry, Rz
  int32_t prevPadAxes[6] = {};
  int32_t frameTime = 0;
  AppMode mode = kAppModeEngine;

 private:
  // The frame's device steps (GameDevice.cpp).
  enum class DeviceCheck { Ready, Lost, NeedsReset };
  DeviceCheck TestCooperativeLevel();
  bool BeginFrameScene();  // per-frame states, viewport, BeginScene, clear; false when the clear failed
  void PrepareDraw();      // no vertex shader, the pre-transformed vertex format
  void EndFrameScene();
  bool PresentFrame();
  void SetNoVertexShader();

  std::unique_ptr<CDeviceState> m_Device;
  std::unique_ptr<CActionGameBase> m_OwnActionGame;
  std::unique_ptr<CADVBase> m_OwnEngine;
  CActionGameBase* m_ActionGame = nullptr;
  CADVBase* m_Engine = nullptr;
};

extern CGameApp g_App;
extern platform::Window* g_hWnd;
extern std::string g_CommandLine;
extern char g_AppTitle[kTitleSize];
extern char g_WindowClassName[kTitleSize];
extern char g_LogPrefix[kTitleSize];

// The entry function: start-up, the message loop, the log at exit. Answers the exit code.
int WinMain(const std::string& commandLine, int showCommand);
// 1 ready, 0 fatal (window or device), -1 a required file is missing (its box has been shown).
int InitInstance(int showCommand);
bool LoadAppData();
// The game's class: g_WindowClassName with MainWndProc.
void RegisterWindowClass();
intptr_t MainWndProc(platform::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
