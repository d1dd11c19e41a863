#pragma once
// What the application object asks of the visual-novel engine and of the action game. Both live
// above the framework, so the application reaches them through these bases; the program installs
// its objects with CGameApp::SetParts before start-up.
#include <cstdint>
#include <string>

#include "framework/app/GameProgressRecord.h"

class CPackFile;
class CTokenReader;

// Which of the two the application's frame goes to.
enum AppMode : int32_t {
  kAppModeEngine = 0,
  kAppModeActionGame = 1,
};

// What a frame of the engine or of the action game asks of the application.
enum FrameRequest : int {
  kFrameNotReady = -1,
  kFrameNothing = 0,
  kFrameSwitchWindowMode = 1,
};

// The actions of CGameApp::IsTriggered and CGameApp::IsHeld. 9, 10 and every number not named
// here are never pressed.
enum VirtualButton : int {
  kButtonUp = 0,
  kButtonDown = 1,
  kButtonLeft = 2,
  kButtonRight = 3,
  kButtonDecide = 4,
  kButtonCancel = 5,
  kButtonThird = 6,
  kButtonFourth = 7,
  kButtonL1 = 8,
  kButtonR1 = 11,
};

class CActionGameBase {
 public:
  virtual ~CActionGameBase() = default;
  virtual void LoadAssets() = 0;
  virtual void CreateDeviceResources() = 0;
  virtual void ReleaseDeviceResources() = 0;
  virtual void RenderCover() = 0;
  // Always kFrameNothing: the action game never asks for the other window mode.
  virtual FrameRequest Tick(int frameMs) = 0;
  virtual void StartStage(const std::string& stageName) = 0;
  // The round of the running stage sequence (0 none, 1 to 3); while it is 1 or 2 the engine's
  // script play draws the heads-up display over its scene.
  virtual int RoundNumber() const { return 0; }
  virtual void DrawHud() {}
  // The title ends a running stage sequence's rounds and a new story starts the score at 0.
  virtual void SetRoundNumber(int) {}
  virtual void SetScore(int) {}
  // The four values a scene record carries: stored when one is written, applied when one is
  // loaded or a history snapshot restored.
  virtual GameProgressRecord Progress() const { return {}; }
  virtual void ApplyProgress(const GameProgressRecord& record) { (void)record; }
};

class CADVBase {
 public:
  virtual ~CADVBase() = default;
  virtual bool Init() = 0;
  virtual FrameRequest Update(int frameMs) = 0;
  virtual void OnLostDevice() = 0;
  virtual void OnResetDevice() = 0;
  virtual void SetFullInstall(bool full) = 0;
  // The stage's picture after a cleared round, from the package given.
  virtual bool SubBGLoadFromPNG(int channel, const std::string& entryName, const CPackFile* pack) = 0;
  // The scene behind the action game's intro.
  virtual void DrawScene() = 0;
  virtual void ResetTileAlpha() = 0;
  virtual CTokenReader& ScriptReader() = 0;
  virtual void SetScriptState(int state) = 0;
  virtual void SetAreaScope(bool on) = 0;
};
