#pragma once
// The player's settings block, stored byte for byte as system.dat beside the game.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t kSystemSettingsSize = 300;
constexpr int kSystemVariableCount = 33;  // $SYS[0] to $SYS[32]

// Every field has its fixed offset in the file (see the Offset constants in SystemSettings.cpp);
// the bytes between the fields are kept as they came from the file.
struct SystemSettings {
  uint8_t windowMode = 0;         // 1 window, 0 full screen
  int32_t textSpeed = 0;          // step 0..7
  int32_t autoSpeed = 0;          // step 0..7
  int32_t textStyle = 0;          // 0 plain, 1 drop shadow, 2 outline
  uint8_t skipUnread = 0;         // skipping also passes unread text
  int32_t effectSpeed = 0;
  uint8_t choiceKeepsAuto = 0;
  uint8_t choiceKeepsSkip = 0;
  uint8_t musicOn = 0;
  int32_t musicVolume = 0;        // step 0..8
  uint8_t seOn = 0;
  int32_t seVolume = 0;           // step 0..8
  uint8_t voiceOn = 0;
  int32_t voiceVolume = 0;        // step 0..8
  std::array<uint8_t, 9> extraSwitches{};
  std::array<int32_t, 9> extraVolumes{};
  int32_t movieVolume = 0;        // step 0..8
  uint8_t movieSet = 0;           // 1 movies from DATA\1\, 0 from DATA\2\ ("-low_movie")
  uint8_t confirmOverwrite = 0;   // ask before overwriting a save slot
  uint8_t extraFlag = 0;
  int32_t extraValue = 0;
  int32_t padPreset = 0;          // 0..2, the PadConfig record of the virtual buttons
  std::array<int32_t, kSystemVariableCount> sys{};

  // The 300-byte image of the block: the fields at their offsets over the kept bytes.
  std::array<uint8_t, kSystemSettingsSize> ToBytes() const;
  // Takes the first count bytes of an image; the rest of the block stays as it is.
  void FromBytes(const uint8_t* bytes, size_t count);

 private:
  std::array<uint8_t, kSystemSettingsSize> kept_{};
};

extern SystemSettings g_Settings;

// The defaults; skip-unread, the two choice switches, the kept bytes and $SYS[9] to $SYS[32]
// keep their values, $SYS[8] loses its lowest byte only. Sets the application's live window flag
// to 1 unless the game runs in full screen.
void ResetSettings(uint8_t& liveWindowed, bool runningFullScreen);
// Copies the application's live window flag to the block, then writes GetCurrentDir() +
// "\system.dat" as a new file renamed over the old one; a failed write keeps the old file, is
// logged and answers false.
bool SaveSystemData(uint8_t liveWindowed);
// Reads up to 300 bytes of system.dat over the block and takes the window byte as the
// application's live window flag.
bool LoadSystemData(uint8_t& liveWindowed);
