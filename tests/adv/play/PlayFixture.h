#pragma once
// The engine on a headless window and the real device, in script play over "SCP\main.scp" of a
// package built by hand, each frame its logic and drawing with a frame time of 16 ms (the
// scripted input of frame F applies when that frame begins, counted from the first Frame).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "adv/Adv.h"
#include "framework/DeviceGlobal.h"
#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/Path.h"
#include "platform/sys/RunControl.h"
#include "platform/text/Text.h"
#include "platform/window/Window.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

constexpr int kFrameMs = 16;

class PlayTest : public testing::Test {
 protected:
  void Start(const std::vector<std::string>& script, const std::string& input = "") {
    setenv("VELUNE_HEADLESS", "1", 1);
    unsetenv("VELUNE_MAX_FRAMES");
    const int base = platform::CurrentFrame();
    std::istringstream in(input);
    std::string shifted;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      int frame = 0;
      words >> frame;
      std::string rest;
      std::getline(words, rest);
      shifted += std::to_string(frame + base) + rest + "\n";
    }
    WriteFileBytes(dir_.path() / "input.txt", shifted);
    setenv("VELUNE_INPUT", (dir_ / "input.txt").c_str(), 1);
    saved_ = platform::GetCurrentFolder();
    platform::SetCurrentFolder(platform::FromHostPath(dir_.path().string()));
    std::string text;
    for (const std::string& line : script) text += line + "\r\n";
    WriteFileBytes(dir_.path() / "system.pkd", BuildPackage({{"SCP\\main.scp", text}}));
    ASSERT_TRUE(g_SystemPack.Open("system.pkd"));
    ResetSettings(g_App.windowed, false);
    g_Settings.voiceOn = 1;
    platform::ResetWindowsForTest();
    platform::RegisterWindowClass({"play-test", MainWndProc, platform::Cursor::Arrow});
    window_ = platform::CreateWindow("play-test", "play-test", 0, 100, 50, 800, 600);
    ASSERT_NE(window_, nullptr);
    g_Input.Init(nullptr, window_);
    g_App.SetParts(nullptr, &adv_);
    ASSERT_TRUE(g_App.CreateDevice(window_, true));
    g_Device = g_App.device;
    platform::ShowWindow(window_, platform::kSwShow);
    platform::Message m;
    while (platform::PeekMessage(m)) platform::DispatchMessage(m);
    ASSERT_TRUE(g_App.Start());
    g_LogQueue = CLogQueue{};
    g_App.windowActive = 1;
    ASSERT_TRUE(adv_.ScriptReader().Load("SCP\\main.scp"));
    adv_.State().Mode = FrameMode::ScriptPlay;
    adv_.State().ScriptState = 0;
    adv_.State().WindowClosedByScript = false;
  }

  void TearDown() override {
    g_App.Shutdown();
    g_App.SetParts(nullptr, nullptr);
    g_Device = nullptr;
    g_App.quitRequest = 0;
    g_App.windowed = 0;
    g_App.firstStart = 1;
    g_Input.ReleaseAll();
    platform::ResetWindowsForTest();
    unsetenv("VELUNE_INPUT");
    g_SystemPack.Open("");
    g_LogQueue = CLogQueue{};
    if (!saved_.empty()) platform::SetCurrentFolder(saved_);
  }

  // One frame as the application runs it, with the frame time fixed.
  void Frame() {
    platform::BeginInputFrame();
    g_Input.PollKeyboard();
    g_Input.PollMouse();
    g_App.cursorInside = 1;
    g_App.UpdateMouseAndPad();
    platform::Device* device = g_App.device;
    device->BeginScene();
    device->SetFVF(platform::kFvfScreenVertex);
    adv_.Update(kFrameMs);
    device->EndScene();
  }
  // Frames until the state is reached (counted), at most limit.
  int FramesUntilState(int32_t scriptState, int limit = 2000) {
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (adv_.State().ScriptState == scriptState) return n;
    }
    return -1;
  }

  // The log messages as UTF-8, without the line feed and the "[source : line] " before them.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (std::string line : g_LogQueue.Lines()) {
      if (!line.empty() && line.back() == '\n') line.pop_back();
      const size_t at = line.find("] ");
      out.push_back(platform::SjisToUtf8(at == std::string::npos ? line : line.substr(at + 2)));
    }
    return out;
  }
  bool Logged(const std::string& utf8) const {
    for (const std::string& m : Messages())
      if (m == utf8) return true;
    return false;
  }

  AdvState& State() { return adv_.State(); }
  CTEXTBOX& Box() { return adv_.TextBox(); }

  TempDir dir_;
  std::string saved_;
  platform::Window* window_ = nullptr;
  CADV adv_;
};

// Shift-JIS of a UTF-8 script line.
inline std::string Sjis(const std::string& utf8) { return platform::Utf8ToSjis(utf8).value_or(""); }
