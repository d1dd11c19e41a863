#pragma once
// The whole action game on the application's headless device, with a system.pkd of its own: a
// stage file, a white cover and a green picture, and the two scripts the stage names. Frames are
// run either by the game alone with buttons fed in (Frame) or through the application's tick
// (AppFrame), where device faults happen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "action/ActionGame.h"
#include "action/RecordingAudio.h"
#include "framework/PackFile.h"
#include "framework/app/GameApp.h"
#include "framework/app/GamePlaceholders.h"
#include "framework/app/Input.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Path.h"
#include "platform/sys/RunControl.h"
#include "platform/window/Window.h"
#include "support/PackBuilder.h"
#include "support/PngWriter.h"
#include "support/TempDir.h"

namespace velune_test {

constexpr uint32_t kCoverShown = 0xFF8F8F8Fu;   // white under the cover's 0x8f8f8f
constexpr uint32_t kPictureShown = 0xFF00FF00u;  // the picture's green
constexpr uint32_t kBorderShown = 0xFFCC3300u;

inline std::string SolidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> samples;
  samples.reserve(static_cast<size_t>(width) * height * 3);
  for (int i = 0; i < width * height; ++i) {
    samples.push_back(r);
    samples.push_back(g);
    samples.push_back(b);
  }
  return MakePng(width, height, 2, 8, samples);
}

class GameRig : public testing::Test {
 protected:
  static constexpr const char* kStage =
      "STAGE:\r\n2\r\nROUND:\r\n1\r\nTIME:\r\n180\r\nBGSET:\r\ncover,pic\r\nBGMSET:\r\nst.ogg\r\n"
      "NEXTSCP:\r\nnext.scp\r\nGAMEOVERSCP:\r\nover.scp\r\nBOSSHP:\r\nRESET\r\nBOSSSET:\r\n0\r\n";

  // fault: VELUNE_FAULT for the device, or empty.
  void Open(const std::string& fault = "") {
    std::vector<std::pair<std::string, std::string>> entries = {
        {"STAGEDATA\\test.conf", kStage},
        {"STAGEDATA\\BG\\cover.png", SolidPng(800, 600, 255, 255, 255)},
        {"STAGEDATA\\BG\\pic.png", SolidPng(800, 600, 0, 255, 0)},
        {"SCP\\next.scp", "; next\r\n"},
        {"SCP\\over.scp", "; over\r\n"}};
    entries.insert(entries.end(), extraEntries_.begin(), extraEntries_.end());
    WriteFileBytes(dir_.path() / "system.pkd", BuildPackage(entries));
    ASSERT_TRUE(g_SystemPack.Open(dir_ / "system.pkd"));
    setenv("VELUNE_HEADLESS", "1", 1);
    unsetenv("VELUNE_INPUT");
    if (!fault.empty()) setenv("VELUNE_FAULT", fault.c_str(), 1);
    platform::UseVirtualTime(16);
    saved_ = platform::GetCurrentFolder();
    platform::SetCurrentFolder(platform::FromHostPath(dir_.path().string()));
    platform::ResetWindowsForTest();
    platform::RegisterWindowClass({"action-test", MainWndProc, platform::Cursor::Arrow});
    window_ = platform::CreateWindow("action-test", "action-test", 0, 100, 50, 800, 600);
    ASSERT_NE(window_, nullptr);
    g_Input.Init(nullptr, window_);
    game_ = std::make_unique<CActionGame>(&audio_);
    g_App.SetParts(game_.get(), nullptr);
    engine_ = &dynamic_cast<CADVPlaceholder&>(g_App.Engine());
    engine_->background.clear();
    ASSERT_TRUE(g_App.CreateDevice(window_, true));
    platform::ShowWindow(window_, platform::kSwShow);
    game_->LoadAssets();
  }

  void TearDown() override {
    if (g_App.HasDevice()) g_App.ready = 1;
    g_App.Shutdown();
    g_App.SetParts(nullptr, nullptr);
    game_.reset();
    platform::UseRealTime();
    unsetenv("VELUNE_FAULT");
    g_App.coverRequest = 0;
    g_App.mode = kAppModeEngine;
    g_Input.ReleaseAll();
    platform::ResetWindowsForTest();
    if (!saved_.empty()) platform::SetCurrentFolder(saved_);
    g_SystemPack = CPackFile();
  }

  // The stage started and its intro skipped, leaving what it leaves: play from the border's corner.
  void StartInPlay() {
    g_App.StartActionGame("test");
    State().roundState = RoundState::Play;
    State().enemiesFrozen = false;
    game_->Assets().cover.SetAlpha(255);
    game_->Assets().picture.SetAlpha(255);
  }

  // One frame of the game alone, inside a scene of the back buffer, with these buttons held.
  void Frame(std::initializer_list<int> held, int frameMs = 16) {
    platform::Device* device = g_App.device;
    device->BeginScene();
    device->Clear(0, nullptr, platform::kClearTarget | platform::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    device->SetFVF(platform::kFvfScreenVertex);
    ActionInput& in = State().input;
    in = ActionInput{};
    for (int button : held) in.held[button] = true;
    game_->Step(frameMs);
    device->EndScene();
  }
  void Frames(int count, std::initializer_list<int> held, int frameMs = 16) {
    for (int i = 0; i < count; ++i) Frame(held, frameMs);
  }
  // One frame of the application: input poll, device checks and reset, scene, the game's tick.
  void AppFrame() { ASSERT_EQ(g_App.Tick(), 0); }

  uint32_t Pixel(int x, int y) {
    platform::Surface* back = nullptr;
    if (platform::Failed(g_App.device->GetBackBuffer(0, 0, 0, &back))) return 0;
    const uint32_t value = platform::ReadSurfacePixel(back, x, y);
    back->Release();
    return value;
  }

  ActionState& State() { return game_->State(); }

  // Further pictures of the package, set before Open.
  std::vector<std::pair<std::string, std::string>> extraEntries_;
  TempDir dir_;
  std::string saved_;
  platform::Window* window_ = nullptr;
  RecordingAudio audio_;
  std::unique_ptr<CActionGame> game_;
  CADVPlaceholder* engine_ = nullptr;
};

}  // namespace velune_test
