#pragma once
// Stand-ins for the engine and the action game until the program installs its own: they answer
// the application's calls and keep what it sets, and the engine's update asks for the window-mode
// switch on Alt+Enter as the engine does.
#include <memory>

#include "framework/app/GameParts.h"

class CActionGamePlaceholder final : public CActionGameBase {
 public:
  void LoadAssets() override { ++assetLoads; }
  void CreateDeviceResources() override { ++resourceCreations; }
  void ReleaseDeviceResources() override { ++resourceReleases; }
  void RenderCover() override { ++coverRenders; }
  FrameRequest Tick(int) override {
    ++ticks;
    return kFrameNothing;
  }
  void StartStage(const std::string& stageName) override { stage = stageName; }
  GameProgressRecord Progress() const override { return progress; }
  void ApplyProgress(const GameProgressRecord& record) override { progress = record; }

  int assetLoads = 0;
  int resourceCreations = 0;
  int resourceReleases = 0;
  int coverRenders = 0;
  int ticks = 0;
  std::string stage;
  GameProgressRecord progress;
};

class CADVPlaceholder final : public CADVBase {
 public:
  CADVPlaceholder();
  ~CADVPlaceholder() override;
  bool Init() override;
  FrameRequest Update(int frameMs) override;
  void OnLostDevice() override { ++lostDevice; }
  void OnResetDevice() override { ++resetDevice; }
  void SetFullInstall(bool full) override { fullInstall = full; }
  bool SubBGLoadFromPNG(int channel, const std::string& entryName, const CPackFile* pack) override;
  void DrawScene() override { ++sceneDraws; }
  void ResetTileAlpha() override { ++tileAlphaResets; }
  CTokenReader& ScriptReader() override { return *reader_; }
  void SetScriptState(int state) override { scriptState = state; }
  void SetAreaScope(bool on) override { areaScope = on; }

  bool initialised = false;
  int updates = 0;
  int lostDevice = 0;
  int resetDevice = 0;
  bool fullInstall = false;
  int backgroundChannel = -1;
  std::string background;
  const CPackFile* backgroundPack = nullptr;
  int sceneDraws = 0;
  int tileAlphaResets = 0;
  int scriptState = -1;
  bool areaScope = true;

 private:
  std::unique_ptr<CTokenReader> reader_;
};
