/*
 * Flattens the three flag arrays into one 120-byte image and back, and moves that image to and
 * from disk. ToBytes and FromBytes share one set of offsets, so a load finds each flag where a
 * save put it. The load and save functions work on whichever block they are handed, not on the
 * global by themselves.
 */
#include "adv/scene/UnlockData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/WindowClass.h"
#include "platform/sys/File.h"
#include "platform/sys/FileReplace.h"

UnlockData g_UnlockData;

namespace {

constexpr size_t kOffPictureSeen = 0;
constexpr size_t kOffMemoryUnlocked = 60;
constexpr size_t kOffMovieSeen = 90;
static_assert(kOffMovieSeen + kMovieFlagCount == kUnlockDataSize);

std::string UnlockFilePath() { return GetCurrentDir() + "\\data.dat"; }

}  // namespace

std::array<uint8_t, kUnlockDataSize> UnlockData::ToBytes() const {
  std::array<uint8_t, kUnlockDataSize> b{};
  std::copy(pictureSeen.begin(), pictureSeen.end(), b.begin() + kOffPictureSeen);
  std::copy(memoryUnlocked.begin(), memoryUnlocked.end(), b.begin() + kOffMemoryUnlocked);
  std::copy(movieSeen.begin(), movieSeen.end(), b.begin() + kOffMovieSeen);
  return b;
}

// A short image is laid over the present flags before the arrays are refilled: with a count of 70,
// all pictures and memory flags 0 to 9 come from the bytes and the rest stay. Bytes past 120 are
// ignored.
void UnlockData::FromBytes(const uint8_t* bytes, size_t count) {
  std::array<uint8_t, kUnlockDataSize> b = ToBytes();
  if (count > 0) std::memcpy(b.data(), bytes, std::min(count, kUnlockDataSize));
  std::copy_n(b.begin() + kOffPictureSeen, pictureSeen.size(), pictureSeen.begin());
  std::copy_n(b.begin() + kOffMemoryUnlocked, memoryUnlocked.size(), memoryUnlocked.begin());
  std::copy_n(b.begin() + kOffMovieSeen, movieSeen.size(), movieSeen.begin());
}

bool LoadUnlockFile(UnlockData& data) {
  platform::FilePtr file = platform::OpenFile(UnlockFilePath(), "rb");
  if (!file) return false;
  uint8_t bytes[kUnlockDataSize];
  const size_t count = std::fread(bytes, 1, sizeof bytes, file.get());
  file.reset();
  data.FromBytes(bytes, count);
  return true;
}

bool SaveUnlockFile(const UnlockData& data) {
  const std::array<uint8_t, kUnlockDataSize> bytes = data.ToBytes();
  return platform::WriteFileReplacing(UnlockFilePath(), std::string(bytes.begin(), bytes.end()));
}
