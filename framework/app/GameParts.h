#pragma once
// What the application object asks of the visual-novel engine and of the action game. Both live
// above the framework, so the application reaches them through these bases; the program installs
// its objects with CGameApp::SetParts before start-up.
#include <string>

class CTokenReader;

class CActionGameBase {
 public:
  virtual ~CActionGameBase() = default;
  virtual void LoadAssets() = 0;
  virtual void CreateDeviceResources() = 0;
  virtual void ReleaseDeviceResources() = 0;
  virtual void RenderCover() = 0;
  // Always 0: the action game never asks for the other window mode.
  virtual int Tick(int frameMs) = 0;
  virtual void StartStage(const std::string& stageName) = 0;
  // The round of the running stage sequence (0 none, 1 to 3); while it is 1 or 2 the engine's
  // script play draws the heads-up display over its scene.
  virtual int RoundNumber() const { return 0; }
  virtual void DrawHud() {}
};

class CADVBase {
 public:
  virtual ~CADVBase() = default;
  virtual bool Init() = 0;
  // -1 not ready, 0 nothing more, 1 switch the window mode.
  virtual int Update(int frameMs) = 0;
  virtual void OnLostDevice() = 0;
  virtual void OnResetDevice() = 0;
  virtual void SetFullInstall(bool full) = 0;
  virtual bool SubBGLoadFromPNG(int channel, const std::string& entryName) = 0;
  virtual void ResetTileAlpha() = 0;
  virtual CTokenReader& ScriptReader() = 0;
  virtual void SetScriptState(int state) = 0;
  virtual void SetAreaScope(bool on) = 0;
};
