#pragma once
// The application on a headless window and the real device, in a fresh current folder: the steps
// every engine fixture starts from, and the teardown that leaves the process's globals as the next
// test expects them. A fixture calls the steps it needs in its own order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "framework/DeviceGlobal.h"
#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "platform/gfx/Gfx.h"
#include "platform/sys/Path.h"
#include "platform/window/Window.h"
#include "support/PackBuilder.h"
#include "support/ScriptedInput.h"
#include "support/TempDir.h"

class EngineFixture : public testing::Test {
 protected:
  using PackEntries = std::vector<std::pair<std::string, std::string>>;

  // Headless with no frame limit, in the fixture's folder until the teardown.
  void EnterFolder() {
    setenv("VELUNE_HEADLESS", "1", 1);
    unsetenv("VELUNE_MAX_FRAMES");
    saved_ = platform::GetCurrentFolder();
    platform::SetCurrentFolder(platform::FromHostPath(dir_.path().string()));
  }

  // The run's input, lines "F event" counted from the next frame; the frame they count from.
  int ScriptInput(const std::string& script) { return UseScriptedInput(dir_, script); }

  // The package built in the folder under the name and opened there.
  void OpenPackage(CPackFile& pack, const std::string& name, const PackEntries& entries) {
    WriteFileBytes(dir_.path() / name, BuildPackage(entries));
    ASSERT_TRUE(pack.Open(name));
  }

  // The main window, 800 x 600 at (100, 50), of a class of the given name, its input to g_Input.
  void OpenWindow(const std::string& className) {
    platform::ResetWindowsForTest();
    platform::RegisterWindowClass({className, MainWndProc, platform::Cursor::Arrow});
    window_ = platform::CreateWindow(className, className, 0, 100, 50, 800, 600);
    ASSERT_NE(window_, nullptr);
    g_Input.Init(nullptr, window_);
  }

  // The parts on the real device, the window shown and the messages that brings handled.
  void CreateDevice(CActionGameBase* game, CADVBase* engine) {
    g_App.SetParts(game, engine);
    ASSERT_TRUE(g_App.CreateDevice(window_, true));
    g_Device = g_App.device;
    platform::ShowWindow(window_, platform::kSwShow);
    platform::Message m;
    while (platform::PeekMessage(m)) platform::DispatchMessage(m);
  }

  // Window, device and the application's start, in that order.
  void StartEngine(const std::string& className, CActionGameBase* game, CADVBase* engine) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(className));
    ASSERT_NO_FATAL_FAILURE(CreateDevice(game, engine));
    ASSERT_TRUE(g_App.Start());
  }

  // One frame's input as the application's frame polls it, the cursor over the window.
  static void PollInput() {
    platform::BeginInputFrame();
    g_Input.PollKeyboard();
    g_Input.PollMouse();
    g_App.cursorInside = 1;
    g_App.UpdateMouseAndPad();
  }

  // The back buffer's pixels; none where it cannot be had.
  static std::vector<uint32_t> BackBufferPixels() {
    platform::Surface* back = nullptr;
    if (g_App.device->GetBackBuffer(0, 0, 0, &back) != platform::kOk) {
      ADD_FAILURE() << "no back buffer";
      return {};
    }
    std::vector<uint32_t> pixels = platform::ReadSurfacePixels(back);
    platform::SafeRelease(back);
    return pixels;
  }

  // The frame the step draws on a cleared black back buffer, read back.
  template <class Step>
  static std::vector<uint32_t> DrawFrame(Step step) {
    platform::Device* device = g_App.device;
    device->Clear(0, nullptr, platform::kClearTarget | platform::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    device->SetFVF(platform::kFvfScreenVertex);
    device->BeginScene();
    step();
    device->EndScene();
    return BackBufferPixels();
  }

  void TearDown() override { StopEngine(); }

  // The device released, the application's requests and modes as at start-up, the input, windows,
  // system package and log emptied, the folder left.
  void StopEngine() {
    g_App.Shutdown();
    g_App.SetParts(nullptr, nullptr);
    g_Device = nullptr;
    g_App.quitRequest = 0;
    g_App.coverRequest = 0;
    g_App.windowed = 0;
    g_App.firstStart = 1;
    g_Input.ReleaseAll();
    platform::ResetWindowsForTest();
    unsetenv("VELUNE_INPUT");
    unsetenv("VELUNE_FAULT");
    g_SystemPack.Open("");
    g_LogQueue = CLogQueue{};
    if (!saved_.empty()) platform::SetCurrentFolder(saved_);
  }

  TempDir dir_;
  std::string saved_;
  platform::Window* window_ = nullptr;
};
