/*
 * Checks how the text of a pad settings file fills the g_PadConfig records and which message box a
 * faulty line brings up. Load writes the text to a file, runs LoadPadSettings on it and returns
 * what went to standard error, while the tests look at the records afterwards. A key line starting
 * with a colon decides what the value lines below it set, and :PAD_NO picks the record they go to.
 * The records are global and are reset around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/app/PadConfig.h"
#include "platform/sys/Path.h"
#include "support/TempDir.h"

namespace {

// Reads a padsetting.txt made of the given lines; the boxes it shows, as standard error has them.
class PadConfigTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("VELUNE_MSGBOX", "", 1);
    for (PadConfig& pad : g_PadConfig) pad = PadConfig{};
  }
  void TearDown() override {
    unsetenv("VELUNE_MSGBOX");
    for (PadConfig& pad : g_PadConfig) pad = PadConfig{};
  }

  // Does not clear the records first, so a second Load in one test works on what the first one
  // left.
  std::string Load(const std::string& text) {
    WriteFileBytes(dir_.path() / "padsetting.txt", text);
    testing::internal::CaptureStderr();
    loaded_ = LoadPadSettings(platform::FromHostPath((dir_.path() / "padsetting.txt").string()));
    return testing::internal::GetCapturedStderr();
  }

  // Load returns the whole output, so equality with one Box also proves that no second box was
  // shown.
  static std::string Box(const std::string& utf8Text) { return "messagebox: : " + utf8Text + "\n"; }

  TempDir dir_;
  bool loaded_ = false;
};

// Pad numbers count from 1 and records from 0, so pad 2 fills g_PadConfig[1]. BUTTON_3 becomes
// source 8, as BUTTON_1 is 6.
TEST_F(PadConfigTest, PadNumberChoosesTheRecord) {
  EXPECT_EQ(Load(":PAD_NO\r\n2\r\n:TYPE\r\nANALOG\r\n:BUTTON_1\r\nBUTTON_3\r\n"), "");
  EXPECT_TRUE(loaded_);
  EXPECT_EQ(g_PadConfig[0].type, kPadDigital);
  EXPECT_EQ(g_PadConfig[1].type, kPadAnalog);
  EXPECT_EQ(g_PadConfig[2].type, kPadDigital);
  EXPECT_EQ(g_PadConfig[1].entries[kPadButton1].source, 8);
  EXPECT_EQ(g_PadConfig[0].entries[kPadButton1].source, 0);
}

TEST_F(PadConfigTest, LinesBeforeTheFirstKeyArePadNumbersAndRecordOneIsFirst) {
  EXPECT_EQ(Load("3\n:TYPE\nHANDLE\n"), "");  // LF line ends do as well
  EXPECT_EQ(g_PadConfig[2].type, kPadHandle);
  // Without a pad number this load fills record 0, so the 3 chosen by the load before is not
  // remembered.
  EXPECT_EQ(Load(":TYPE\r\nHANDLE\r\n"), "");
  EXPECT_EQ(g_PadConfig[0].type, kPadHandle);
}

// An axis line holds source, minimum, maximum and divisor, in that order.
TEST_F(PadConfigTest, AxisEntries) {
  EXPECT_EQ(Load(":AXIS_XPOS\r\nIRZ,-100,100,0\r\n:AXIS_ZROLL\r\nSLIDER2,5,9,3\r\n"), "");
  const PadConfigEntry& x = g_PadConfig[0].entries[kPadAxisXPos];
  EXPECT_EQ(x.source, 5);
  EXPECT_EQ(x.minimum, -100);
  EXPECT_EQ(x.maximum, 100);
  EXPECT_EQ(x.divisor, 1);  // 0 is stored as 1
  const PadConfigEntry& rz = g_PadConfig[0].entries[kPadAxisZRoll];
  EXPECT_EQ(rz.source, 22);
  EXPECT_EQ(rz.divisor, 3);
}

struct FaultyLine {
  const char* file;
  const char* message;
};

// GoogleTest finds this by the argument's namespace and prints the message instead of the struct's
// raw bytes.
void PrintTo(const FaultyLine& f, std::ostream* os) { *os << f.message; }

class PadConfigFaultTest : public PadConfigTest, public testing::WithParamInterface<FaultyLine> {};

// A good :TYPE line is added after each faulty one; its value arriving shows that reading went on.
TEST_P(PadConfigFaultTest, ShowsItsMessageAndReadsOn) {
  EXPECT_EQ(Load(std::string(GetParam().file) + ":TYPE\r\nANALOG\r\n"), Box(GetParam().message));
  EXPECT_TRUE(loaded_);
  EXPECT_EQ(g_PadConfig[0].type, kPadAnalog);  // the line after the faulty one is read
}

// The Y line has three values where four are needed, the Z line a minimum of 9 above its maximum
// of 1, BUTTON_16 is one past the last button name and pad 4 one past the last pad.
INSTANTIATE_TEST_SUITE_P(
    Messages, PadConfigFaultTest,
    testing::Values(FaultyLine{":AXIS_YPOS\r\nIY,0,100\r\n", ":AXIS_YPOSのパラメーター数が異常です。"},
                    FaultyLine{":AXIS_XPOS\r\nIQ,0,100,1\r\n", ":AXIS_XPOSのパラメーターが異常です。"},
                    FaultyLine{":AXIS_ZPOS\r\nIZ,9,1,1\r\n", ":AXIS_ZPOS minがmaxより大きく指定されています。"},
                    FaultyLine{":BUTTON_2\r\nBUTTON_16\r\n", ":BUTTON_2のパラメーターが異常です。"},
                    FaultyLine{":PAD_NO\r\n4\r\n", ":PAD_NOに指定できるのは1-3の数値です。"},
                    FaultyLine{":TYPE\r\nDIGITAL\r\n", ":TYPEに指定できるのはDEGITAL/ANALOG/HANDLEのいずれかです。"},
                    // A key line with a trailing space is a value line of the key before.
                    FaultyLine{":PAD_NO\r\n:TYPE \r\n", ":PAD_NOに指定できるのは1-3の数値です。"}));

// An unknown source name leaves the old source 3 in place, yet the limits 7 and 2 and the divisor
// 4 of that line are stored, even with the minimum above the maximum. A line with too few values,
// like IY,1, changes nothing.
TEST_F(PadConfigTest, FaultyValuesAreNotTakenButAxisLimitsAre) {
  g_PadConfig[0].entries[kPadAxisXPos].source = 3;
  Load(":AXIS_XPOS\r\nNOPE,7,2,4\r\n:AXIS_YPOS\r\nIY,1\r\n");
  const PadConfigEntry& x = g_PadConfig[0].entries[kPadAxisXPos];
  EXPECT_EQ(x.source, 3);
  EXPECT_EQ(x.minimum, 7);
  EXPECT_EQ(x.maximum, 2);
  EXPECT_EQ(x.divisor, 4);
  EXPECT_EQ(g_PadConfig[0].entries[kPadAxisYPos].source, 0);
  EXPECT_EQ(g_PadConfig[0].entries[kPadAxisYPos].minimum, 0);
}

// The 0 is a second value under :PAD_NO; it is refused and pad 2 stays chosen.
TEST_F(PadConfigTest, RejectedPadNumberKeepsTheCurrentRecord) {
  Load(":PAD_NO\r\n2\r\n0\r\n:TYPE\r\nHANDLE\r\n");
  EXPECT_EQ(g_PadConfig[1].type, kPadHandle);
  EXPECT_EQ(g_PadConfig[0].type, kPadDigital);
}

TEST_F(PadConfigTest, LongLinesAreReadInPiecesWithoutHarm) {
  std::string file = ":TYPE\r\n" + std::string(600, 'A') + "\r\n:TYPE\r\nANALOG\r\n";
  std::string err = Load(file);
  EXPECT_EQ(g_PadConfig[0].type, kPadAnalog);
  // Three pieces of the long line, each refused.
  size_t count = 0;
  // Each box writes the word once, and searching from at + 1 steps past the match just counted.
  for (size_t at = err.find("messagebox"); at != std::string::npos; at = err.find("messagebox", at + 1)) ++count;
  EXPECT_EQ(count, 3u);
}

TEST_F(PadConfigTest, MissingFileFails) {
  EXPECT_FALSE(LoadPadSettings(platform::FromHostPath((dir_.path() / "none.txt").string())));
}

// Axes take 0 to 5, buttons 6 to 20 and sliders 21 and 22; other names give -1. The whole name
// must match, including case and trailing spaces, so BUTTON_10 is 15 and not taken for BUTTON_1.
TEST(PadSourceIndexTest, Names) {
  const std::pair<const char*, int> cases[] = {
      {"IX", 0},        {"IY", 1},         {"IZ", 2},        {"IRX", 3},      {"IRY", 4},  {"IRZ", 5},
      {"BUTTON_1", 6},  {"BUTTON_10", 15}, {"BUTTON_15", 20}, {"SLIDER1", 21}, {"SLIDER2", 22},
      {"BUTTON_16", -1}, {"BUTTON_0", -1}, {"ix", -1},        {"IX ", -1},     {"", -1},
  };
  for (const auto& [name, index] : cases) EXPECT_EQ(PadSourceIndex(name), index) << name;
}

}  // namespace
