/*
 * Collects lines in memory and drains them into a text file. The three public writers share Write
 * and differ only in open mode and order.
 */
#include "setup/LineQueue.h"

#include "platform/sys/File.h"

void CLineQueue::Add(const std::string& line) { main_.push_back(line); }

void CLineQueue::Clear() {
  main_.clear();
  reversed_.clear();
}

bool CLineQueue::WriteAll(const std::string& path) { return Write(path, "at", false); }

bool CLineQueue::WriteAllReversed(const std::string& path) { return Write(path, "at", true); }

bool CLineQueue::WriteAllAnew(const std::string& path) { return Write(path, "wt", false); }

bool CLineQueue::Write(const std::string& path, const char* mode, bool reversed) {
  // Tested before opening, since "wt" would empty an existing file.
  if (main_.empty()) return true;
  platform::FilePtr file = platform::OpenFile(path, mode);
  if (!file) return false;
  bool written = true;
  // A, B, C move over in that order and are taken from the back, so C is written first.
  if (reversed) {
    while (!main_.empty()) {
      reversed_.push_back(main_.front());
      main_.pop_front();
    }
    while (!reversed_.empty()) {
      // The write stands left of &&, so later lines are still tried after a failure.
      written = platform::WriteText(file.get(), reversed_.back() + "\n") && written;
      reversed_.pop_back();
    }
  } else {
    while (!main_.empty()) {
      written = platform::WriteText(file.get(), main_.front() + "\n") && written;
      main_.pop_front();
    }
  }
  return std::fclose(file.release()) == 0 && written;
}
