/*
 * Converts the settings between fields and a fixed-size byte image, which is stored as system.dat.
 * Loading lays the file's bytes over the current image and then unpacks each field from its
 * offset; saving packs the fields again and replaces the file. Both start from kept_, the last
 * image taken in, so bytes that belong to no field survive a load followed by a save. The caller's
 * window flag lives outside g_Settings: it is copied in when saving and out when loading.
 */
#include "framework/app/SystemSettings.h"

#include <cstring>

#include "framework/Log.h"
#include "framework/WindowClass.h"
#include "platform/sys/File.h"
#include "platform/sys/FileReplace.h"

SystemSettings g_Settings;

namespace {

// File offsets of the fields.
constexpr size_t kOffWindowMode = 0x00;
// These offsets are the file format, so moving one makes existing files read wrongly. Gaps such as
// 0x08 to 0x0B belong to no field and are carried along by kept_.
constexpr size_t kOffTextSpeed = 0x04;
constexpr size_t kOffAutoSpeed = 0x0C;
constexpr size_t kOffTextStyle = 0x10;
constexpr size_t kOffSkipUnread = 0x14;
constexpr size_t kOffEffectSpeed = 0x18;
constexpr size_t kOffChoiceKeepsAuto = 0x1C;
constexpr size_t kOffChoiceKeepsSkip = 0x1D;
constexpr size_t kOffMusicOn = 0x1E;
constexpr size_t kOffMusicVolume = 0x20;
constexpr size_t kOffSeOn = 0x24;
constexpr size_t kOffSeVolume = 0x28;
constexpr size_t kOffVoiceOn = 0x2C;
constexpr size_t kOffVoiceVolume = 0x30;
// There is room for 12 switches before 0x40 and for ten 4-byte volumes before 0x68; longer arrays
// would overwrite the fields that follow.
constexpr size_t kOffExtraSwitches = 0x34;
constexpr size_t kOffExtraVolumes = 0x40;
constexpr size_t kOffMovieVolume = 0x68;
constexpr size_t kOffMovieSet = 0x6D;
constexpr size_t kOffConfirmOverwrite = 0x6E;
constexpr size_t kOffExtraFlag = 0x75;
constexpr size_t kOffExtraValue = 0x78;
constexpr size_t kOffPadPreset = 0x7C;
constexpr size_t kOffSys = 0x80;

void Put8(std::array<uint8_t, kSystemSettingsSize>& b, size_t off, uint8_t v) { b[off] = v; }

// Stores the lowest byte first on any machine: 258 becomes 02 01 00 00. The unsigned copy keeps
// the bit pattern of negative values, so -1 becomes four FF bytes.
void Put32(std::array<uint8_t, kSystemSettingsSize>& b, size_t off, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (size_t i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(u >> (8 * i));
}

uint8_t Get8(const std::array<uint8_t, kSystemSettingsSize>& b, size_t off) { return b[off]; }

int32_t Get32(const std::array<uint8_t, kSystemSettingsSize>& b, size_t off) {
  uint32_t u = 0;
  // Each byte is widened to uint32_t before the shift; as a plain int, a high byte of 0x80 or more
  // would be shifted into the sign bit.
  for (size_t i = 0; i < 4; ++i) u |= static_cast<uint32_t>(b[off + i]) << (8 * i);
  return static_cast<int32_t>(u);
}

std::string SettingsPath() { return GetCurrentDir() + "\\system.dat"; }

}  // namespace

std::array<uint8_t, kSystemSettingsSize> SystemSettings::ToBytes() const {
  std::array<uint8_t, kSystemSettingsSize> b = kept_;
  Put8(b, kOffWindowMode, windowMode);
  Put32(b, kOffTextSpeed, textSpeed);
  Put32(b, kOffAutoSpeed, autoSpeed);
  Put32(b, kOffTextStyle, textStyle);
  Put8(b, kOffSkipUnread, skipUnread);
  Put32(b, kOffEffectSpeed, effectSpeed);
  Put8(b, kOffChoiceKeepsAuto, choiceKeepsAuto);
  Put8(b, kOffChoiceKeepsSkip, choiceKeepsSkip);
  Put8(b, kOffMusicOn, musicOn);
  Put32(b, kOffMusicVolume, musicVolume);
  Put8(b, kOffSeOn, seOn);
  Put32(b, kOffSeVolume, seVolume);
  Put8(b, kOffVoiceOn, voiceOn);
  Put32(b, kOffVoiceVolume, voiceVolume);
  for (size_t i = 0; i < extraSwitches.size(); ++i) Put8(b, kOffExtraSwitches + i, extraSwitches[i]);
  for (size_t i = 0; i < extraVolumes.size(); ++i) Put32(b, kOffExtraVolumes + 4 * i, extraVolumes[i]);
  Put32(b, kOffMovieVolume, movieVolume);
  Put8(b, kOffMovieSet, movieSet);
  Put8(b, kOffConfirmOverwrite, confirmOverwrite);
  Put8(b, kOffExtraFlag, extraFlag);
  Put32(b, kOffExtraValue, extraValue);
  Put32(b, kOffPadPreset, padPreset);
  for (size_t i = 0; i < sys.size(); ++i) Put32(b, kOffSys + 4 * i, sys[i]);
  return b;
}

void SystemSettings::FromBytes(const uint8_t* bytes, size_t count) {
  // Starting from the present values lets a short input change only what it covers. With count
  // 0x20, musicVolume at 0x20 and everything after it stay as they were, and count 0 changes
  // nothing. Bytes beyond kSystemSettingsSize are ignored.
  std::array<uint8_t, kSystemSettingsSize> b = ToBytes();
  std::memcpy(b.data(), bytes, count < kSystemSettingsSize ? count : kSystemSettingsSize);
  // Takes the merged image, so the next ToBytes also carries the bytes that no field reads.
  kept_ = b;
  windowMode = Get8(b, kOffWindowMode);
  textSpeed = Get32(b, kOffTextSpeed);
  autoSpeed = Get32(b, kOffAutoSpeed);
  textStyle = Get32(b, kOffTextStyle);
  skipUnread = Get8(b, kOffSkipUnread);
  effectSpeed = Get32(b, kOffEffectSpeed);
  choiceKeepsAuto = Get8(b, kOffChoiceKeepsAuto);
  choiceKeepsSkip = Get8(b, kOffChoiceKeepsSkip);
  musicOn = Get8(b, kOffMusicOn);
  musicVolume = Get32(b, kOffMusicVolume);
  seOn = Get8(b, kOffSeOn);
  seVolume = Get32(b, kOffSeVolume);
  voiceOn = Get8(b, kOffVoiceOn);
  voiceVolume = Get32(b, kOffVoiceVolume);
  for (size_t i = 0; i < extraSwitches.size(); ++i) extraSwitches[i] = Get8(b, kOffExtraSwitches + i);
  for (size_t i = 0; i < extraVolumes.size(); ++i) extraVolumes[i] = Get32(b, kOffExtraVolumes + 4 * i);
  movieVolume = Get32(b, kOffMovieVolume);
  movieSet = Get8(b, kOffMovieSet);
  confirmOverwrite = Get8(b, kOffConfirmOverwrite);
  extraFlag = Get8(b, kOffExtraFlag);
  extraValue = Get32(b, kOffExtraValue);
  padPreset = Get32(b, kOffPadPreset);
  for (size_t i = 0; i < sys.size(); ++i) sys[i] = Get32(b, kOffSys + 4 * i);
}

// Changes memory only; the file follows at the next SaveSystemData. skipUnread, choiceKeepsAuto
// and choiceKeepsSkip are not reset and keep their values.
void ResetSettings(uint8_t& liveWindowed, bool runningFullScreen) {
  SystemSettings& s = g_Settings;
  s.windowMode = 1;
  s.textSpeed = 5;
  s.autoSpeed = 3;
  s.textStyle = 1;
  s.effectSpeed = 0;
  s.musicOn = 1;
  s.musicVolume = 8;
  s.seOn = 1;
  s.seVolume = 8;
  s.voiceOn = 1;
  s.voiceVolume = 8;
  s.extraSwitches.fill(1);
  s.extraVolumes.fill(8);
  s.movieVolume = 8;
  s.movieSet = 1;
  s.confirmOverwrite = 1;
  s.extraFlag = 1;
  s.extraValue = 0;
  s.padPreset = 0;
  for (int i = 0; i < 8; ++i) s.sys[static_cast<size_t>(i)] = 0;
  // Clears just the low byte, which is file offset 0xA0, and keeps the upper three: 0x00010203
  // becomes 0x00010200.
  s.sys[8] = static_cast<int32_t>(static_cast<uint32_t>(s.sys[8]) & 0xFFFFFF00u);
  // In full screen the live flag keeps telling the truth.
  if (!runningFullScreen) liveWindowed = 1;
}

bool SaveSystemData(uint8_t liveWindowed) {
  // The live flag wins over the stored field. After a reset in full screen windowMode is 1, but a
  // save writes whatever the live flag still says.
  g_Settings.windowMode = liveWindowed;
  const std::array<uint8_t, kSystemSettingsSize> bytes = g_Settings.ToBytes();
  // Replaced whole: a write cut short must not leave a file that later starts read as zeros.
  if (!platform::WriteFileReplacing(SettingsPath(), std::string(bytes.begin(), bytes.end()))) {
    Log(2, "system.dat could not be written; the previous settings stay");
    return false;
  }
  return true;
}

bool LoadSystemData(uint8_t& liveWindowed) {
  platform::FilePtr file = platform::OpenFile(SettingsPath(), "rb");
  // Without a file, g_Settings and the caller's flag both stay untouched.
  if (!file) return false;
  uint8_t bytes[kSystemSettingsSize];
  // A short read is not an error. count tells FromBytes how many bytes were filled, and the rest
  // of the array is never read.
  size_t count = std::fread(bytes, 1, sizeof bytes, file.get());
  file.reset();
  g_Settings.FromBytes(bytes, count);
  liveWindowed = g_Settings.windowMode;
  return true;
}
