#pragma once
// The gamepad presets read from padsetting.txt.
#include <array>
#include <cstdint>
#include <string>

constexpr int kPadConfigCount = 3;    // records of ":PAD_NO" 1 to 3
constexpr int kPadEntryCount = 18;

enum PadEntry {
  kPadAxisXPos, kPadAxisYPos, kPadAxisZPos, kPadAxisXRoll, kPadAxisYRoll, kPadAxisZRoll,
  kPadButton1, kPadButton2, kPadButton3, kPadButton4,
  kPadButtonL1, kPadButtonL2, kPadButtonL3, kPadButtonR1, kPadButtonR2, kPadButtonR3,
  kPadButtonSelect, kPadButtonStart,
};

enum PadType { kPadDigital = 0, kPadAnalog = 1, kPadHandle = 2 };

struct PadConfigEntry {
  int32_t source = 0;   // PadSourceIndex number
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t unused = 0;
  int32_t divisor = 0;
};

struct PadConfig {
  int32_t type = kPadDigital;
  std::array<PadConfigEntry, kPadEntryCount> entries{};
};

extern PadConfig g_PadConfig[kPadConfigCount];

// "IX".."IRZ" 0..5, "BUTTON_1".."BUTTON_15" 6..20, "SLIDER1"/"SLIDER2" 21/22; else -1.
int PadSourceIndex(const std::string& name);
// False only when the file cannot be opened; each faulty line shows its message and is skipped.
bool LoadPadSettings(const std::string& fileName);
