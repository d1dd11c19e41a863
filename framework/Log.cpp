/*
 * Collects log lines in memory and appends them to a file in the program folder on request. Log
 * and LogAt format a message and queue it in g_LogQueue; nothing reaches the disk until
 * FlushToFile drains the queue, oldest line first.
 */
#include "framework/Log.h"

#include <cstdio>

#include "framework/SjisString.h"
#include "platform/sys/File.h"
#include "platform/sys/Path.h"

CLogQueue::CLogQueue() = default;

CLogQueue::~CLogQueue() = default;

void CLogQueue::AddLine(const std::string& line) {
  // The search starts at index 1, so a leading line break does not count as an ending: "\nabc"
  // still gets one, "abc\n" does not.
  if (line.find('\n', 1) == std::string::npos) {
    lines_.push_back(line + "\n");
  } else {
    lines_.push_back(line);
  }
}

bool CLogQueue::FlushToFile(const std::string& fileName) {
  auto file = platform::OpenFile(platform::GetProgramFolder() + "\\" + fileName, "at");
  // The queue is left untouched, so a later flush can still write the lines.
  if (!file) return false;
  while (!lines_.empty()) {
    platform::WriteText(file.get(), lines_.front());
    lines_.pop_front();
  }
  platform::WriteText(file.get(), "\n");
  return true;
}

void Log(int level, const std::string& message) { LogAt(level, message, "", 0); }

void LogAt(int /*level*/, const std::string& message, const std::string& source, int line) {
  std::string formatted = "[" + source + " : " + std::to_string(line) + "] " + message;
  constexpr size_t kMaxBytes = kLogLineBufferSize - 1;
  if (formatted.size() <= kMaxBytes) {
    g_LogQueue.AddLine(formatted);
    return;
  }
  const size_t originalSize = formatted.size();
  // Cuts at a character boundary so that a two-byte Shift-JIS character is not split; a second
  // line records both sizes.
  formatted.resize(CSjisString::CharBoundaryAtOrBefore(formatted, kMaxBytes));
  g_LogQueue.AddLine(formatted);
  g_LogQueue.AddLine("[LogAt : 0] log line of " + std::to_string(originalSize) + " bytes cut to " +
                     std::to_string(formatted.size()));
}

std::string MakeLogFileName(const platform::LocalTime& date) {
  char name[32];
  std::snprintf(name, sizeof name, "zorbit_20%02d%02d%02d.log", date.year % 100, date.month, date.day);
  return name;
}
