#pragma once
// The galleries' unlock flags, kept as the 120-byte file data.dat beside the game (a raw image
// without header): one byte 0 / 1 a flag.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t kUnlockDataSize = 120;
// By CG registry index, so the registry holds at most 60 pictures.
constexpr int kPictureFlagCount = 60;
// Memory n (1..20) is flag n - 1; the last ten are never set.
constexpr int kMemoryFlagCount = 30;
// Movie i (0..8, "f1add" to "f9add") is flag i; the rest are never set.
constexpr int kMovieFlagCount = 30;

struct UnlockData {
  std::array<uint8_t, kPictureFlagCount> pictureSeen{};
  std::array<uint8_t, kMemoryFlagCount> memoryUnlocked{};
  std::array<uint8_t, kMovieFlagCount> movieSeen{};

  std::array<uint8_t, kUnlockDataSize> ToBytes() const;
  // Takes the first count bytes of an image; the flags past them keep their values.
  void FromBytes(const uint8_t* bytes, size_t count);

  bool operator==(const UnlockData&) const = default;
};

// All zero from the start of the program; a missing data.dat leaves it so.
extern UnlockData g_UnlockData;

// "<current dir>\data.dat": false, with the block unchanged, when it cannot be opened.
bool LoadUnlockFile(UnlockData& data);
// Written to a new file renamed over the old one: false when it cannot be written whole, and
// the previous file is then kept.
bool SaveUnlockFile(const UnlockData& data);
