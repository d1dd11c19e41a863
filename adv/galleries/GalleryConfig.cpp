/*
 * Three comma-separated lists become the CG registry, the memories numbers and the music list,
 * which then answer questions about seen pictures, groups, memories and movies together with the
 * unlock flags. A picture's position in the registry is also its index in pictureSeen, so
 * inserting or moving a name changes which flag belongs to which picture. Each list is gathered in
 * locals and stored only after a successful read, so a failed read leaves the earlier values
 * alone. Names lead to flags through FindCG, whose -1 the marking and testing methods accept as no
 * picture.
 */
#include "adv/galleries/GalleryConfig.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>

#include "adv/galleries/GalleryTexts.h"
#include "adv/script/ScriptMessage.h"
#include "framework/Log.h"
#include "framework/SjisString.h"
#include "framework/TokenReader.h"
#include "platform/sys/File.h"

namespace {

constexpr const char kCgModeEntry[] = "CONFIG\\CGMODE.TXT";
constexpr const char kOmoideModeEntry[] = "CONFIG\\OMOIDEMODE.TXT";
constexpr const char kSoundModeEntry[] = "CONFIG\\SOUNDMODE.TXT";
constexpr const char kBlackScreen[] = "BLACK";
constexpr const char kMusicFolder[] = "SOUND\\BGM\\";
constexpr const char kMovieExtension[] = ".mpg";

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A letter of either case is the same letter; a two-byte character is the same only byte for
// byte, since its second byte may fall on a letter's code.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Both bytes of a pair are compared and skipped together: folded byte by byte, 83 41 would
    // equal 83 61, a different character. A lead byte at the very end has no partner and takes the
    // single-byte test.
    if (CSjisString::IsLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

// The leading decimal number, as atoi reads it, held to 32 bits.
int32_t DecimalValue(const std::string& text) {
  // Text without a leading number gives 0, and "12abc" gives 12. strtoll holds its own overflow to
  // the range of long long, so the clamp still sees the right sign.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Each data line of a list cut at its commas, with the line it stands on; false when the list
// is missing or empty.
bool ForEachDataLine(const std::string& entry,
                     const std::function<void(const std::vector<std::string>&, int)>& take) {
  CTokenReader reader;
  if (!reader.Load(entry)) return false;
  reader.m_CurrentLine = 1;  // the markers name the lines after the first
  std::vector<std::string> pieces;
  for (;;) {
    const std::string token = reader.NextToken();
    if (token == "EOF") return true;
    if (token.empty() || token == "\n") continue;
    CSjisString::Split(token, pieces);
    take(pieces, reader.m_CurrentLine);
  }
}

}  // namespace

bool CGalleryConfig::LoadExtraModeConfig(const std::string&) {
  ReadCgList();
  ReadMemories();
  ReadSoundList();
  return true;
}

void CGalleryConfig::ReadCgList() {
  std::vector<CGListEntry> list;
  std::vector<std::string> heads;
  std::vector<int32_t> sizes;
  bool namesFullLogged = false;
  bool groupsFullLogged = false;
  const bool read = ForEachDataLine(kCgModeEntry, [&](const std::vector<std::string>& pieces, int line) {
    // The next free group number. It moves on only when a line leaves a head: from "a,b", "," and
    // "c" the registry holds a (0, 0), b (0, 1) and c (1, 0).
    const int32_t group = static_cast<int32_t>(heads.size());
    if (group == kCgGroupLimit) {
      if (!groupsFullLogged) Log(2, FormatScriptMessage(kTextCgGroupsFull, line, kCgGroupLimit));
      groupsFullLogged = true;
      return;
    }
    int32_t kept = 0;
    for (const std::string& name : pieces) {
      if (name.empty()) {
        Log(2, FormatScriptMessage(kTextCgNameEmpty, line));
        continue;
      }
      if (static_cast<int>(list.size()) == kCgNameLimit) {
        if (!namesFullLogged) Log(2, FormatScriptMessage(kTextCgNamesFull, line, kCgNameLimit));
        namesFullLogged = true;
        break;
      }
      if (kept == 0) heads.push_back(name);
      list.push_back({name, group, kept++});
    }
    // Head and size are added under the same condition, so both vectors keep the same length;
    // GroupSize relies on this when it checks a group against the heads. A line cut short by the
    // name limit counts only the names that fit.
    if (kept > 0) sizes.push_back(kept);
  });
  if (!read) {
    Log(2, kTextCgModeConfigFailed);
    return;
  }
  cgList_ = std::move(list);
  groupHeads_ = std::move(heads);
  groupSizes_ = std::move(sizes);
  cgTotal_ = static_cast<int32_t>(cgList_.size());
  Log(0, FormatScriptMessage(kTextCgModeTotals, cgTotal_, GroupCount()));
}

void CGalleryConfig::ReadMemories() {
  int32_t total = 0;
  int32_t perPage = 0;
  const bool read = ForEachDataLine(kOmoideModeEntry, [&](const std::vector<std::string>& pieces, int line) {
    if (pieces.size() < 2) {
      Log(2, FormatScriptMessage(kTextOmoideLineBad, line));
      return;
    }
    // Later lines overwrite earlier ones, so the last line with at least two pieces decides.
    total = DecimalValue(pieces[0]);
    perPage = DecimalValue(pieces[1]);
  });
  if (!read) {
    Log(2, kTextOmoideModeConfigFailed);
    return;
  }
  total = std::max(total, 0);
  if (total > kMemoryThumbnailLimit) {
    Log(2, FormatScriptMessage(kTextOmoideTotalCut, total, kMemoryThumbnailLimit));
    total = kMemoryThumbnailLimit;
  }
  if (perPage > kMemoryCellsPerPage) {
    Log(2, FormatScriptMessage(kTextOmoidePerPageCut, perPage, kMemoryCellsPerPage));
    perPage = kMemoryCellsPerPage;
  }
  // Zero is stored to mean no pages, and MemoryTabCount tests for it before dividing.
  if (perPage < 1) {
    if (total > 0) Log(2, FormatScriptMessage(kTextOmoideNoPage, perPage));
    perPage = 0;
  }
  memoriesTotal_ = total;
  memoriesPerPage_ = perPage;
  // Pages rounded up: 19 memories at 5 a page are (19 + 4) / 5 = 4 pages, more than the 2 tabs.
  // This only logs; the stored numbers stay.
  if (perPage > 0 && (total + perPage - 1) / perPage > kMemoryTabSprites)
    Log(2, FormatScriptMessage(kTextOmoideTabsShort, total, perPage, kMemoryTabSprites));
  Log(0, FormatScriptMessage(kTextOmoideModeTotals, total, perPage));
}

void CGalleryConfig::ReadSoundList() {
  std::vector<SoundModeEntry> entries;
  bool fullLogged = false;
  const bool read = ForEachDataLine(kSoundModeEntry, [&](const std::vector<std::string>& pieces, int line) {
    if (pieces.size() < 2 || pieces[1].empty()) {
      Log(2, FormatScriptMessage(kTextSoundLineBad, line));
      return;
    }
    if (static_cast<int>(entries.size()) == kSoundEntryLimit) {
      if (!fullLogged) Log(2, FormatScriptMessage(kTextSoundEntriesFull, line, kSoundEntryLimit));
      fullLogged = true;
      return;
    }
    const std::string path = kMusicFolder + pieces[1];
    // A folder of that name counts as missing too. The entry is kept either way, so a missing file
    // does not shift the entries after it.
    if (!platform::FileExists(path) || platform::IsFolder(path))
      Log(2, FormatScriptMessage(kTextSoundFileMissing, line, pieces[1].c_str()));
    entries.push_back({pieces[0], pieces[1]});
  });
  if (!read) {
    Log(2, kTextSoundModeConfigFailed);
    return;
  }
  soundEntries_ = std::move(entries);
  Log(0, FormatScriptMessage(kTextSoundModeTotals, static_cast<int>(soundEntries_.size())));
}

int CGalleryConfig::FindCG(const std::string& name) const {
  if (SameName(name, kBlackScreen)) return -1;
  // The total lives outside this object and may differ from the list's size, so the smaller one
  // bounds the search.
  const int last = std::min(static_cast<int>(cgList_.size()), static_cast<int>(cgTotal_));
  for (int i = 0; i < last; ++i) {
    if (SameName(name, cgList_[static_cast<size_t>(i)].name)) return i;
  }
  return -1;
}

bool CGalleryConfig::IsCGSeen(int index, const UnlockData& data) const {
  return index >= 0 && index < kPictureFlagCount && data.pictureSeen[static_cast<size_t>(index)] != 0;
}

int CGalleryConfig::MarkBackgroundSeen(const std::string& file, UnlockData& data) const {
  // Without a "." the whole string is the name; "ev01.b.png" gives "ev01". The byte of "." cannot
  // be the second half of a Shift-JIS character, so the cut never splits one.
  const int index = FindCG(file.substr(0, file.find('.')));
  MarkPictureSeen(index, data);
  return index;
}

void CGalleryConfig::MarkPictureSeen(int index, UnlockData& data) const {
  if (index < 0 || static_cast<size_t>(index) >= std::size(data.pictureSeen)) return;
  data.pictureSeen[static_cast<size_t>(index)] = 1;
  // Written on each call, even when the flag was already set. If saving fails, the flag stays set
  // in memory.
  if (!SaveUnlockFile(data)) Log(2, kTextUnlockSaveFailed);
}

int CGalleryConfig::MarkMovieSeen(const std::string& file, UnlockData& data) {
  for (int row = 0; row < kMovieCount; ++row) {
    // An exact comparison, unlike FindCG: "F1ADD.MPG" matches no row.
    if (file != MovieBaseName(row) + kMovieExtension) continue;
    data.movieSeen[static_cast<size_t>(row)] = 1;
    Log(1, FormatScriptMessage(kTextMovieOpened, file.c_str(), row));
    return row;
  }
  return -1;
}

int CGalleryConfig::GroupSize(int group) const {
  if (group < 0 || group >= GroupCount()) return 0;
  return groupSizes_[static_cast<size_t>(group)];
}

bool CGalleryConfig::IsGroupUnlocked(int group, const UnlockData& data) const {
  if (group < 0 || group >= GroupCount()) return false;
  // The head is looked up by name, so one that also stands in an earlier group unlocks with that
  // earlier picture's flag.
  return IsCGSeen(FindCG(groupHeads_[static_cast<size_t>(group)]), data);
}

std::array<int32_t, kCgGroupLimit> CGalleryConfig::SeenCounts(const UnlockData& data) const {
  std::array<int32_t, kCgGroupLimit> counts{};
  const int last = std::min(static_cast<int>(cgList_.size()), static_cast<int>(cgTotal_));
  for (int i = 0; i < last; ++i) {
    if (IsCGSeen(i, data)) ++counts[static_cast<size_t>(cgList_[static_cast<size_t>(i)].group)];
  }
  return counts;
}

int CGalleryConfig::MemoryTabCount() const {
  if (memoriesPerPage_ < 1 || memoriesTotal_ <= memoriesPerPage_) return 0;
  // The total is above one page here, so the quotient is at least 1 and the cap of 2 decides: 19
  // at 12 a page gives 1 + 1 = 2, and 10 at 5 gives 3, cut to 2.
  return std::min(memoriesTotal_ / memoriesPerPage_ + 1, kMemoryTabSprites);
}

bool CGalleryConfig::IsMemoryUnlocked(int m, const UnlockData& data) {
  return m >= 1 && m <= kMemoryFlagCount && data.memoryUnlocked[static_cast<size_t>(m - 1)] != 0;
}

std::string CGalleryConfig::MovieBaseName(int row) {
  if (row < 0 || row >= kMovieCount) return {};
  return "f" + std::to_string(row + 1) + "add";
}

bool CGalleryConfig::IsMovieSeen(int row, const UnlockData& data) {
  return row >= 0 && row < kMovieCount && data.movieSeen[static_cast<size_t>(row)] != 0;
}
