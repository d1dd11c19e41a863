/*
 * Reads a batch file whole, then walks its lines one at a time: a DEL line with an acceptable name
 * is mapped to a host path and unlinked, while other non-empty lines are echoed to standard error
 * and passed over. Names stay in Shift-JIS until the mapping, so the character checks step over
 * double-byte characters.
 */
#include "platform/sys/DeleteBatch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "platform/sys/Path.h"
#include "platform/text/Text.h"

namespace platform {
namespace {

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool PlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // A trail byte can equal a forbidden character: in 0x83 0x5C the second byte has the value of
    // a backslash but belongs to the first, so both are passed over together.
    if (IsLead(c) && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (c < 0x20 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|')
      return false;
  }
  return true;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    // When the last line has no newline, end is text.size(), so start passes the size and the loop
    // ends.
    start = end + 1;
  }
  return lines;
}

}  // namespace

int RunDeleteBatch(const std::string& batchName) {
  std::ifstream in(ToHostPath(batchName), std::ios::binary);
  if (!in) return -1;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  int deleted = 0;
  for (const std::string& line : Lines(text)) {
    if (line.empty()) continue;
    bool isDel = line.size() > 4 && (line[0] == 'D' || line[0] == 'd') && (line[1] == 'E' || line[1] == 'e') &&
                 (line[2] == 'L' || line[2] == 'l') && line[3] == ' ';
    // Searching from the first space lets several spaces precede the name: "del  a.txt" gives
    // start 5.
    size_t start = isDel ? line.find_first_not_of(' ', 3) : std::string::npos;
    std::string name = start == std::string::npos ? std::string() : line.substr(start);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!isDel || !PlainName(name)) {
      std::cerr << "del_me: skipped: " << SjisToUtf8(line) << "\n";
      continue;
    }
    std::string host = ToHostPath(name);
    struct stat st;
    // lstat looks at a link itself, so a link to a folder is unlinked and the folder stays.
    if (lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (unlink(host.c_str()) == 0) ++deleted;
  }
  return deleted;
}

}  // namespace platform
