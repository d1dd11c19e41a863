#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "framework/Log.h"
#include "framework/TokenReader.h"
#include "framework/app/GameApp.h"
#include "framework/app/GamePlaceholders.h"
#include "framework/app/Input.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Path.h"
#include "platform/sys/RunControl.h"
#include "platform/window/Window.h"
#include "support/EngineFixture.h"

namespace {


// A device that notes the frame's steps in a shared record and passes every call on to the real one.
class RecordingDevice final : public platform::Device {
 public:
  RecordingDevice(platform::Device* inner, std::vector<std::string>& record) : inner_(inner), record_(record) {}
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }  // lives on the test's stack; the fixture puts the real one back

  platform::HResult TestCooperativeLevel() override {
    // A new frame number here means the frame's input poll has already run.
    if (platform::CurrentFrame() != frame_) {
      frame_ = platform::CurrentFrame();
      record_.push_back("poll");
      spaceAtCheck[frame_] = g_Input.IsKeyDown(kKeySpace);
    }
    Note("check");
    return inner_->TestCooperativeLevel();
  }
  platform::HResult Reset(platform::PresentParameters* p) override {
    Note("reset");
    return inner_->Reset(p);
  }
  platform::HResult Present() override {
    Note("present");
    return inner_->Present();
  }
  platform::HResult BeginScene() override {
    Note("begin");
    return inner_->BeginScene();
  }
  platform::HResult EndScene() override {
    Note("end");
    return inner_->EndScene();
  }
  platform::HResult Clear(uint32_t n, const platform::Rect* r, uint32_t f, uint32_t c, float z, uint32_t st) override {
    Note("clear");
    return inner_->Clear(n, r, f, c, z, st);
  }
  platform::HResult DrawPrimitiveUP(platform::PrimitiveType t, uint32_t n, const void* v, uint32_t s) override {
    Note("draw");
    return inner_->DrawPrimitiveUP(t, n, v, s);
  }

  using RS = platform::RenderState;
  using TS = platform::TextureStageState;
  using SS = platform::SamplerState;
  platform::HResult SetRenderState(RS s, uint32_t v) override { return inner_->SetRenderState(s, v); }
  platform::HResult GetRenderState(RS s, uint32_t* v) const override { return inner_->GetRenderState(s, v); }
  platform::HResult SetTextureStageState(uint32_t i, TS s, uint32_t v) override {
    return inner_->SetTextureStageState(i, s, v);
  }
  platform::HResult GetTextureStageState(uint32_t i, TS s, uint32_t* v) const override {
    return inner_->GetTextureStageState(i, s, v);
  }
  platform::HResult SetSamplerState(uint32_t i, SS s, uint32_t v) override { return inner_->SetSamplerState(i, s, v); }
  platform::HResult GetSamplerState(uint32_t i, SS s, uint32_t* v) const override {
    return inner_->GetSamplerState(i, s, v);
  }
  platform::HResult SetTexture(uint32_t i, platform::Texture* t) override { return inner_->SetTexture(i, t); }
  platform::HResult GetTexture(uint32_t i, platform::Texture** t) const override { return inner_->GetTexture(i, t); }
  platform::HResult SetTransform(platform::TransformState s, const platform::Matrix& m) override {
    return inner_->SetTransform(s, m);
  }
  platform::HResult GetTransform(platform::TransformState s, platform::Matrix* m) const override {
    return inner_->GetTransform(s, m);
  }
  platform::HResult SetViewport(const platform::Viewport& v) override { return inner_->SetViewport(v); }
  platform::HResult GetViewport(platform::Viewport* v) const override { return inner_->GetViewport(v); }
  platform::HResult SetLight(uint32_t i, const platform::Light& l) override { return inner_->SetLight(i, l); }
  platform::HResult GetLight(uint32_t i, platform::Light* l) const override { return inner_->GetLight(i, l); }
  platform::HResult LightEnable(uint32_t i, bool on) override { return inner_->LightEnable(i, on); }
  platform::HResult GetLightEnable(uint32_t i, bool* on) const override { return inner_->GetLightEnable(i, on); }
  platform::HResult SetMaterial(const platform::Material& m) override { return inner_->SetMaterial(m); }
  platform::HResult GetMaterial(platform::Material* m) const override { return inner_->GetMaterial(m); }
  platform::HResult SetFVF(uint32_t f) override { return inner_->SetFVF(f); }
  platform::HResult GetFVF(uint32_t* f) const override { return inner_->GetFVF(f); }
  platform::HResult SetVertexShader(std::nullptr_t) override { return inner_->SetVertexShader(nullptr); }
  platform::HResult CreateTexture(uint32_t w, uint32_t h, uint32_t l, uint32_t u, platform::Format f, platform::Pool p,
                                  platform::Texture** t) override {
    return inner_->CreateTexture(w, h, l, u, f, p, t);
  }
  platform::HResult CreateDepthStencilSurface(uint32_t w, uint32_t h, platform::Format f, uint32_t ms, uint32_t q,
                                              bool d, platform::Surface** s) override {
    return inner_->CreateDepthStencilSurface(w, h, f, ms, q, d, s);
  }
  platform::HResult SetRenderTarget(uint32_t i, platform::Surface* s) override { return inner_->SetRenderTarget(i, s); }
  platform::HResult GetRenderTarget(uint32_t i, platform::Surface** s) const override {
    return inner_->GetRenderTarget(i, s);
  }
  platform::HResult SetDepthStencilSurface(platform::Surface* s) override { return inner_->SetDepthStencilSurface(s); }
  platform::HResult GetDepthStencilSurface(platform::Surface** s) const override {
    return inner_->GetDepthStencilSurface(s);
  }
  platform::HResult GetBackBuffer(uint32_t c, uint32_t i, uint32_t t, platform::Surface** s) const override {
    return inner_->GetBackBuffer(c, i, t, s);
  }

  // The clock at the last step noted, to tell a sleep at the end of the frame.
  uint64_t lastStepMs = 0;
  std::map<int, bool> spaceAtCheck;

 private:
  void Note(const char* step) {
    record_.push_back(step);
    lastStepMs = platform::NowMs();
  }

  platform::Device* inner_;
  std::vector<std::string>& record_;
  int frame_ = -1;
};

// The engine and the action game noting when the frame reaches them; the engine asks for the
// other window mode on Alt+Enter.
class RecordingEngine final : public CADVBase {
 public:
  explicit RecordingEngine(std::vector<std::string>& record) : record_(record) {}
  bool Init() override { return true; }
  FrameRequest Update(int) override {
    record_.push_back("engine");
    return g_Input.IsKeyDown(kKeyLMenu) && g_Input.IsKeyDown(kKeyReturn) ? kFrameSwitchWindowMode : kFrameNothing;
  }
  void OnLostDevice() override {}
  void OnResetDevice() override {}
  void SetFullInstall(bool) override {}
  bool SubBGLoadFromPNG(int, const std::string&, const CPackFile*) override { return true; }
  void DrawScene() override {}
  void ResetTileAlpha() override {}
  CTokenReader& ScriptReader() override { return reader_; }
  void SetScriptState(int) override {}
  void SetAreaScope(bool) override {}

 private:
  std::vector<std::string>& record_;
  CTokenReader reader_;
};

class RecordingGame final : public CActionGameBase {
 public:
  explicit RecordingGame(std::vector<std::string>& record) : record_(record) {}
  void LoadAssets() override {}
  void CreateDeviceResources() override {}
  void ReleaseDeviceResources() override {}
  void RenderCover() override { record_.push_back("cover"); }
  FrameRequest Tick(int) override {
    record_.push_back("game");
    return kFrameNothing;
  }
  void StartStage(const std::string&) override {}

 private:
  std::vector<std::string>& record_;
};

// The application's frame on a headless window, its events scripted from the next frame on.
class GameTickTest : public EngineFixture {
 protected:
  // No parts of its own: the placeholders run; the messages of the start wait for Pending.
  void Start(const std::string& script) {
    EnterFolder();
    ScriptInput(script);
    ASSERT_NO_FATAL_FAILURE(OpenWindow("tick-test"));
    ASSERT_TRUE(g_App.CreateDevice(window_, true));
    platform::ShowWindow(window_, platform::kSwShow);
    engine_ = &dynamic_cast<CADVPlaceholder&>(g_App.Engine());
    game_ = &dynamic_cast<CActionGamePlaceholder&>(g_App.ActionGame());
  }

  void TearDown() override {
    // A quit through the request leaves the device to the end of the process; a test ends it here.
    if (realDevice_ != nullptr) g_App.device = realDevice_;
    g_App.SetParts(nullptr, nullptr);
    if (g_App.HasDevice()) g_App.ready = 1;
    StopEngine();
    if (virtualTime_) platform::UseRealTime();
    g_App.mode = kAppModeEngine;
  }

  // What the message loop would take now.
  std::vector<uint32_t> Pending() {
    std::vector<uint32_t> taken;
    platform::Message m;
    while (platform::PeekMessage(m)) {
      taken.push_back(m.message);
      platform::DispatchMessage(m);
      if (m.message == platform::kWmQuit) break;
    }
    return taken;
  }

  bool virtualTime_ = false;
  platform::Device* realDevice_ = nullptr;  // under a recording device
  CADVPlaceholder* engine_ = nullptr;
  CActionGamePlaceholder* game_ = nullptr;
};

TEST_F(GameTickTest, FramesGoToTheCurrentMode) {
  Start("");
  Pending();
  int updates = engine_->updates;
  int ticks = game_->ticks;
  EXPECT_EQ(g_App.Tick(), 0);
  EXPECT_EQ(engine_->updates, updates + 1);
  g_App.StartActionGame("s1");
  EXPECT_EQ(g_App.Tick(), 0);
  EXPECT_EQ(game_->ticks, ticks + 1);
  EXPECT_EQ(engine_->updates, updates + 1);
}

TEST_F(GameTickTest, CoverIsRenderedOnceAfterAReset) {
  Start("");
  int covers = game_->coverRenders;
  int releases = game_->resourceReleases;
  g_App.ResetDevice();
  EXPECT_EQ(game_->resourceReleases, releases + 1);
  EXPECT_EQ(g_App.coverRequest, 1);
  g_App.Tick();
  g_App.Tick();
  EXPECT_EQ(game_->coverRenders, covers + 1);
  EXPECT_EQ(g_App.coverRequest, 0);
}

TEST_F(GameTickTest, QuitRequestEndsTheLoopWithoutShutdown) {
  Start("");
  Pending();
  int releases = game_->resourceReleases;
  g_App.quitRequest = 1;
  EXPECT_EQ(g_App.Tick(), 0);
  EXPECT_EQ(g_App.ready, 0);
  EXPECT_EQ(Pending(), (std::vector<uint32_t>{platform::kWmQuit}));
  EXPECT_EQ(g_App.Tick(), -1);
  EXPECT_EQ(game_->resourceReleases, releases);  // the device is left to the end of the process
}

TEST_F(GameTickTest, ClosingTheWindowShutsDown) {
  Start("1 close\n");
  Pending();
  int releases = game_->resourceReleases;
  g_App.Tick();
  EXPECT_EQ(Pending(), (std::vector<uint32_t>{platform::kWmClose, platform::kWmQuit}));
  EXPECT_EQ(g_App.ready, 0);
  EXPECT_EQ(game_->resourceReleases, releases + 1);
  EXPECT_FALSE(g_App.HasDevice());
}

TEST_F(GameTickTest, AltEnterSwitchesToFullScreenAndSaves) {
  Start("1 key LMENU down\n1 key RETURN down\n2 key RETURN up\n");
  ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
  int covers = game_->coverRenders;
  g_App.Tick();
  EXPECT_EQ(g_App.windowed, 0);
  EXPECT_TRUE(platform::IsFullscreen(window_));
  EXPECT_EQ(g_App.ready, 1);
  EXPECT_EQ(game_->coverRenders, covers + 1);
  EXPECT_EQ(ReadFileBytes(dir_.path() / "system.dat")[0], 0);
  g_App.Tick();
  EXPECT_EQ(g_App.windowed, 0);
  // The next frame renders the cover once more for the request the switch left.
  EXPECT_EQ(game_->coverRenders, covers + 2);
  // A reset while in full screen keeps the live flag telling the truth.
  ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
  EXPECT_EQ(g_App.windowed, 0);
  ASSERT_TRUE(g_App.ToggleWindowMode());
  EXPECT_EQ(g_App.windowed, 1);
  EXPECT_FALSE(platform::IsFullscreen(window_));
  platform::Rect work = platform::GetWorkArea();
  EXPECT_EQ(platform::GetWindowPosition(window_).x, work.right / 2 - 400);
  EXPECT_EQ(platform::GetWindowPosition(window_).y, work.bottom / 2 - 300);
}

TEST_F(GameTickTest, CursorInsideTheScreen) {
  Start("1 mouse 799 599\n2 mouse 800 10\n3 mouse -1 0\n");
  g_App.Tick();
  EXPECT_EQ(g_App.cursor.x, 799);
  EXPECT_EQ(g_App.cursorInside, 1);
  g_App.Tick();
  EXPECT_EQ(g_App.cursorInside, 0);
  ASSERT_TRUE(g_App.ToggleWindowMode());
  g_App.Tick();
  EXPECT_EQ(g_App.cursorInside, 1);  // always inside in full screen
  EXPECT_EQ(g_App.cursor.x, -1);
}

TEST_F(GameTickTest, InactiveWindowTakesNoClicks) {
  Start("1 button left down\n2 button left up\n2 activate 0\n3 button left down\n4 activate 1\n5 button left up\n"
        "6 button left down\n");
  g_App.Tick();
  EXPECT_EQ(g_App.leftClick, 1);
  g_App.Tick();
  EXPECT_EQ(g_App.windowActive, 0);
  g_App.Tick();
  EXPECT_EQ(g_App.leftClick, 0);
  g_App.Tick();
  g_App.Tick();
  g_App.Tick();
  EXPECT_EQ(g_App.windowActive, 1);
  EXPECT_EQ(g_App.leftClick, 1);
}

// The frame's steps in order: the input poll, the loss check, the scene with its clear, the mode's
// frame, the present, the window-mode switch, the 1 ms sleep. A lost device's frames stop after the
// check, without drawing or sleeping, and the frame that resets the device draws nothing either.
TEST_F(GameTickTest, FrameStepsInOrderAndLostFramesSkipThem) {
  platform::UseVirtualTime(16);
  virtualTime_ = true;
  const int base = platform::CurrentFrame();
  setenv("VELUNE_FAULT", ("lost@" + std::to_string(base + 3)).c_str(), 1);
  Start("1 key SPACE down\n2 key SPACE up\n8 key LMENU down\n8 key RETURN down\n9 key RETURN up\n");
  std::vector<std::string> record;
  RecordingEngine engine(record);
  RecordingGame game(record);
  g_App.SetParts(&game, &engine);
  realDevice_ = g_App.device;
  RecordingDevice recorder(realDevice_, record);
  g_App.device = &recorder;

  std::vector<std::vector<std::string>> frames;
  for (int f = 1; f <= 9; ++f) {
    if (f == 9) g_App.StartActionGame("s1");
    record.clear();
    ASSERT_EQ(g_App.Tick(), 0);
    if (platform::NowMs() == recorder.lastStepMs + 1) record.push_back("sleep");
    frames.push_back(record);
  }

  using Steps = std::vector<std::string>;
  const Steps drawn{"poll", "check", "begin", "clear", "engine", "end", "present", "sleep"};
  EXPECT_EQ(frames[0], drawn);
  EXPECT_EQ(frames[1], drawn);
  EXPECT_EQ(frames[2], (Steps{"poll", "check"}));  // lost
  EXPECT_EQ(frames[3], (Steps{"poll", "check"}));
  EXPECT_EQ(frames[4], (Steps{"poll", "check", "reset"}));  // needs a reset: reset, no drawing
  EXPECT_EQ(frames[5], (Steps{"poll", "check", "begin", "clear", "cover", "engine", "end", "present", "sleep"}));
  EXPECT_EQ(frames[6], drawn);
  // Alt+Enter: the switch follows the present; its reset asks for the cover, drawn at once and
  // again by the next frame.
  EXPECT_EQ(frames[7], (Steps{"poll", "check", "begin", "clear", "engine", "end", "present", "reset", "cover", "sleep"}));
  EXPECT_EQ(frames[8], (Steps{"poll", "check", "begin", "clear", "cover", "game", "end", "present", "sleep"}));
  EXPECT_EQ(g_App.windowed, 0);
  // The poll comes before the check: frame 1's key is down there, frame 2's release too.
  EXPECT_TRUE(recorder.spaceAtCheck[base + 1]);
  EXPECT_FALSE(recorder.spaceAtCheck[base + 2]);
}

// A switch to full screen whose reset fails logs the code and keeps the game in its window: flag,
// device and the saved window byte all say window, and the next frames draw as before.
TEST_F(GameTickTest, FailedResetToFullScreenStaysInTheWindow) {
  const int base = platform::CurrentFrame();
  setenv("VELUNE_FAULT", ("resetfail@" + std::to_string(base)).c_str(), 1);
  Start("1 key LMENU down\n1 key RETURN down\n2 key RETURN up\n");
  ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
  WriteFileBytes(dir_.path() / "system.dat", "");
  size_t logged = g_LogQueue.Lines().size();
  g_App.Tick();
  ASSERT_GT(g_LogQueue.Lines().size(), logged);
  EXPECT_EQ(g_LogQueue.Lines()[logged], "[ : 0] D3DERR_INVALIDCALL\n");
  EXPECT_EQ(g_App.windowed, 1);
  EXPECT_EQ(g_App.ready, 1);
  EXPECT_EQ(g_App.quitRequest, 0);
  EXPECT_FALSE(platform::IsFullscreen(window_));
  EXPECT_EQ(g_App.device->TestCooperativeLevel(), platform::kOk);
  std::string settings = ReadFileBytes(dir_.path() / "system.dat");
  ASSERT_FALSE(settings.empty());
  EXPECT_EQ(settings[0], 1);
  int updates = engine_->updates;
  g_App.Tick();
  g_App.Tick();
  EXPECT_EQ(engine_->updates, updates + 2);
  EXPECT_EQ(g_App.windowed, 1);
  EXPECT_FALSE(platform::IsFullscreen(window_));
  // The fault was spent: the next switch reaches full screen.
  ASSERT_TRUE(g_App.ToggleWindowMode());
  EXPECT_EQ(g_App.windowed, 0);
  EXPECT_TRUE(platform::IsFullscreen(window_));
}

}  // namespace
