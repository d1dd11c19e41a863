#pragma once
// The area-claiming game: its state, pictures, sounds and device resources, the stage start, and
// the frame with its time bookkeeping and the fixed order in which everything moves and draws.
// The application owns one and drives it through CActionGameBase.
#include <functional>
#include <memory>
#include <string>

#include "action/ActionAssets.h"
#include "action/ActionAudio.h"
#include "action/ActionState.h"
#include "action/actors/Boss.h"
#include "action/actors/Enemies.h"
#include "action/field/ClaimRunner.h"
#include "action/field/LineEraser.h"
#include "action/field/PlayerMoves.h"
#include "action/field/Reveal.h"
#include "action/round/Hud.h"
#include "action/round/Items.h"
#include "action/round/RoundStates.h"
#include "framework/app/GameParts.h"

class CClaimSolver;
struct StageRequests;

// A frame's time step is capped here, so that a stall never moves timers and particles further
// than a slow frame would.
constexpr int kFrameTimeCapMs = 66;
// Play time without a line being cut before the game calls for one.
constexpr int kIdleVoiceMs = 20000;

class CActionGame final : public CActionGameBase {
 public:
  // audio: where the sounds go; the game's own channel sets when none is given.
  explicit CActionGame(CActionAudio* audio = nullptr);
  ~CActionGame() override;
  CActionGame(const CActionGame&) = delete;
  CActionGame& operator=(const CActionGame&) = delete;

  void LoadAssets() override;
  void CreateDeviceResources() override;
  void ReleaseDeviceResources() override;
  void RenderCover() override;
  FrameRequest Tick(int frameMs) override;
  void StartStage(const std::string& stageName) override;
  int RoundNumber() const override { return state_.stageInfo.round; }
  void SetRoundNumber(int round) override { state_.stageInfo.round = round; }
  void SetScore(int score) override { state_.score = score; }
  void DrawHud() override;
  GameProgressRecord Progress() const override;
  // Values outside their ranges are clamped and logged.
  void ApplyProgress(const GameProgressRecord& record) override;

  // Tick after this frame's buttons have been copied: the time bookkeeping and the frame.
  void Step(int frameMs);
  // Where a finished stage goes; the application's EndActionGame unless replaced.
  void SetHandBack(std::function<void(const std::string&, const std::string&)> handBack) {
    handBack_ = std::move(handBack);
  }

  ActionState& State() { return state_; }
  ActionAssets& Assets() { return assets_; }
  platform::Texture* RenderTarget() const { return renderTarget_; }
  platform::HResult LastResult() const { return lastResult_; }

 private:
  void ReadInput();
  void Frame();
  void LoadStage(const std::string& stageName);
  void SetupBoss(int kind);
  void DrawField(platform::Device* device);
  void DrawPlayer(platform::Device* device);
  void StartRevealSparks();
  void UpdateReveal();

  // The steps of the actors in their places in the frame.
  void UpdateItems();
  void UpdateStars();
  void UpdateBoss();
  void UpdateEnemy(int index);
  void UpdateSparks();
  void UpdateFuse(int index);
  void UpdateBlockParticles();

  platform::Device* Device() const;

  ActionState state_;
  ActionAssets assets_;
  CChannelAudio channelAudio_;
  CActionAudio& audio_;
  CLineEraser eraser_;
  std::unique_ptr<CClaimSolver> solver_;
  CClaimRunner runner_;
  CPlayerMoves moves_;
  CReveal reveal_;
  CRoundStates rounds_;
  CBoss boss_;
  CEnemies enemies_;
  CItems items_;
  CHud hud_;
  RoundHooks hooks_;
  std::function<void(const std::string&, const std::string&)> handBack_;

  platform::HResult lastResult_ = platform::kOk;
  platform::Texture* renderTarget_ = nullptr;
  platform::Surface* depthSurface_ = nullptr;
  SpriteVertex screenQuad_[4] = {};
};
