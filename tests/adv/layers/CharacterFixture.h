#pragma once
// The engine in script play on a headless window and the real device, in virtual time with a
// 16 ms step, over "SCP\main.scp" and a chr.pkd built by hand. Each Frame is one application
// frame (logic and drawing) on a black screen, whose pixels are read back afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "adv/Adv.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/Clock.h"
#include "support/EngineFixture.h"
#include "support/LogMessages.h"
#include "support/PngWriter.h"

namespace chars_test {

constexpr int kStepMs = 16;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
// A picture name of 70 bytes: more than the scene record's 63.
inline const std::string kLongName = std::string(66, 'n') + ".png";

// A 512 x 600 character: colour where left(x) holds, transparent elsewhere.
inline std::string Character(uint32_t colour, int opaqueWidth = 512) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 512; ++x) {
      const bool on = x < opaqueWidth;
      rgba.push_back(static_cast<uint8_t>(colour >> 16));
      rgba.push_back(static_cast<uint8_t>(colour >> 8));
      rgba.push_back(static_cast<uint8_t>(colour));
      rgba.push_back(on ? 255 : 0);
    }
  return velune_test::MakePng(512, 600, PNG_COLOR_TYPE_RGBA, 8, rgba);
}

// c over what lies below, at alpha a of 255.
inline uint32_t Over(uint32_t c, int a, uint32_t below = kBlack) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const double v = ((c >> shift) & 0xFF) * a / 255.0 + ((below >> shift) & 0xFF) * (255 - a) / 255.0;
    out |= static_cast<uint32_t>(v + 0.5) << shift;
  }
  return out;
}

// Colour channels within two steps of the expected ones, for the rounding of the blends.
inline testing::AssertionResult Near(uint32_t actual, uint32_t expected) {
  for (int shift : {16, 8, 0}) {
    if (std::abs(static_cast<int>(actual >> shift & 0xFF) - static_cast<int>(expected >> shift & 0xFF)) > 2)
      return testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return testing::AssertionSuccess();
}

class CharacterTest : public EngineFixture {
 protected:
  void SetUp() override {
    EnterFolder();
    unsetenv("VELUNE_INPUT");
    platform::UseVirtualTime(kStepMs);
    ASSERT_NO_FATAL_FAILURE(OpenPackage(g_ChrPack, "chr.pkd",
                                        {{"CHR\\r.png", Character(kRed)},
                                         {"CHR\\b.png", Character(kBlue)},
                                         {"CHR\\g.png", Character(kGreen)},
                                         {"CHR\\half.png", Character(kBlue, 256)},
                                         {"CHR\\" + kLongName, Character(kGreen)}}));
  }

  void TearDown() override {
    StopEngine();
    g_ChrPack.Open("");
    platform::UseRealTime();
  }

  // The script, and the scripted input with its frames counted from the first Frame.
  void Start(const std::vector<std::string>& script, const std::string& input = "") {
    std::string text;
    for (const std::string& line : script) text += line + "\r\n";
    ASSERT_NO_FATAL_FAILURE(OpenPackage(g_SystemPack, "system.pkd", {{"SCP\\main.scp", text}}));
    if (!input.empty()) ScriptInput(input);
    ResetSettings(g_App.windowed, false);
    g_Settings.effectSpeed = 0;
    ASSERT_NO_FATAL_FAILURE(StartEngine("chars-test", nullptr, &adv_));
    g_App.windowActive = 1;
    ASSERT_TRUE(adv_.ScriptReader().Load("SCP\\main.scp"));
    g_LogQueue = CLogQueue{};
    adv_.State().Mode = FrameMode::ScriptPlay;
    adv_.State().ScriptState = 0;
    adv_.State().WindowClosedByScript = true;
  }

  void Frame() {
    PollInput();
    pixels_ = DrawFrame([this] { adv_.Update(kStepMs); });
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Frames until $[1] has been raised, at most limit; the count, or -1.
  int FramesUntilFlag(int limit = 200) {
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (adv_.Scene().vars[1] != 0) return n;
    }
    return -1;
  }

  // The columns a 512-pixel character at x covers on row y: the one before is black, its first
  // and last are colour, the one after is black (where they lie on the screen).
  void ExpectSpan(int x, int y, uint32_t colour) const {
    auto on = [](int column) { return column >= 0 && column < 800; };
    if (on(x - 1)) {
      EXPECT_EQ(At(x - 1, y), kBlack) << "left of " << x;
    }
    if (on(x)) {
      EXPECT_EQ(At(x, y), colour) << "at " << x;
    }
    if (on(x + 511)) {
      EXPECT_EQ(At(x + 511, y), colour) << "end of " << x;
    }
    if (on(x + 512)) {
      EXPECT_EQ(At(x + 512, y), kBlack) << "right of " << x;
    }
  }

  uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(800 * y + x)] & 0xFFFFFF; }
  AdvState& State() { return adv_.State(); }
  CCharacterLayers& Layers() { return adv_.Characters(); }
  CCharacterSlots& Slots() { return adv_.CharacterSlots(); }

  static std::vector<std::string> Messages() { return LogMessages(); }
  bool LoggedPart(const std::string& utf8) const {
    for (const std::string& m : Messages())
      if (m.find(utf8) != std::string::npos) return true;
    return false;
  }

  CADV adv_;
  std::vector<uint32_t> pixels_;
};

}  // namespace chars_test
