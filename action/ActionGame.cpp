/*
 * Runs the area-claiming game one frame at a time on a single ActionState that all its parts read
 * and change. Tick copies the buttons, Step keeps the clocks, and Frame moves and draws the field,
 * the actors and the round in a fixed order. LoadAssets comes first; StartStage then reads a stage
 * into the state, loads what it asks for and draws the cover into the render target, which
 * DrawField puts on screen each frame. That target is tied to the device and is released and
 * created again around a device reset.
 */
#include "action/ActionGame.h"

#include "action/actors/Fuses.h"
#include "action/field/ClaimSolver.h"
#include "action/field/CoverPicture.h"
#include "action/field/Shards.h"
#include "action/round/BlockParticles.h"
#include "action/round/Sparks.h"
#include "action/round/Stars.h"
#include "action/stage/StageReader.h"
#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"

namespace {

const char kSource[] = "CActionGame::ApplyProgress";
constexpr int kRenderTargetSide = 1024;
constexpr float kTargetU = 800.0f / 1024.0f;
constexpr float kTargetV = 600.0f / 1024.0f;
constexpr int kIdleVoice = 6;
constexpr int kGameOverVoice = 10;
constexpr int kFreezeSound = 4;
constexpr int kPlayerFrameMs = 100;
constexpr int kFirstPlayerFrameMs = 200;
// Counts the buttons from 0 up to and including cancel, so it depends on the order of
// VirtualButton.
constexpr int kCopiedButtons = kButtonCancel + 1;

// Logs only when the value changes: lives of -3 with a low bound of 0 return 0 and log "loaded
// lives -3 clamped to 0". low must not exceed high.
int32_t Clamp(int32_t value, int32_t low, int32_t high, const char* what) {
  if (value >= low && value <= high) return value;
  const int32_t clamped = value < low ? low : high;
  LogAt(1, std::string("loaded ") + what + " " + std::to_string(value) + " clamped to " + std::to_string(clamped),
        kSource, 0);
  return clamped;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order of this list.
// audio_, eraser_, solver_ and runner_ must stay declared ahead of moves_, and moves_ ahead of
// enemies_, because the later ones are built from them.
CActionGame::CActionGame(CActionAudio* audio)
    : audio_(audio != nullptr ? *audio : channelAudio_),
      solver_(std::make_unique<CClaimSolver>()),
      moves_(eraser_, *solver_, runner_, audio_),
      rounds_(assets_, audio_),
      boss_(assets_, audio_, [this] { moves_.StartDeath(state_); }),
      enemies_(assets_, audio_, moves_),
      items_(assets_, audio_),
      hud_(assets_, audio_) {
  state_.boss.maxHp = kBossMaxHp;
  // The corners lie half a pixel up and left, so that texels meet pixel centres. The quad is 800 x
  // 600 pixels and covers 800 x 600 texels, which copies the target one to one. The corner order,
  // top pair then bottom pair, suits a triangle strip.
  const float x[4] = {-0.5f, 799.5f, -0.5f, 799.5f};
  const float y[4] = {-0.5f, -0.5f, 599.5f, 599.5f};
  const float u[4] = {0, kTargetU, 0, kTargetU};
  const float v[4] = {0, 0, kTargetV, kTargetV};
  for (int i = 0; i < 4; ++i) screenQuad_[i] = {x[i], y[i], 0.9f, 1.0f, 0xFFFFFFFFu, 0, u[i], v[i]};
  hooks_.startReveal = [this] { StartRevealSparks(); };
  hooks_.updateReveal = [this] { UpdateReveal(); };
  // Calls through the member instead of copying it, so a handler given later to SetHandBack takes
  // effect. The hooks capture this, which ties them to this one object.
  hooks_.handBack = [this](const std::string& picture, const std::string& script) { handBack_(picture, script); };
  handBack_ = [](const std::string& picture, const std::string& script) { g_App.EndActionGame(picture, script); };
}

CActionGame::~CActionGame() {
  platform::SafeRelease(depthSurface_);
  platform::SafeRelease(renderTarget_);
}

// Asks the application each time and may return null; the drawing code in this file tests for that
// before using the device directly.
platform::Device* CActionGame::Device() const { return g_App.device; }

void CActionGame::LoadAssets() {
  // The loose sound files are needed only by the game's own channels; an audio object given to the
  // constructor gets no load call.
  if (&audio_ == &channelAudio_) channelAudio_.LoadSounds();
  state_.timeLeft = state_.timeLimit;
  assets_.Load(Device(), g_SystemPack);
  state_.dying = false;
}

void CActionGame::CreateDeviceResources() {
  platform::Device* device = Device();
  if (device == nullptr) return;
  // The pointers are overwritten without a release, so earlier resources must have gone through
  // ReleaseDeviceResources. A failed creation leaves a null pointer.
  lastResult_ = device->CreateTexture(kRenderTargetSide, kRenderTargetSide, 1, platform::kUsageRenderTarget,
                                      platform::Format::X8R8G8B8, platform::Pool::Default, &renderTarget_);
  if (platform::Failed(lastResult_)) renderTarget_ = nullptr;
  lastResult_ = device->CreateDepthStencilSurface(kRenderTargetSide, kRenderTargetSide, platform::Format::D16, 0, 0,
                                                  false, &depthSurface_);
  if (platform::Failed(lastResult_)) depthSurface_ = nullptr;
}

void CActionGame::ReleaseDeviceResources() {
  // The frame leaves the render target bound as a texture, and a bound one would keep the reset
  // from succeeding.
  if (platform::Device* device = Device(); device != nullptr && renderTarget_ != nullptr) {
    device->SetTexture(0, nullptr);
    // Cleared along with the binding, so that it does not go on naming a texture that is no longer
    // bound.
    g_LastTexture = nullptr;
  }
  platform::SafeRelease(depthSurface_);
  platform::SafeRelease(renderTarget_);
}

// The :: is needed: inside the class the plain name means this member, which hides the free
// function. The same holds for the forwarding calls at the end.
void CActionGame::RenderCover() { ::RenderCover(state_, assets_, Device(), renderTarget_, depthSurface_); }

FrameRequest CActionGame::Tick(int frameMs) {
  ReadInput();
  Step(frameMs);
  return kFrameNothing;
}

void CActionGame::ReadInput() {
  ActionInput& in = state_.input;
  for (int b = 0; b < kVirtualButtonCount; ++b) {
    // Buttons beyond cancel read as not held, and the && skips asking for them.
    in.held[b] = b < kCopiedButtons && g_App.IsHeld(static_cast<VirtualButton>(b), 0);
    in.triggered[b] = false;
  }
  // These follow the loop because it clears every trigger; only decide and cancel can be triggered
  // in the game.
  in.triggered[kButtonDecide] = g_App.IsTriggered(kButtonDecide, 0);
  in.triggered[kButtonCancel] = g_App.IsTriggered(kButtonCancel, 0);
  in.mouseLeftDown = g_Input.IsMouseDown(0);
}

void CActionGame::Step(int frameMs) {
  // A stall of 250 ms counts as 66 ms, for the clocks here and for everything in the frame that
  // uses dt.
  state_.dt = frameMs > kFrameTimeCapMs ? kFrameTimeCapMs : frameMs;
  if (!state_.paused && state_.roundState == RoundState::Play) {
    state_.idleTime += state_.dt;
    state_.timeLeft -= state_.dt;
    if (state_.idleTime > kIdleVoiceMs) {
      audio_.PlayVoice(kIdleVoice);
      state_.idleTime = 0;
    }
    // While a line is being drawn the idle time goes back to 0 each frame, so the wait for the
    // voice starts over when drawing ends.
    if (state_.player.drawing) state_.idleTime = 0;
  }
  // Counts on while paused and outside play, and comes to rest below zero: 10 less a dt of 16
  // gives -6, which is not lowered further.
  if (state_.hitThrottle >= 0) state_.hitThrottle -= state_.dt;
  Frame();
}

void CActionGame::Frame() {
  platform::Device* device = Device();
  if (state_.dying) {
    moves_.UpdateDeath(state_);
  } else if (!state_.claimAnimation) {
    moves_.StepPlayer(state_);
    if (state_.speedItem) {
      // The speed item works by taking a second step in the same frame. Its timer runs only here,
      // so it stands still during a death or a claim animation.
      moves_.StepPlayer(state_);
      state_.speedTimer -= state_.dt;
      if (state_.speedTimer < 0) state_.speedItem = false;
    }
  }
  // Unlike the speed timer, this one also runs during a death or a claim animation. When it ends,
  // the freeze sound fades and the stage music is started again.
  if (state_.freezeItem) {
    state_.freezeTimer -= state_.dt;
    if (state_.freezeTimer < 0) {
      state_.freezeItem = false;
      audio_.FadeOutSe(kFreezeSound);
      audio_.PlayMusic(state_.stageInfo.musicName);
    }
  }
  if (state_.roundState == RoundState::IntroStage || state_.roundState == RoundState::IntroFlash)
    g_App.Engine().DrawScene();
  // With the depth test off, later drawing covers earlier, so the order of the calls below is also
  // the order of the layers. It is switched on again at the end of the frame.
  if (device != nullptr) device->SetRenderState(platform::RenderState::ZEnable, 0);

  DrawField(device);
  DrawHud();
  UpdateItems();
  UpdateStars();
  UpdateBoss();
  DrawPlayer(device);
  for (int i = 0; i < state_.enemyCount; ++i) UpdateEnemy(i);
  UpdateSparks();
  runner_.Update(state_, *solver_, audio_, device, assets_.system[kRunnerTile], [this] { RenderCover(); });
  for (int i = 0; i < kFuseRing; ++i) UpdateFuse(i);
  UpdateShards(state_, device, assets_.coverTexture);
  UpdateBlockParticles();
  rounds_.Update(state_, device, hooks_);

  // Checked after all actors have moved, so a life lost in this frame counts at once. Leaving Play
  // also means the voice is started only once.
  if (state_.roundState == RoundState::Play) {
    if (state_.player.lives <= 0) {
      state_.roundState = RoundState::GameOver;
      state_.stateTimer = kGameOverStartMs;
      audio_.PlayVoice(kGameOverVoice);
    }
    if (state_.timeLeft < 0) state_.roundState = RoundState::TimeUp;
  }
  if (device != nullptr) device->SetRenderState(platform::RenderState::ZEnable, 1);
}

void CActionGame::DrawField(platform::Device* device) {
  if (state_.roundState == RoundState::PictureShown) {
    assets_.picture.Draw(device, 0, 0, 800, 600);
  } else if (device != nullptr) {
    device->SetTexture(0, renderTarget_);
    // The render target was bound directly and not through a sprite, so g_LastTexture is reset to
    // keep an older entry from passing for the bound texture.
    g_LastTexture = nullptr;
    device->DrawPrimitiveUP(platform::PrimitiveType::TriangleStrip, 2, screenQuad_, sizeof(SpriteVertex));
  }
  CSprite& cell = assets_.cell;
  cell.SetColor(kLineColour);
  for (int y = 0; y < kFieldHeight; ++y) {
    int x = 0;
    while (x < kFieldWidth) {
      if (state_.field.Get(x, y) != kCellLine) {
        ++x;
        continue;
      }
      // Neighbouring line cells in a row are drawn as one bar. A field cell is 2 pixels wide and
      // centred on twice its coordinate: cells 10 to 14 in row 20 give a bar at (19, 39), 10 wide
      // and 2 high.
      const int first = x;
      while (x < kFieldWidth && state_.field.Get(x, y) == kCellLine) ++x;
      cell.Draw(device, static_cast<float>(2 * first - 1), static_cast<float>(2 * y - 1),
                static_cast<float>(2 * (x - first)), 2);
    }
  }
  // The cell sprite is shared through the assets, so it is handed back white and opaque.
  cell.SetColor(0xFFFFFF);
  cell.SetAlpha(255);
}

void CActionGame::DrawPlayer(platform::Device* device) {
  const int32_t s = static_cast<int32_t>(state_.roundState);
  // Depends on the numeric order of RoundState: from PictureShown up to 29 the player is neither
  // drawn nor animated.
  if (s >= static_cast<int32_t>(RoundState::PictureShown) && s <= 29) return;
  state_.playerFrameTimer -= state_.dt;
  if (state_.playerFrameTimer < 0) {
    // Wraps from the last frame, 11, to 0. The time overrun is dropped, so each following frame
    // gets a full 100 ms.
    state_.playerFrame = state_.playerFrame + 1 >= kPlayerFrames ? 0 : state_.playerFrame + 1;
    state_.playerFrameTimer = kPlayerFrameMs;
  }
  // Field coordinates are doubled to pixels, and 16 is half the picture's side, so the 32 x 32
  // sprite is centred on the player's cell.
  const float x = static_cast<float>(2 * state_.player.x - 16);
  const float y = static_cast<float>(2 * state_.player.y - 16);
  assets_.player[state_.playerFrame].Draw(device, x, y, 32, 32);
  if (state_.powerLevel >= 1 && state_.powerLevel <= kPowerMarks) {
    CSprite& mark = assets_.powerMarks[state_.powerLevel - 1];
    mark.Draw(device, x, y, mark.GetWidth(), mark.GetHeight());
  }
}

// Resets what a stage start needs around LoadStage. The enemies, the intro, the cover and the
// voices use what the stage reader has put into the state, so they come after it.
void CActionGame::StartStage(const std::string& stageName) {
  state_.player.Reset();
  state_.paused = false;
  state_.field.Init();
  state_.timeLeft = state_.timeLimit;
  state_.playerFrame = 0;
  state_.playerFrameTimer = kFirstPlayerFrameMs;
  LoadStage(stageName);
  for (int i = 0; i < state_.enemyCount; ++i) {
    EnemyRecord& enemy = state_.enemies[i];
    enemy.dead = 0;
    enemy.frame = 0;
    enemy.frameTimer = 0;
    // Replaces whatever speed an enemy of this kind has after the stage is read.
    if (enemy.kind == 1) enemy.speed = 1;
  }
  state_.roundState = RoundState::IntroStage;
  state_.stateTimer = kIntroStartMs;
  state_.inputLock = false;
  if (state_.stageInfo.round == 1) state_.hudOffset = kHudHiddenOffset;
  // The cover must be opaque while it is drawn into the render target; afterwards both sprites are
  // set to alpha 0 for the start of the stage.
  assets_.cover.SetAlpha(255);
  assets_.picture.SetAlpha(255);
  RenderCover();
  assets_.cover.SetAlpha(0);
  assets_.picture.SetAlpha(0);
  for (bool& letter : state_.letters) letter = false;
  state_.speedItem = false;
  state_.freezeItem = false;
  state_.fever = false;
  state_.timeWarningArmed = true;
  state_.enemiesFrozen = true;
  audio_.LoadStageVoices(state_.stageInfo.stage);
}

void CActionGame::LoadStage(const std::string& stageName) {
  StageRequests requests;
  // On failure none of the requests are carried out, and StartStage goes on with the state as it
  // then is.
  if (!CStageReader::Load(g_SystemPack, stageName, state_, requests)) return;
  if (requests.pictures)
    assets_.LoadStagePictures(Device(), g_SystemPack, requests.coverName, requests.pictureName);
  if (requests.music) audio_.PlayMusic(state_.stageInfo.musicName);
  if (requests.boss) SetupBoss(requests.bossKind);
}

void CActionGame::SetupBoss(int kind) { boss_.Setup(state_, kind); }

void CActionGame::UpdateBoss() { boss_.Update(state_, Device()); }

void CActionGame::StartRevealSparks() { reveal_.Start(state_, eraser_); }

void CActionGame::UpdateReveal() {
  reveal_.Update(state_, Device(), assets_.system[kRunnerTile], [this] { RenderCover(); });
}

GameProgressRecord CActionGame::Progress() const {
  // The values are matched by position, so their order must be that of the record's fields.
  return {state_.score, state_.stageInfo.round, state_.boss.hp, state_.player.lives};
}

void CActionGame::ApplyProgress(const GameProgressRecord& record) {
  // With INT32_MAX as the upper bound, only a negative score is changed; the same is true of
  // lives.
  state_.score = Clamp(record.score, 0, INT32_MAX, "score");
  state_.stageInfo.round = Clamp(record.round, 0, kMaxRound, "round");
  state_.boss.hp = Clamp(record.bossStrength, 0, kBossMaxHp, "boss strength");
  // Set together with hp, so the shown strength starts equal to the real one.
  state_.boss.shownHp = state_.boss.hp;
  state_.player.lives = Clamp(record.lives, 0, INT32_MAX, "lives");
  // The record holds no time, so a loaded game gets a fixed limit and starts with all of it left.
  state_.timeLimit = kLoadedTimeLimitMs;
  state_.timeLeft = kLoadedTimeLimitMs;
}

void CActionGame::DrawHud() { hud_.Draw(state_, Device()); }
void CActionGame::UpdateItems() { items_.Update(state_, Device()); }
void CActionGame::UpdateStars() { ::UpdateStars(state_, Device(), assets_.star); }
void CActionGame::UpdateEnemy(int index) { enemies_.Update(state_, index, Device()); }
void CActionGame::UpdateSparks() { ::UpdateSparks(state_, Device(), assets_.explosions); }
void CActionGame::UpdateFuse(int index) { ::UpdateFuse(state_, index, moves_, Device(), assets_.system[kFuseTile]); }
void CActionGame::UpdateBlockParticles() { ::UpdateBlockParticles(state_, assets_, audio_, Device()); }
