#pragma once
// Formats a log message of the scripts through a fixed buffer, cut at a character boundary when
// a long token makes it longer than kScriptMessageBytes.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "framework/SjisString.h"

// Longest message formatted for the log.
constexpr size_t kScriptMessageBytes = 511;

// format is one of the fixed texts; strings go in as C strings.
template <typename... Args>
std::string FormatScriptMessage(const char* format, Args... args) {
  // One byte beyond the limit, so that a cut can tell whether its last byte ends a character.
  std::array<char, kScriptMessageBytes + 2> buffer{};
  const int size = std::snprintf(buffer.data(), buffer.size(), format, args...);
  if (size < 0) return {};
  std::string text(buffer.data(), std::min(static_cast<size_t>(size), buffer.size() - 1));
  text.resize(CSjisString::CharBoundaryAtOrBefore(text, kScriptMessageBytes));
  return text;
}
