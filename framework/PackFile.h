#pragma once
// Read-only access to a "PACK" package by entry name. Only the index stays in memory; each read
// opens the file anew.
#include <cstdint>
#include <map>
#include <string>

#include "framework/PackFormat.h"

struct PackEntry {
  std::string name;        // the upper-cased key
  std::string storedName;  // the name as the package spells it
  int32_t size = 0;
  int32_t offset = 0;
};

// The game retries failed reads with pauses; the installer makes one attempt and answers 0 for
// a name it does not hold.
enum class PackReadPolicy { Game, Installer };

// Passes over the file per read, and seek or read attempts per pass, with their pause.
constexpr int kPackReadPasses = 10;
constexpr int kPackAttemptsPerStep = 10;
constexpr uint32_t kPackRetryPauseMs = 100;

class CPackFile {
 public:
  explicit CPackFile(PackReadPolicy policy = PackReadPolicy::Game);
  ~CPackFile();
  CPackFile(CPackFile&&) = default;
  CPackFile& operator=(CPackFile&&) = default;

  // False when the file cannot be opened, its magic is not "PACK" or its index is cut short.
  // Records whose name field holds no NUL, or whose data lies outside the file, are left out.
  bool Open(const std::string& path);
  // The entry's size, or -1 (the installer: 0) when the index has no such name; no file access.
  int32_t GetSize(const std::string& name) const;
  // Reads and unscrambles the whole entry into buffer (at least its size); its size, or -1.
  int32_t Read(const std::string& name, void* buffer) const;

  int32_t RecordCount() const { return recordCount_; }
  const std::map<std::string, PackEntry>& Index() const { return index_; }

 private:
  bool ReadIndex();
  bool ReadOnce(const PackEntry& entry, uint8_t* buffer, bool withRetries) const;

  PackReadPolicy policy_;
  std::string path_;
  std::map<std::string, PackEntry> index_;
  int32_t recordCount_ = 0;
};

extern CPackFile g_SystemPack;
extern CPackFile g_BgPack;
extern CPackFile g_ChrPack;
extern CPackFile g_ThumbPack;
