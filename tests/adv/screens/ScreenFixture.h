#pragma once
// The engine in the application on a headless window and the real device, with white title
// entries, a script for each way into a story, and the input scripted frame by frame. The
// engine's own frames run in a mode that takes no input, so that a test calls the screen's step
// itself after each poll, with the cursor, clicks and frame time it sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "adv/Adv.h"
#include "framework/DeviceGlobal.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "framework/PackFile.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/Path.h"
#include "platform/sys/RunControl.h"
#include "platform/window/Window.h"
#include "support/PackBuilder.h"
#include "support/PngWriter.h"
#include "support/TempDir.h"

namespace screen_test {

inline std::string SolidPng(int width, int height, uint32_t rgb) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < width * height; ++i) {
    rgba.push_back(static_cast<uint8_t>(rgb >> 16));
    rgba.push_back(static_cast<uint8_t>(rgb >> 8));
    rgba.push_back(static_cast<uint8_t>(rgb));
    rgba.push_back(255);
  }
  return velune_test::MakePng(width, height, PNG_COLOR_TYPE_RGBA, 8, rgba);
}

// Picture n: red 40n, green the row, blue the column, so that a texel names its place.
inline std::string GradientPng(int n) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      rgba.push_back(static_cast<uint8_t>(40 * n));
      rgba.push_back(static_cast<uint8_t>(y));
      rgba.push_back(static_cast<uint8_t>(x));
      rgba.push_back(255);
    }
  return velune_test::MakePng(256, 256, PNG_COLOR_TYPE_RGBA, 8, rgba);
}

class ScreenTest : public testing::Test {
 protected:
  // Entries of extraEntries_ and extra replace the fixture's own of the same name or are added;
  // thumbs, when given, are the entries of thumb.pkd.
  void Start(const std::string& script, const std::vector<std::pair<std::string, std::string>>& extra = {},
             const std::vector<std::pair<std::string, std::string>>& thumbs = {}) {
    setenv("VELUNE_HEADLESS", "1", 1);
    unsetenv("VELUNE_MAX_FRAMES");
    base_ = platform::CurrentFrame();
    std::istringstream in(script);
    std::string shifted;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      int frame = 0;
      words >> frame;
      std::string rest;
      std::getline(words, rest);
      shifted += std::to_string(frame + base_) + rest + "\n";
    }
    WriteFileBytes(dir_.path() / "input.txt", shifted);
    setenv("VELUNE_INPUT", (dir_ / "input.txt").c_str(), 1);
    saved_ = platform::GetCurrentFolder();
    platform::SetCurrentFolder(platform::FromHostPath(dir_.path().string()));
    std::vector<std::pair<std::string, std::string>> entries = {
        {"SYSTEM\\systex1.png", GradientPng(1)},
        {"SYSTEM\\systex2.png", GradientPng(2)},
        {"SYSTEM\\systex3.png", GradientPng(3)},
        {"SYSTEM\\dialog_base1.png", GradientPng(4)},
        {"SCP\\startup.scp", "@text\r\nEOF\r\n"},
        {"SCP\\special05.scp", "@text\r\nEOF\r\n"}};
    for (int e = 0; e < 7; ++e) entries.push_back({"SYSTEM\\TITLE\\" + std::to_string(e) + ".png", SolidPng(256, 48, 0xFFFFFF)});
    std::vector<std::pair<std::string, std::string>> more = extraEntries_;
    more.insert(more.end(), extra.begin(), extra.end());
    for (const auto& entry : more) {
      auto same = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == entry.first; });
      if (same != entries.end()) {
        same->second = entry.second;
      } else {
        entries.push_back(entry);
      }
    }
    WriteFileBytes(dir_.path() / "system.pkd", BuildPackage(entries));
    ASSERT_TRUE(g_SystemPack.Open("system.pkd"));
    if (!thumbs.empty()) {
      WriteFileBytes(dir_.path() / "thumb.pkd", BuildPackage(thumbs));
      ASSERT_TRUE(g_ThumbPack.Open("thumb.pkd"));
    }
    ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
    platform::ResetWindowsForTest();
    platform::RegisterWindowClass({"screen-test", MainWndProc, platform::Cursor::Arrow});
    window_ = platform::CreateWindow("screen-test", "screen-test", 0, 100, 50, 800, 600);
    ASSERT_NE(window_, nullptr);
    g_Input.Init(nullptr, window_);
    g_App.SetParts(nullptr, &adv_);
    ASSERT_TRUE(g_App.CreateDevice(window_, true));
    g_Device = g_App.device;
    platform::ShowWindow(window_, platform::kSwShow);
    platform::Message m;
    while (platform::PeekMessage(m)) platform::DispatchMessage(m);
    ASSERT_TRUE(g_App.Start());
    g_App.windowActive = 1;
  }

  void TearDown() override {
    g_App.ready = 1;  // a quit leaves the device to the end of the process; a test releases it
    g_App.Shutdown();
    g_App.SetParts(nullptr, nullptr);
    g_Device = nullptr;
    g_App.quitRequest = 0;
    g_App.windowed = 0;
    g_App.firstStart = 1;
    g_Input.ReleaseAll();
    platform::ResetWindowsForTest();
    unsetenv("VELUNE_INPUT");
    unsetenv("VELUNE_TITLE_STATE");
    g_SystemPack.Open("");
    g_ThumbPack.Open("");
    if (!saved_.empty()) platform::SetCurrentFolder(saved_);
  }

  // One poll of the input in a mode that runs nothing, then this frame's copies as given.
  void Poll(platform::Point cursor = {-100, -100}, bool left = false, bool right = false) {
    AdvState& state = adv_.State();
    const FrameMode mode = state.Mode;
    state.Mode = static_cast<FrameMode>(7);
    g_App.Tick();
    state.Mode = mode;
    state.Cursor = cursor;
    state.CursorInside = cursor.x >= 0 && cursor.y >= 0;
    state.LeftClick = left;
    state.RightClick = right;
    state.FrameTime = 16;
  }

  // The frame drawn by the step, on a cleared back buffer.
  template <class Step>
  std::vector<uint32_t> Draw(Step step) {
    platform::Device* device = g_App.device;
    device->Clear(0, nullptr, platform::kClearTarget | platform::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    device->SetFVF(platform::kFvfScreenVertex);
    device->BeginScene();
    step();
    device->EndScene();
    platform::Surface* back = nullptr;
    EXPECT_EQ(device->GetBackBuffer(0, 0, 0, &back), platform::kOk);
    std::vector<uint32_t> pixels = platform::ReadSurfacePixels(back);
    platform::SafeRelease(back);
    return pixels;
  }

  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) {
    return p[static_cast<size_t>(800 * y + x)] & 0xFFFFFF;
  }

  std::vector<std::pair<std::string, std::string>> extraEntries_;  // more of system.pkd, set before Start
  TempDir dir_;
  std::string saved_;
  int base_ = 0;
  platform::Window* window_ = nullptr;
  CADV adv_;
};

}  // namespace screen_test
