#pragma once
// The engine in the application on a headless window and the real device, with white title
// entries, a script for each way into a story, and the input scripted frame by frame. The
// engine's own frames run in a mode that takes no input, so that a test calls the screen's step
// itself after each poll, with the cursor, clicks and frame time it sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "adv/Adv.h"
#include "framework/app/SystemSettings.h"
#include "support/EngineFixture.h"
#include "support/TestPictures.h"

namespace screen_test {

using velune_test::GradientPng;
using velune_test::SolidPng;

class ScreenTest : public EngineFixture {
 protected:
  // Entries of extraEntries_ and extra replace the fixture's own of the same name or are added;
  // thumbs, when given, are the entries of thumb.pkd.
  void Start(const std::string& script, const std::vector<std::pair<std::string, std::string>>& extra = {},
             const std::vector<std::pair<std::string, std::string>>& thumbs = {}) {
    EnterFolder();
    base_ = ScriptInput(script);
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
    ASSERT_NO_FATAL_FAILURE(OpenPackage(g_SystemPack, "system.pkd", entries));
    if (!thumbs.empty()) {
      ASSERT_NO_FATAL_FAILURE(OpenPackage(g_ThumbPack, "thumb.pkd", thumbs));
    }
    ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
    ASSERT_NO_FATAL_FAILURE(StartEngine("screen-test", nullptr, &adv_));
    g_App.windowActive = 1;
  }

  void TearDown() override {
    g_App.ready = 1;  // a quit leaves the device to the end of the process; a test releases it
    StopEngine();
    unsetenv("VELUNE_TITLE_STATE");
    g_ThumbPack.Open("");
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
  static std::vector<uint32_t> Draw(Step step) { return DrawFrame(step); }

  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) {
    return p[static_cast<size_t>(800 * y + x)] & 0xFFFFFF;
  }

  std::vector<std::pair<std::string, std::string>> extraEntries_;  // more of system.pkd, set before Start
  int base_ = 0;
  CADV adv_;
};

}  // namespace screen_test
