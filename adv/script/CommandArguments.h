#pragma once
// Reading the arguments of the commands: decimal numbers as C's atoi reads them, and the two
// parts of an argument cut at its first comma.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

// The leading decimal number of a text (0 when there is none), held to 32 bits.
inline int32_t DecimalValue(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

struct CommaParts {
  std::string first;
  std::string second;
  bool hasComma = false;
};

// Without a comma both parts are the whole argument.
inline CommaParts SplitAtComma(const std::string& argument) {
  const size_t comma = argument.find(',');
  if (comma == std::string::npos) return {argument, argument, false};
  return {argument.substr(0, comma), argument.substr(comma + 1), true};
}

// Cuts text at its first comma into head and the rest; false, with both empty, without one.
inline bool CutAtComma(const std::string& text, std::string& head, std::string& rest) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) {
    head.clear();
    rest.clear();
    return false;
  }
  head = text.substr(0, comma);
  rest = text.substr(comma + 1);
  return true;
}
