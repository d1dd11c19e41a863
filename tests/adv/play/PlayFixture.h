#pragma once
// The engine on a headless window and the real device, in script play over "SCP\main.scp" of a
// package built by hand, each frame its logic and drawing with a frame time of 16 ms (the
// scripted input of frame F applies when that frame begins, counted from the first Frame).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/Adv.h"
#include "framework/app/SystemSettings.h"
#include "platform/text/Text.h"
#include "support/EngineFixture.h"
#include "support/LogMessages.h"

constexpr int kFrameMs = 16;

class PlayTest : public EngineFixture {
 protected:
  void Start(const std::vector<std::string>& script, const std::string& input = "") {
    EnterFolder();
    ScriptInput(input);
    std::string text;
    for (const std::string& line : script) text += line + "\r\n";
    ASSERT_NO_FATAL_FAILURE(OpenPackage(g_SystemPack, "system.pkd", {{"SCP\\main.scp", text}}));
    ResetSettings(g_App.windowed, false);
    g_Settings.voiceOn = 1;
    ASSERT_NO_FATAL_FAILURE(StartEngine("play-test", nullptr, &adv_));
    g_LogQueue = CLogQueue{};
    g_App.windowActive = 1;
    ASSERT_TRUE(adv_.ScriptReader().Load("SCP\\main.scp"));
    adv_.State().Mode = FrameMode::ScriptPlay;
    adv_.State().ScriptState = 0;
    adv_.State().WindowClosedByScript = false;
  }

  // One frame as the application runs it, with the frame time fixed.
  void Frame() {
    PollInput();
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
  static std::vector<std::string> Messages() { return LogMessages(); }
  bool Logged(const std::string& utf8) const {
    for (const std::string& m : Messages())
      if (m == utf8) return true;
    return false;
  }

  AdvState& State() { return adv_.State(); }
  CTEXTBOX& Box() { return adv_.TextBox(); }

  CADV adv_;
};

// Shift-JIS of a UTF-8 script line.
inline std::string Sjis(const std::string& utf8) { return platform::Utf8ToSjis(utf8).value_or(""); }
