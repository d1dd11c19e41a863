/*
 * Keeps, for each script name, the highest line marked so far, and moves that map between memory
 * and text.dat through the record encoder and decoder. Marks stay in memory until Save writes
 * them.
 */
#include "adv/play/ReadText.h"

#include <cstdio>
#include <vector>

#include "framework/Log.h"
#include "framework/WindowClass.h"
#include "platform/sys/File.h"
#include "platform/sys/FileReplace.h"

namespace {

// text.datのopenに失敗しました。既読データーが失われます。
constexpr char kTextReadTextFailed[] =
    "text.dat\x82\xCCopen\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B\x8A\xF9\x93\xC7\x83" "f\x81[\x83^\x81["
    "\x82\xAA\x8E\xB8\x82\xED\x82\xEA\x82\xDC\x82\xB7\x81" "B";

std::string ReadTextPath() { return GetCurrentDir() + "\\text.dat"; }

}  // namespace

bool CReadText::Load() {
  platform::FilePtr file = platform::OpenFile(ReadTextPath(), "rb");
  if (!file) {
    Log(2, kTextReadTextFailed);
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  DecodeReadText(bytes.data(), bytes.size(), map_);
  return true;
}

bool CReadText::Save() const {
  if (platform::WriteFileReplacing(ReadTextPath(), EncodeReadText(map_))) return true;
  Log(2, kTextReadTextFailed);
  return false;
}

void CReadText::Mark(const std::string& scriptName, int32_t line) {
  int32_t& value = map_[scriptName];
  // Going back to an earlier line must not lower the mark: with 120 stored, marking 40 leaves 120.
  if (line > value) value = line;
}

bool CReadText::IsRead(const std::string& scriptName, int32_t line) { return line < map_[scriptName]; }
