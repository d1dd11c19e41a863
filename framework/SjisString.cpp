/*
 * Reads byte strings as one- and two-byte characters. ForEachChar decides where characters start;
 * counting, fetching and finding a cut point hand it a callback that can end the walk early. The
 * bounded Substr builds its result from GetCharAt calls, and the std::string form runs through it.
 * Split works on plain bytes instead.
 */
#include "framework/SjisString.h"

#include <cstring>

namespace {

constexpr size_t kSubstrBufferSize = 1024;

// Walks the characters of [text, end): calls visit(start, length) for each; stops when it answers false.
template <typename Visit>
void ForEachChar(const char* text, size_t size, Visit visit) {
  size_t i = 0;
  while (i < size) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == 0x80) {
      ++i;
      continue;
    }
    // The bound test keeps a lead byte at the very end from taking a byte beyond the text.
    const size_t length = (CSjisString::IsLeadByte(b) && i + 1 < size) ? 2 : 1;
    if (!visit(i, length)) return;
    i += length;
  }
}

}  // namespace

// text must not be null, since a std::string is built from it.
int CSjisString::CountChars(const char* text) { return CountChars(std::string(text)); }

int CSjisString::CountChars(const std::string& text) {
  int count = 0;
  ForEachChar(text.data(), text.size(), [&](size_t, size_t) {
    ++count;
    return true;
  });
  return count;
}

int CSjisString::GetCharAt(char* out, const char* text, int n) { return GetCharAt(out, std::string(text), n); }

int CSjisString::GetCharAt(char* out, const std::string& text, int n) {
  out[0] = '\0';
  if (n < 1) return -1;
  int count = 0;
  int result = -1;
  ForEachChar(text.data(), text.size(), [&](size_t start, size_t length) {
    if (++count < n) return true;
    std::memcpy(out, text.data() + start, length);
    out[length] = '\0';
    result = static_cast<int>(length);
    return false;
  });
  return result;
}

void CSjisString::Substr(char* out, size_t outSize, const char* text, int first, int count) {
  if (outSize == 0) return;
  const std::string source(text);
  size_t used = 0;
  out[0] = '\0';
  char piece[3];
  for (int k = 0; k < count; ++k) {
    // Each call scans again from the start of source. The + 1 below keeps room for the NUL, so a
    // two-byte character that would not fit whole is left out.
    const int length = GetCharAt(piece, source, first + k);
    if (length < 0 || used + static_cast<size_t>(length) + 1 > outSize) break;
    std::memcpy(out + used, piece, static_cast<size_t>(length));
    used += static_cast<size_t>(length);
    out[used] = '\0';
  }
}

std::string CSjisString::Substr(const std::string& text, int first, int count) {
  char buffer[kSubstrBufferSize];
  Substr(buffer, sizeof buffer, text.c_str(), first, count);
  return buffer;
}

bool CSjisString::Split(const std::string& text, std::vector<std::string>& out) {
  out.clear();
  size_t start = 0;
  for (;;) {
    // A byte search is enough: Shift-JIS trail bytes start at 0x40, so a comma (0x2C) is never
    // half of a character.
    const size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      out.push_back(text.substr(start));
      return true;
    }
    out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

size_t CSjisString::CharBoundaryAtOrBefore(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t boundary = 0;
  ForEachChar(text.data(), text.size(), [&](size_t start, size_t length) {
    // For bytes 41 82 A0 and maxBytes 2, the second character would end at 3, so the cut is at 1.
    if (start + length > maxBytes) {
      boundary = start;
      return false;
    }
    boundary = start + length;
    return true;
  });
  return boundary;
}
