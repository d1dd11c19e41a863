#pragma once
// Shift-JIS texts kept NUL-terminated in fixed-size fields of the saved records.
#include <array>
#include <cstddef>
#include <cstring>
#include <string>

#include "framework/SjisString.h"

template <size_t N>
using FixedText = std::array<char, N>;

// The text up to its NUL; a field without one reads as nothing rather than past its end.
template <size_t N>
std::string GetFixedText(const FixedText<N>& field) {
  const void* nul = std::memchr(field.data(), '\0', N);
  if (nul == nullptr) return std::string();
  return std::string(field.data(), static_cast<const char*>(nul) - field.data());
}

template <size_t N>
bool HasTerminator(const FixedText<N>& field) {
  return std::memchr(field.data(), '\0', N) != nullptr;
}

// Stores text and zeroes the rest of the field. A text that does not fit with its NUL is cut at
// a character boundary; false tells the caller so that it can log the cut.
template <size_t N>
bool SetFixedText(FixedText<N>& field, const std::string& text) {
  static_assert(N > 0);
  const size_t kept = CSjisString::CharBoundaryAtOrBefore(text, N - 1);
  field.fill('\0');
  std::memcpy(field.data(), text.data(), kept);
  return kept == text.size();
}
