/*
 * Collects lines in memory and writes them to a file, appended in order, appended in reverse, or
 * as a new file. An empty queue counts as success and touches no file. Append empties the queue
 * once the file is open, even if a write fails, while WriteAllAnew keeps the lines when it fails.
 */
#include "setup/LineQueue.h"

#include "framework/SjisString.h"
#include "platform/sys/FileBelow.h"
#include "platform/sys/FileReplace.h"

namespace {

// The last "\" of the path that is a separator, not the trail byte of a double-byte character.
size_t LastSeparator(const std::string& path) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    // The trail byte of a double-byte character can have the value of "\", so the pair is skipped
    // as a whole.
    if (CSjisString::IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
    } else if (path[i] == '\\') {
      last = i;
    }
  }
  return last;
}

}  // namespace

void CLineQueue::Add(const std::string& line) { main_.push_back(line); }

void CLineQueue::Clear() {
  main_.clear();
  reversed_.clear();
}

bool CLineQueue::WriteAll(const std::string& path) { return Append(path, false); }

bool CLineQueue::WriteAllReversed(const std::string& path) { return Append(path, true); }

bool CLineQueue::WriteAllAnew(const std::string& path) {
  if (main_.empty()) return true;
  std::string text;
  for (const std::string& line : main_) text += line + "\r\n";
  if (!platform::WriteFileReplacing(path, text)) return false;
  main_.clear();
  return true;
}

bool CLineQueue::Append(const std::string& path, bool reversed) {
  if (main_.empty()) return true;
  // The list's own name is opened without following a link in its place.
  const size_t separator = LastSeparator(path);
  // "C:\Game\list" splits into "C:\Game" and "list"; a bare "list" gets the folder ".", and
  // "\list" keeps "\" as its folder.
  const std::string folder = separator == std::string::npos ? "." : separator == 0 ? "\\" : path.substr(0, separator);
  const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  int error = platform::kErrorSuccess;
  platform::FilePtr file = platform::OpenFileBelow(folder, name, "at", false, error);
  if (!file) return false;
  bool written = true;
  if (reversed) {
    while (!main_.empty()) {
      reversed_.push_back(main_.front());
      main_.pop_front();
    }
    while (!reversed_.empty()) {
      // The write stands before the && so that it still runs after an earlier failure.
      written = platform::WriteText(file.get(), reversed_.back() + "\n") && written;
      reversed_.pop_back();
    }
  } else {
    while (!main_.empty()) {
      written = platform::WriteText(file.get(), main_.front() + "\n") && written;
      main_.pop_front();
    }
  }
  // Buffered text may fail only on closing, so the result of fclose counts too; release keeps the
  // pointer from closing the file twice.
  return std::fclose(file.release()) == 0 && written;
}
