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
#include "framework/app/GamePlaceholders.h"
#include "framework/app/SystemSettings.h"
#include "framework/TokenReader.h"
#include "support/EngineFixture.h"
#include "support/LogMessages.h"
#include "support/PngWriter.h"
#include "support/QuietScriptHost.h"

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

// Knows "cg01" as CG 3 and keeps the CGs marked seen.
class CgHost final : public QuietScriptHost {
 public:
  int FindCG(const std::string& name) override { return name == "cg01" ? 3 : -1; }
  void SetCGSeen(int index) override { seen.push_back(index); }

  std::vector<int> seen;
};

class LayersTest : public EngineFixture {
 protected:
  void SetUp() override {
    EnterFolder();
    unsetenv("VELUNE_INPUT");
    ASSERT_NO_FATAL_FAILURE(OpenPackage(g_SystemPack, "system.pkd", {{"SYSTEM\\blank.png", Picture(800, 600, Red)}}));
    ASSERT_NO_FATAL_FAILURE(OpenPackage(g_BgPack, "bg.pkd",
                                        {{"BG\\red.png", Picture(800, 600, Red)},
                                         {"BG\\blue.png", Picture(800, 600, Blue)},
                                         {"BG\\halves.png", Picture(800, 600, Halves)},
                                         {"BG\\coded.png", Picture(800, 600, Coded)},
                                         {"BG\\tall.png", Picture(816, 640, Coded)},
                                         {"BG\\cg01.png", Picture(800, 600, Blue)}}));
    ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
    g_Settings.effectSpeed = 0;
    g_LogQueue = CLogQueue{};
    ASSERT_NO_FATAL_FAILURE(StartEngine("layers-test", &game_, &adv_));
    adv_.State().Mode = FrameMode::ScriptPlay;
    AddBackgroundCommands(interpreter_.Commands(), BackgroundCommandParts{adv_.Background(), adv_.Scene()});
  }

  void TearDown() override {
    StopEngine();
    g_BgPack.Open("");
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
    pixels_ = DrawFrame([this] { adv_.DrawScene(); });
  }

  uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(800 * y + x)] & 0xFFFFFF; }

  // The log's messages as UTF-8, without their "[source : line] ".
  static std::vector<std::string> Messages() { return LogMessages(); }

  CActionGamePlaceholder game_;
  CADV adv_;
  CTokenReader reader_;
  std::array<int32_t, kLocalVariableCount> locals_{};
  std::array<int32_t, kAffectionVariableCount> affection_{};
  CgHost host_;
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
