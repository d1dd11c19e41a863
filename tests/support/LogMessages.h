#pragma once
// The run's log as a test reads it: UTF-8, without the line feeds.
#include <string>
#include <vector>

#include "framework/Log.h"
#include "platform/text/Text.h"

inline std::vector<std::string> LogLines() {
  std::vector<std::string> out;
  for (std::string line : g_LogQueue.Lines()) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    out.push_back(platform::SjisToUtf8(line));
  }
  return out;
}

// The messages alone, after their "[source : line] " where they have one.
inline std::vector<std::string> LogMessages() {
  std::vector<std::string> out;
  for (const std::string& line : LogLines()) {
    const size_t at = line.find("] ");
    out.push_back(at == std::string::npos ? line : line.substr(at + 2));
  }
  return out;
}
