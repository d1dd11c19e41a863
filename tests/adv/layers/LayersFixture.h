#pragma once
// The engine started in the application on a headless window and the real device, with
// backgrounds in a bg.pkd built by hand, and the background commands run by an interpreter of
// their own. Frames are drawn one at a time with a chosen frame time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "adv/Adv.h"
#include "adv/script/BackgroundCommands.h"
#include "adv/script/ScriptInterpreter.h"
#include "framework/DeviceGlobal.h"
#include "framework/app/GameApp.h"
#include "framework/app/GamePlaceholders.h"
#include "framework/app/Input.h"
#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/app/SystemSettings.h"
#include "framework/TokenReader.h"
#include "platform/sys/Path.h"
#include "platform/text/Text.h"
#include "platform/window/Window.h"
#include "support/PackBuilder.h"
#include "support/PngWriter.h"
#include "support/TempDir.h"

namespace layers_test {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

// Pixel (x, y) of the coded picture: red x mod 256, green y mod 256, blue x div 256 + 4 (y div
// 256), so a pixel names its place.
inline uint32_t Coded(int x, int y) {
  return static_cast<uint32_t>(x % 256) << 16 | static_cast<uint32_t>(y % 256) << 8 |
         static_cast<uint32_t>(x / 256 + 4 * (y / 256));
}

inline std::string Picture(int width, int height, uint32_t (*colour)(int x, int y)) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colour(x, y);
      rgba.push_back(static_cast<uint8_t>(c >> 16));
      rgba.push_back(static_cast<uint8_t>(c >> 8));
      rgba.push_back(static_cast<uint8_t>(c));
      rgba.push_back(255);
    }
  return velune_test::MakePng(width, height, PNG_COLOR_TYPE_RGBA, 8, rgba);
}

class QuietHost final : public CScriptHost {
 public:
  void MarkReadText(const std::string&, int) override {}
  void ReturnToTitle() override {}
  void CGMODE_Enter() override {}
  void OMOIDEMODE_Init() override {}
  int FindCG(const std::string& name) override { return name == "cg01" ? 3 : -1; }
  bool IsCGSeen(int) override { return false; }
  void SetCGSeen(int index) override { seen.push_back(index); }
  void StartActionGame(const std::string&) override {}
  void SetFrameMode(FrameMode) override {}
  void SetTitleState(int32_t) override {}
  CTEXTBOX& TextBox() override { return textBox; }
  SpeakerTable& Speakers() override { return speakers; }
  void UpdateSceneRecord() override {}
  void StoreSpeakers() override {}
  void SetSaveComment(const std::string&) override {}
  void Backlog_Snapshot() override {}
  void Backlog_Push(int, const std::string&) override {}

  std::vector<int> seen;
  CTEXTBOX textBox;
  SpeakerTable speakers{};
};

class LayersTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("VELUNE_HEADLESS", "1", 1);
    unsetenv("VELUNE_MAX_FRAMES");
    unsetenv("VELUNE_INPUT");
    saved_ = platform::GetCurrentFolder();
    platform::SetCurrentFolder(platform::FromHostPath(dir_.path().string()));
    WriteFileBytes(dir_.path() / "system.pkd", BuildPackage({{"SYSTEM\\blank.png", Picture(800, 600, Red)}}));
    WriteFileBytes(dir_.path() / "bg.pkd",
                   BuildPackage({{"BG\\red.png", Picture(800, 600, Red)},
                                 {"BG\\blue.png", Picture(800, 600, Blue)},
                                 {"BG\\halves.png", Picture(800, 600, Halves)},
                                 {"BG\\coded.png", Picture(800, 600, Coded)},
                                 {"BG\\tall.png", Picture(816, 640, Coded)},
                                 {"BG\\cg01.png", Picture(800, 600, Blue)}}));
    ASSERT_TRUE(g_SystemPack.Open("system.pkd"));
    ASSERT_TRUE(g_BgPack.Open("bg.pkd"));
    ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
    g_Settings.effectSpeed = 0;
    g_LogQueue = CLogQueue{};
    platform::ResetWindowsForTest();
    platform::RegisterWindowClass({"layers-test", MainWndProc, platform::Cursor::Arrow});
    window_ = platform::CreateWindow("layers-test", "layers-test", 0, 100, 50, 800, 600);
    ASSERT_NE(window_, nullptr);
    g_Input.Init(nullptr, window_);
    g_App.SetParts(&game_, &adv_);
    ASSERT_TRUE(g_App.CreateDevice(window_, true));
    g_Device = g_App.device;
    platform::ShowWindow(window_, platform::kSwShow);
    platform::Message m;
    while (platform::PeekMessage(m)) platform::DispatchMessage(m);
    ASSERT_TRUE(g_App.Start());
    adv_.State().Mode = FrameMode::ScriptPlay;
    AddBackgroundCommands(interpreter_.Commands(), BackgroundCommandParts{adv_.Background(), adv_.Scene()});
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
    g_SystemPack.Open("");
    g_BgPack.Open("");
    g_LogQueue = CLogQueue{};
    if (!saved_.empty()) platform::SetCurrentFolder(saved_);
  }

  static uint32_t Red(int, int) { return kRed; }
  static uint32_t Blue(int, int) { return kBlue; }
  static uint32_t Halves(int x, int) { return x < 400 ? kRed : kBlue; }

  // Runs the script lines, one interpreter step each.
  void Run(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    reader_.Tokenize(text);
    for (size_t i = 0; i < lines.size(); ++i) interpreter_.Script_Exec();
  }

  // One frame: the scene on black with this frame time, then the back buffer.
  void Frame(int frameMs) {
    adv_.State().FrameTime = frameMs;
    platform::Device* device = g_App.device;
    device->Clear(0, nullptr, platform::kClearTarget | platform::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    device->SetFVF(platform::kFvfScreenVertex);
    device->BeginScene();
    adv_.DrawScene();
    device->EndScene();
    platform::Surface* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, 0, &back), platform::kOk);
    pixels_ = platform::ReadSurfacePixels(back);
    platform::SafeRelease(back);
  }

  uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(800 * y + x)] & 0xFFFFFF; }

  // The log's messages as UTF-8, without their "[source : line] ".
  static std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (std::string line : g_LogQueue.Lines()) {
      if (!line.empty() && line.back() == '\n') line.pop_back();
      line = platform::SjisToUtf8(line);
      out.push_back(line.substr(line.find("] ") + 2));
    }
    return out;
  }

  TempDir dir_;
  std::string saved_;
  platform::Window* window_ = nullptr;
  CActionGamePlaceholder game_;
  CADV adv_;
  CTokenReader reader_;
  std::array<int32_t, kLocalVariableCount> locals_{};
  std::array<int32_t, kAffectionVariableCount> affection_{};
  QuietHost host_;
  CScriptInterpreter interpreter_{adv_.State(), reader_, ScriptVariables{locals_, affection_}, host_};
  std::vector<uint32_t> pixels_;
};

// Colour channels within one step of the expected ones, for the rounding of a blend.
inline testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 1) {
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>(actual >> shift & 0xFF);
    const int e = static_cast<int>(expected >> shift & 0xFF);
    if (std::abs(a - e) > tolerance)
      return testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return testing::AssertionSuccess();
}

inline uint32_t Rgb(double r, double g, double b) {
  auto c = [](double v) { return static_cast<uint32_t>(v + 0.5); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

}  // namespace layers_test
