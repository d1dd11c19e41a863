/*
 * Reads a list from the package or from a loose file and cuts it into g_LineList, and splits
 * single lines into command and argument. LoadLines replaces the current list only after the whole
 * text has been read.
 */
#include "setup/LineList.h"

#include <vector>

#include "framework/Log.h"
#include "platform/sys/File.h"
#include "setup/SetupState.h"

SplitLine Split(const std::string& line) {
  size_t tab = line.find('\t');
  if (tab == std::string::npos) return {line, line};
  return {line.substr(0, tab), line.substr(tab + 1)};
}

bool IsCutLine(const std::string& line) { return line.size() >= kLineBufferSize; }

void SplitIntoLines(const std::string& data) {
  LineList list;
  std::string line;
  bool cut = false;
  for (size_t i = 0; i < data.size(); ++i) {
    // Only the pair CR LF ends a line; a lone CR or LF stays in the text as an ordinary byte.
    if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') {
      list.lines.push_back(line);
      line.clear();
      ++i;
      continue;
    }
    // Bytes past the limit are dropped, but the line is kept at full buffer size, so that
    // IsCutLine still recognises it later.
    if (line.size() < kLineBufferSize) {
      line += data[i];
      cut = cut || IsCutLine(line);
    }
  }
  if (cut) Log(2, "setup: a list line longer than 2047 bytes is refused");
  list.count = static_cast<int32_t>(list.lines.size());
  list.index = 0;
  g_LineList = std::move(list);
}

bool LoadLines(const std::string& name, bool fromPackage) {
  std::string data;
  if (fromPackage) {
    int32_t size = g_SetupPack.GetSize(name);
    if (size < 1) return false;
    // The extra zero byte lies behind the entry and is not copied into data.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, 0);
    // A failed read leaves the buffer scrambled or empty: parsing it would run a list nobody wrote.
    if (g_SetupPack.Read(name, buffer.data()) < 0) {
      Log(2, "setup: reading " + name + " from data.pkd failed");
      return false;
    }
    data.assign(buffer.data(), static_cast<size_t>(size));
  } else {
    platform::FilePtr file = platform::OpenFile(name, "rb");
    if (!file) return false;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
    data.resize(static_cast<size_t>(size));
    // Shrinks the text to the bytes really read, so that a short read leaves no zero bytes at its
    // end.
    data.resize(std::fread(data.data(), 1, data.size(), file.get()));
  }
  SplitIntoLines(data);
  return true;
}
