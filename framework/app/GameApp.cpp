#include "framework/app/GameApp.h"

#include <cstdio>

#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/TokenReader.h"
#include "framework/app/DeviceState.h"
#include "framework/app/GamePlaceholders.h"
#include "framework/app/Input.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/Clock.h"

CGameApp::CGameApp()
    : m_OwnActionGame(std::make_unique<CActionGamePlaceholder>()),
      m_OwnEngine(std::make_unique<CADVPlaceholder>()),
      m_ActionGame(m_OwnActionGame.get()),
      m_Engine(m_OwnEngine.get()) {}

CGameApp::~CGameApp() = default;

void CGameApp::SetParts(CActionGameBase* actionGame, CADVBase* engine) {
  m_ActionGame = actionGame != nullptr ? actionGame : m_OwnActionGame.get();
  m_Engine = engine != nullptr ? engine : m_OwnEngine.get();
}

bool CGameApp::IsRunningFullScreen() const { return HasDevice() && windowed == 0; }

bool CGameApp::Start() {
  if (!firstStart) return true;
  firstStart = 0;
  platform::SetCursor(platform::Cursor::App);
  SetNoVertexShader();
  ActionGame().LoadAssets();
  Engine().Init();
  return true;
}

int CGameApp::Tick() {
  if (!ready) return -1;
  thisTime = platform::GetTickMs();
  frameTime = static_cast<int32_t>(thisTime - lastTime);
  lastTime = thisTime;

  platform::BeginInputFrame();
  g_Input.PollKeyboard();
  g_Input.PollMouse();
  g_Input.PollJoysticks();

  switch (TestCooperativeLevel()) {
    case DeviceCheck::Lost:
      return 0;
    case DeviceCheck::NeedsReset:
      ResetDevice();
      return 0;
    case DeviceCheck::Ready:
      break;
  }

  cursor = platform::GetCursorPos();
  if (windowed) {
    cursor = platform::ScreenToClient(window, cursor);
    cursorInside = cursor.x >= 0 && cursor.x < kScreenWidth && cursor.y >= 0 && cursor.y < kScreenHeight;
  } else {
    cursorInside = 1;
  }

  UpdateMouseAndPad();
  RestoreRenderTarget();

  FrameRequest result = kFrameNothing;
  if (BeginFrameScene()) {
    PrepareDraw();
    if (coverRequest) {
      ActionGame().RenderCover();
      coverRequest = 0;
    }
    result = mode == kAppModeEngine ? Engine().Update(frameTime) : ActionGame().Tick(frameTime);
  }
  EndFrameScene();

  if (!PresentFrame()) ResetDevice();

  if (result == kFrameSwitchWindowMode) {
    if (ToggleWindowMode()) {
      SaveSystemData(windowed);
      ActionGame().RenderCover();
    } else {
      quitRequest = 1;
    }
  }
  if (quitRequest) {
    ready = 0;
    platform::PostQuitMessage(0);
  }
  platform::SleepMs(1);
  return 0;
}

void CGameApp::UpdateMouseAndPad() {
  leftClick = 0;
  rightClick = 0;
  if (!windowActive) return;
  if (g_Input.IsMousePressed(0)) leftClick = 1;
  if (g_Input.IsMousePressed(1)) rightClick = 1;
  for (int i = 0; i < 6; ++i) prevPadAxes[i] = padAxes[i];
  g_Input.GetPadAxes(0, padAxes[0], padAxes[1], padAxes[2]);
  g_Input.GetPadRotation(0, padAxes[3], padAxes[4], padAxes[5]);
}

void CGameApp::StartActionGame(const std::string& stageName) {
  ActionGame().StartStage(stageName);
  mode = kAppModeActionGame;
}

void CGameApp::EndActionGame(const std::string& pictureName, const std::string& scriptName) {
  if (!pictureName.empty()) Engine().SubBGLoadFromPNG(0, "STAGEDATA\\BG\\" + pictureName + ".png", &g_SystemPack);
  Engine().ResetTileAlpha();
  std::string name = scriptName.empty() ? "startup.scp" : scriptName;
  CTokenReader& reader = Engine().ScriptReader();
  char text[1024];
  if (reader.Load("SCP\\" + name)) {
    Engine().SetScriptState(0);
    std::snprintf(text, sizeof text, "Load Script [%s]", name.c_str());
    LogAt(1, text, reader.GetFileName(), reader.m_CurrentLine);
  } else {
    std::snprintf(text, sizeof text, "ERROR: Load fail [%s]", name.c_str());
    LogAt(2, text, reader.GetFileName(), reader.m_CurrentLine);
  }
  Engine().SetAreaScope(false);
  mode = kAppModeEngine;
}
