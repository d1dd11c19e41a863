#pragma once
// The galleries' lists, read once when the engine creates its device resources: the CG registry
// of CONFIG\CGMODE.TXT (every picture name by line, which is its group), the memories numbers of
// CONFIG\OMOIDEMODE.TXT, the music list of CONFIG\SOUNDMODE.TXT; and the seen marks that
// showing a background or loading a movie leaves in the unlock flags.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "adv/scene/UnlockData.h"

// The registry index is the picture's seen flag: names past the flags are left out and logged.
constexpr int kCgNameLimit = kPictureFlagCount;
// Thumbnails 1 to 30 on three pages of ten: lines past them are left out and logged.
constexpr int kCgGroupLimit = 30;
constexpr int kCgGroupsPerPage = 10;
// The thumbnails the memories gallery holds besides the locked picture: a larger total is cut
// to it and logged.
constexpr int kMemoryThumbnailLimit = 19;
// Three rows of four: a larger number a page is cut to it and logged.
constexpr int kMemoryCellsPerPage = 12;
// Page tabs of the memories gallery: memories past the second page cannot be reached, which
// the reading logs.
constexpr int kMemoryTabSprites = 2;
// Music entries: lines past them are left out and logged.
constexpr int kSoundEntryLimit = 20;
// "f1add" to "f9add", by their movie-seen flags.
constexpr int kMovieCount = 9;

struct CGListEntry {
  std::string name;  // as written
  int32_t group = 0;
  int32_t indexInGroup = 0;
};

struct SoundModeEntry {
  std::string title;
  std::string file;  // below "SOUND\BGM\"
};

class CGalleryConfig {
 public:
  // cgTotal is the engine's CG total, which keeps its value until CONFIG\CGMODE.TXT is read.
  explicit CGalleryConfig(int32_t& cgTotal) : cgTotal_(cgTotal) {}

  // Reads the three lists from "system.pkd"; a missing or empty one is logged and leaves its
  // part empty. Always true.
  bool LoadExtraModeConfig(const std::string& ignored);

  // The registry index of a picture name, or -1. Letters compare without regard to case;
  // the second byte of a two-byte character always compares exactly. "BLACK" is no picture.
  int FindCG(const std::string& name) const;
  bool IsCGSeen(int index, const UnlockData& data) const;
  // A background file ("name.ext"): its name up to the first "." marked seen and data.dat
  // written when the registry has it. The registry index, or -1.
  int MarkBackgroundSeen(const std::string& file, UnlockData& data) const;
  // The registry's picture of that index seen, and data.dat written; other indices do nothing.
  void MarkPictureSeen(int index, UnlockData& data) const;
  // A movie file ("f1add.mpg" to "f9add.mpg"): its movie-seen flag set and logged. The movie's
  // row, or -1. data.dat is the movie command's to write.
  static int MarkMovieSeen(const std::string& file, UnlockData& data);

  const std::vector<CGListEntry>& CGList() const { return cgList_; }
  const std::vector<std::string>& GroupHeads() const { return groupHeads_; }
  int GroupCount() const { return static_cast<int>(groupHeads_.size()); }
  int GroupSize(int group) const;
  // One tab a page of ten groups.
  int CgTabCount() const { return (GroupCount() + kCgGroupsPerPage - 1) / kCgGroupsPerPage; }
  // The group's first picture has been seen.
  bool IsGroupUnlocked(int group, const UnlockData& data) const;
  // The seen pictures of each group.
  std::array<int32_t, kCgGroupLimit> SeenCounts(const UnlockData& data) const;

  int MemoriesTotal() const { return memoriesTotal_; }
  int MemoriesPerPage() const { return memoriesPerPage_; }
  // None while one page holds them all or a page shows none.
  int MemoryTabCount() const;
  // Memory m counts from 1.
  static bool IsMemoryUnlocked(int m, const UnlockData& data);

  const std::vector<SoundModeEntry>& SoundEntries() const { return soundEntries_; }

  // The movie list's file name of row i, without extension; empty outside the list.
  static std::string MovieBaseName(int row);
  static bool IsMovieSeen(int row, const UnlockData& data);

 private:
  void ReadCgList();
  void ReadMemories();
  void ReadSoundList();

  int32_t& cgTotal_;
  std::vector<CGListEntry> cgList_;
  std::vector<std::string> groupHeads_;
  std::vector<int32_t> groupSizes_;
  int32_t memoriesTotal_ = 0;
  int32_t memoriesPerPage_ = 0;
  std::vector<SoundModeEntry> soundEntries_;
};
