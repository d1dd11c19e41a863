/*
 * Splits a name at its separators and refuses it when a part could lead upwards, stepping over
 * two-byte characters whole.
 */
#include "adv/scene/GameFolderName.h"

#include "framework/SjisString.h"

namespace {

bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

bool IsUpwardPart(const std::string& part) {
  int dots = 0;
  for (char c : part) {
    if (c == '.') {
      ++dots;
    } else if (c != ' ') {
      return false;
    }
  }
  // "..", ". ." and "..." count as upward; "a..b" has already returned false at its first letter.
  return dots >= 2;
}

}  // namespace

bool IsInsideGameFolder(const std::string& name) {
  if (name.empty()) return true;
  if (name[0] == '\\' || name[0] == '/') return false;
  std::string part;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (CSjisString::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < name.size() &&
        IsTrailByte(static_cast<unsigned char>(name[i + 1]))) {
      part += c;
      part += name[++i];
      continue;
    }
    if (c == ':') return false;
    if (c == '\\' || c == '/') {
      if (IsUpwardPart(part)) return false;
      part.clear();
      continue;
    }
    part += c;
  }
  // The last part has no separator after it, so it is tested here.
  return !IsUpwardPart(part);
}
