#pragma once
// The galleries' lists from a "system.pkd" built by hand, read in a fresh current folder, with
// the log lines the reading adds as UTF-8.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "adv/galleries/GalleryConfig.h"
#include "framework/Log.h"
#include "framework/PackFile.h"
#include "platform/sys/Path.h"
#include "platform/text/Text.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

// Lines each ended by CR LF, as the lists are stored.
inline std::string ListText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Shift-JIS bytes of a UTF-8 text.
inline std::string Sjis(const std::string& utf8) { return platform::Utf8ToSjis(utf8).value_or(""); }

class GalleryConfigTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(platform::FromHostPath(dir_.path().string())));
    g_LogQueue = CLogQueue{};
  }
  void TearDown() override {
    g_SystemPack = CPackFile{};
    g_LogQueue = CLogQueue{};
    platform::SetCurrentFolder(saved_);
  }

  // Reads the lists from a package holding these entries.
  void Load(const std::vector<std::pair<std::string, std::string>>& entries) {
    WriteFileBytes(dir_.path() / "system.pkd", BuildPackage(entries));
    ASSERT_TRUE(g_SystemPack.Open("system.pkd"));
    EXPECT_TRUE(config.LoadExtraModeConfig("CGLIST.TXT"));
  }
  void LoadCgList(const std::vector<std::string>& lines) { Load({{"CONFIG\\CGMODE.TXT", ListText(lines)}}); }

  // The messages, after "[ : 0] ", as UTF-8.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (std::string line : g_LogQueue.Lines()) {
      if (!line.empty() && line.back() == '\n') line.pop_back();
      const std::string text = platform::SjisToUtf8(line);
      out.push_back(text.substr(text.find("] ") + 2));
    }
    return out;
  }
  bool Logged(const std::string& utf8) const {
    for (const std::string& m : Messages())
      if (m == utf8) return true;
    return false;
  }
  bool LoggedContaining(const std::string& part) const {
    for (const std::string& m : Messages())
      if (m.find(part) != std::string::npos) return true;
    return false;
  }

  TempDir dir_;
  int32_t cgTotal = 30;
  CGalleryConfig config{cgTotal};
  UnlockData unlock;

 private:
  std::string saved_;
};
