#pragma once
// The run's log: lines are formatted at once and kept in memory; they reach the day's file
// beside the program only when the program asks for it at exit.
#include <deque>
#include <string>

#include "platform/sys/Clock.h"

// Bytes of one formatted line, the terminating NUL included; a longer line is cut at a
// character boundary and the cut is logged on a line of its own.
constexpr size_t kLogLineBufferSize = 1024;

class CLogQueue {
 public:
  CLogQueue();
  ~CLogQueue();
  CLogQueue(CLogQueue&&) = default;
  CLogQueue& operator=(CLogQueue&&) = default;

  // Adds a line feed unless the line holds one after its first byte.
  void AddLine(const std::string& line);
  // Appends every queued line and one empty line to the file beside the program file; the
  // lines stay queued when the file cannot be opened.
  bool FlushToFile(const std::string& fileName);
  const std::deque<std::string>& Lines() const { return lines_; }

 private:
  std::deque<std::string> lines_;
};

extern CLogQueue g_LogQueue;

// level: 0 information, 1 notice, 2 error; accepted but neither written nor filtered.
void Log(int level, const std::string& message);
void LogAt(int level, const std::string& message, const std::string& source, int line);

// "zorbit_20YYMMDD.log" from the last two digits of the year, the month and the day.
std::string MakeLogFileName(const platform::LocalTime& date);
