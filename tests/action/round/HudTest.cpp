// The heads-up display in captured frames: digit pictures of distinct colours (set A 32 x 64, B
// 24 x 32, C 32 x 32), the life icon and the multiplication sign, read back at the places the
// display puts them.
#include <cstdio>

#include "action/game/GameRig.h"

namespace {

using velune_test::GameRig;
using velune_test::SolidPng;

constexpr uint8_t kSetGreen[3] = {30, 90, 150};  // A, B, C

uint32_t DigitColour(int set, int digit) {
  return 0xFF000000u | static_cast<uint32_t>(40 + 20 * digit) << 16 | static_cast<uint32_t>(kSetGreen[set]) << 8 |
         static_cast<uint32_t>(255 - 20 * digit);
}

constexpr uint32_t kIconColour = 0xFFF0F000u;
constexpr uint32_t kSignColour = 0xFF00F0F0u;
constexpr uint32_t kBlack = 0xFF000000u;

std::string StringsPicture(int side) {
  std::vector<uint8_t> samples;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const bool sign = x >= 352 && x < 384 && y >= 64 && y < 96;
      samples.push_back(sign ? 0x00 : 0x20);
      samples.push_back(sign ? 0xF0 : 0x20);
      samples.push_back(sign ? 0xF0 : 0x20);
    }
  }
  return velune_test::MakePng(side, side, 2, 8, samples);
}

class HudTest : public GameRig {
 protected:
  void OpenWithDigits(int stringsSide = 512) {
    const char sets[3] = {'A', 'B', 'C'};
    const int sizes[3][2] = {{32, 64}, {24, 32}, {32, 32}};
    for (int set = 0; set < 3; ++set) {
      for (int d = 0; d < 10; ++d) {
        const uint32_t c = DigitColour(set, d);
        char name[40];
        std::snprintf(name, sizeof name, "STAGEDATA\\DIGIT\\%c%d.png", sets[set], d);
        extraEntries_.push_back({name, SolidPng(sizes[set][0], sizes[set][1], c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF)});
      }
    }
    extraEntries_.push_back({"STAGEDATA\\player\\player00.png", SolidPng(32, 32, 0xF0, 0xF0, 0x00)});
    extraEntries_.push_back({"STAGEDATA\\STRINGS.png", StringsPicture(stringsSide)});
    Open();
    StartInPlay();
    State().timeLeft = 175500;  // 175 s: not a multiple of 30, so the time does not beat
    State().timePulse = 0;
    State().hudOffset = 0;  // the intro's slide is over
  }

  void DrawHud() {
    platform::Device* device = g_App.device;
    device->BeginScene();
    device->Clear(0, nullptr, platform::kClearTarget | platform::kClearZBuffer, kBlack, 1.0f, 0);
    device->SetFVF(platform::kFvfScreenVertex);
    device->SetRenderState(platform::RenderState::ZEnable, 0);
    game_->DrawHud();
    device->EndScene();
  }

  // The digits shown at the centres of cells of this width, from x0 on, at y.
  std::string Read(int set, int x0, int width, int count, int y) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      const uint32_t pixel = Pixel(x0 + width * i + width / 2, y);
      char shown = '?';
      for (int d = 0; d < 10; ++d)
        if (pixel == DigitColour(set, d)) shown = static_cast<char>('0' + d);
      if (pixel == kBlack) shown = ' ';
      text += shown;
    }
    return text;
  }
  std::string Score(int top = 0) { return Read(1, 192, 24, 9, top + 27 + 16); }
  std::string Time(int top = 0) { return Read(0, 10, 32, 3, top + 24 + 32); }
};

TEST_F(HudTest, DigitsSitAtTheirPlaces) {
  OpenWithDigits();
  State().score = 123456789;
  State().player.lives = 3;
  DrawHud();
  EXPECT_EQ(Score(), "123456789");
  EXPECT_EQ(Time(), "175");
  EXPECT_EQ(Read(2, 485, 32, 1, 46), "2");  // stage
  EXPECT_EQ(Read(2, 613, 32, 1, 46), "1");  // round
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Pixel(662 + 32 * i + 16, 12 + 16), i < 3 ? kIconColour : kBlack) << i;

  State().hudOffset = 20;  // everything moves with the display
  State().score = 42;
  DrawHud();
  EXPECT_EQ(Score(20), "000000042");
  EXPECT_EQ(Time(20), "175");
  EXPECT_EQ(Read(2, 485, 32, 1, 66), "2");
  EXPECT_EQ(Pixel(662 + 16, 20 + 12 + 2), kIconColour);
  EXPECT_EQ(Pixel(662 + 16, 12 + 2), kBlack);
}

// Four lives are four icons; from five on the icon, the sign and the number; shown up to 99.
TEST_F(HudTest, LivesInBothForms) {
  OpenWithDigits();
  struct LivesCase {
    int lives;
    const char* digits;  // at 744 and 776
  };
  const LivesCase cases[] = {{5, "5 "}, {9, "9 "}, {10, "10"}, {42, "42"}, {99, "99"}, {150, "99"}, {2000000000, "99"}};
  for (const LivesCase& c : cases) {
    State().player.lives = c.lives;
    DrawHud();
    EXPECT_EQ(Pixel(680 + 16, 28), kIconColour) << c.lives;
    EXPECT_EQ(Pixel(712 + 16, 28), kSignColour) << c.lives;
    EXPECT_EQ(Pixel(662 + 16, 28), kBlack) << c.lives;
    EXPECT_EQ(Read(2, 744, 32, 2, 28), c.digits) << c.lives;
  }
}

// A score of ten digits shows its first nine; a time of 1,000 s or more shows 999.
TEST_F(HudTest, LongNumbersAreCut) {
  OpenWithDigits();
  State().score = 1234567890;
  State().timeLeft = 1234000;
  DrawHud();
  EXPECT_EQ(Score(), "123456789");
  EXPECT_EQ(Time(), "999");
  State().timeLeft = 999999;
  DrawHud();
  EXPECT_EQ(Time(), "999");
}

// Below 30 s the warning voice plays once and the time beats: s = 32 pulse widens each digit to
// (32 + s) x (64 + s) about the same centre.
TEST_F(HudTest, TimeWarningAndBeat) {
  OpenWithDigits();
  State().timeLeft = 30000;
  DrawHud();
  EXPECT_TRUE(audio_.voices.empty());
  State().timeLeft = 29999;
  State().timePulse = 0.5f;
  State().dt = 16;
  DrawHud();
  EXPECT_EQ(audio_.voices, std::vector<int>{7});
  EXPECT_FLOAT_EQ(State().timePulse, 0.5f - 0.016f);
  // s = 15.488: the first digit spans 10 - 7.7 .. 10 + 32 + 7.7.
  EXPECT_EQ(Pixel(4, 56), DigitColour(0, 0));
  EXPECT_EQ(Pixel(1, 56), kBlack);
  DrawHud();
  EXPECT_EQ(audio_.voices.size(), 1u);
  struct Rate {
    int timeLeft;
    float perMs;
  };
  for (const Rate& r : {Rate{25000, 0.001f}, Rate{15000, 0.0015f}, Rate{5000, 0.002f}, Rate{40000, 0.0005f}}) {
    State().timeLeft = r.timeLeft + 500;  // clear of a multiple of 30 s
    State().timePulse = 0.3f;
    DrawHud();
    EXPECT_NEAR(State().timePulse, 0.3f - 16 * r.perMs, 1e-6) << r.timeLeft;
  }
  State().timeLeft = 5500;
  State().timePulse = 0.01f;
  DrawHud();
  EXPECT_FLOAT_EQ(State().timePulse, 0.5f);  // a continuous beat
}

// The bar: green for the strength, red for what the bar still shows, draining 20 a frame only
// while no particle flies; a strength below 0 shows no bar.
TEST_F(HudTest, BossBarDrainsAfterTheParticlesLand) {
  OpenWithDigits();
  State().boss.hp = kBossMaxHp / 2;
  State().boss.shownHp = kBossMaxHp / 2 + 100;
  State().particlesInFlight = 1;
  DrawHud();
  EXPECT_EQ(Pixel(133 + 100, 16), 0xFF00FF00u);
  EXPECT_EQ(Pixel(133 + 261, 16), 0xFFCC3300u);  // 522 (18360 + 100) / 36720 = 262.4
  EXPECT_EQ(Pixel(133 + 263, 16), kBlack);
  EXPECT_EQ(State().boss.shownHp, kBossMaxHp / 2 + 100);
  State().particlesInFlight = 0;
  for (int i = 0; i < 4; ++i) DrawHud();
  EXPECT_EQ(State().boss.shownHp, kBossMaxHp / 2 + 20);
  DrawHud();
  EXPECT_EQ(State().boss.shownHp, kBossMaxHp / 2);
  State().boss.hp = -15;
  State().boss.shownHp = -15;
  DrawHud();
  EXPECT_EQ(Pixel(133 + 1, 16), kBlack);
  EXPECT_EQ(Pixel(131, 16), kBlack);
}

// Display and STRINGS pictures of the wrong size: what lies outside them stays transparent, and
// nothing is read past them.
TEST_F(HudTest, PicturesOfTheWrongSize) {
  extraEntries_.push_back({"STAGEDATA\\HP-BAR-BASE.png", SolidPng(40, 40, 0x10, 0x20, 0xF0)});
  extraEntries_.push_back({"STAGEDATA\\ZANKI.png", SolidPng(1000, 5, 0x10, 0x20, 0xF0)});
  OpenWithDigits(100);
  State().player.lives = 0;
  State().boss.hp = 0;
  State().score = 0;
  DrawHud();
  EXPECT_EQ(Pixel(8, 8), 0xFF1020F0u);     // frame tile (0, 0)
  EXPECT_EQ(Pixel(24, 20), 0xFF1020F0u);   // tile (1, 1), above the time
  EXPECT_EQ(Pixel(40, 8), kBlack);         // tile (2, 0) lies partly outside: left out
  EXPECT_EQ(Pixel(700, 16), kBlack);       // the lives panel's tiles lie below its 5 rows
  State().player.lives = 7;
  DrawHud();
  EXPECT_EQ(Pixel(712 + 16, 28), kBlack);  // the sign lies outside a 100 x 100 STRINGS
}

TEST_F(HudTest, LargeStringsPictureIsCut) {
  OpenWithDigits(600);
  State().player.lives = 7;
  DrawHud();
  EXPECT_EQ(Pixel(712 + 16, 28), kSignColour);
}

}  // namespace
