/*
 * Checks names and relative paths as Shift-JIS text. Both public checks share CheckComponents and
 * differ only in whether "\" may join components; EndsWithSeparator walks characters in the same
 * way but validates nothing.
 */
#include "setup/SafeName.h"

#include <cstring>

#include "framework/SjisString.h"

namespace {

bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// A lead byte of a pair that code page 932 can decode.
bool IsUsableLead(unsigned char c) { return CSjisString::IsLeadByte(c) && c <= 0xFC; }

// "\" is not in the set because CheckComponents handles it before calling this.
bool IsForbiddenSingle(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == 0x80 || c == 0xA0 || std::strchr("<>:\"/|?*", c) != nullptr;
}

// Walks the text one character at a time; a "\" is allowed only when separators are.
bool CheckComponents(const std::string& text, bool separators) {
  if (text.empty() || text.find("..") != std::string::npos) return false;
  size_t componentStart = 0;
  // Runs one step past the last byte so that the final component is checked too. "a\b" checks "a"
  // at 1 and "b" at 3; "a\" leaves an empty last component and fails.
  for (size_t i = 0; i <= text.size();) {
    if (i == text.size() || text[i] == '\\') {
      if (i < text.size() && !separators) return false;
      std::string component = text.substr(componentStart, i - componentStart);
      if (component.empty() || component == ".") return false;
      componentStart = ++i;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (CSjisString::IsLeadByte(c)) {
      // A lead byte at the very end has no partner and is refused.
      if (!IsUsableLead(c) || i + 1 >= text.size() || !IsTrailByte(static_cast<unsigned char>(text[i + 1])))
        return false;
      i += 2;
      continue;
    }
    if (IsForbiddenSingle(c)) return false;
    ++i;
  }
  return true;
}

}  // namespace

bool IsSafeName(const std::string& name) { return CheckComponents(name, false); }

bool IsSafeRelativePath(const std::string& path) { return CheckComponents(path, true); }

bool EndsWithSeparator(const std::string& path) {
  bool last = false;
  // The pair 95 5C is one character, so a path ending in it has no separator at its end, although
  // its last byte equals "\".
  for (size_t i = 0; i < path.size();) {
    const bool lead = CSjisString::IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size();
    last = !lead && path[i] == '\\';
    i += lead ? 2 : 1;
  }
  return last;
}
