#include "setup/ConfigLine.h"

#include <cstdlib>
#include <cstring>

#include "framework/Log.h"
#include "setup/LineList.h"
#include "setup/SafeName.h"
#include "setup/SetupState.h"

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// At most kTitleBufferSize - 1 bytes, never half a double-byte character.
void SetTitle(const std::string& title) {
  size_t length = 0;
  while (length < title.size()) {
    size_t step = IsLeadByte(static_cast<unsigned char>(title[length])) && length + 1 < title.size() ? 2 : 1;
    if (length + step > kTitleBufferSize - 1) break;
    length += step;
  }
  if (length < title.size()) Log(2, "setup: TITLE longer than 127 bytes was cut");
  std::memcpy(TITLE, title.data(), length);
  TITLE[length] = '\0';
  g_TitleSuffix = std::string("\\") + TITLE;
}

}  // namespace

bool ParseConfigLine(const std::string& line) {
  if (line.empty()) return true;
  if (IsCutLine(line)) return false;
  SplitLine split = Split(line);
  // TITLE names the install folder, the start-menu group and the record's key; EXE_NAME a file
  // in the install folder: each must be one plain name.
  if (split.command == "TITLE") {
    if (!IsSafeName(split.argument)) return false;
    SetTitle(split.argument);
  } else if (split.command == "INSTALL_NO") {
    INSTALL_NO = std::atoi(split.argument.c_str());
  } else if (split.command == "EXE_NAME") {
    if (!IsSafeName(split.argument)) return false;
    EXE_NAME = split.argument;
  } else {
    return false;
  }
  return true;
}
