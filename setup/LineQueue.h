#pragma once
// Lines waiting to be appended to a list file (the uninstall list, the delete batch).
#include <deque>
#include <string>

class CLineQueue {
 public:
  void Add(const std::string& line);
  // Appends the lines, first added first, each followed by CR LF. Nothing happens (no file is
  // made) for an empty queue; when the file does not open the lines stay queued. False when the
  // file does not open or a line is not written. A link in the file's place is not written through.
  bool WriteAll(const std::string& path);
  // The same, last added first.
  bool WriteAllReversed(const std::string& path);
  // As WriteAll, but the file is replaced whole (a new file renamed over the old one, or over a
  // link in its place) instead of appended to.
  bool WriteAllAnew(const std::string& path);
  size_t Size() const { return main_.size(); }
  void Clear();

 private:
  bool Append(const std::string& path, bool reversed);

  std::deque<std::string> main_;
  std::deque<std::string> reversed_;  // used only while writing in reverse
};
