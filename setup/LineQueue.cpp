#include "setup/LineQueue.h"

#include "platform/sys/File.h"

void CLineQueue::Add(const std::string& line) { main_.push_back(line); }

void CLineQueue::Clear() {
  main_.clear();
  reversed_.clear();
}

void CLineQueue::WriteAll(const std::string& path) {
  if (main_.empty()) return;
  platform::FilePtr file = platform::OpenFile(path, "at");
  if (!file) return;
  while (!main_.empty()) {
    platform::WriteText(file.get(), main_.front() + "\n");
    main_.pop_front();
  }
}

void CLineQueue::WriteAllReversed(const std::string& path) {
  if (main_.empty()) return;
  platform::FilePtr file = platform::OpenFile(path, "at");
  if (!file) return;
  while (!main_.empty()) {
    reversed_.push_back(main_.front());
    main_.pop_front();
  }
  while (!reversed_.empty()) {
    platform::WriteText(file.get(), reversed_.back() + "\n");
    reversed_.pop_back();
  }
}
