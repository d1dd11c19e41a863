/*
 * Replaces a whole file by writing a hidden neighbour and renaming it over the target. The order
 * carries the guarantee: permissions, bytes, fsync and close all come before the rename, and a
 * failure in one skips the rest and unlinks the new file.
 */
#include "platform/sys/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sys/Path.h"
#include "platform/sys/WriteFault.h"

namespace platform {
namespace {

// Tries names until one is free, so that two writers never share a new file.
constexpr int kNewFileNameTries = 100;

// write may take fewer bytes than asked, so the loop goes on from done. A return of 0 counts as
// failure, or the loop might never end.
bool WriteAll(int fd, const std::string& bytes) {
  if (TakeWriteFault()) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The folder's entry for the rename reaches the disk too.
void FlushFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool WriteFileReplacing(const std::string& windowsPath, const std::string& bytes) {
  const std::string target = ToHostPath(windowsPath);
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp;
  int fd = -1;
  for (int i = 0; i < kNewFileNameTries && fd < 0; ++i) {
    // Kept in the target's folder because rename cannot cross file systems. For "a.txt" in process
    // 1234 the first try is ".a.txt.1234.0.new".
    temp = folder + "/." + name + "." + std::to_string(getpid()) + "." + std::to_string(i) + ".new";
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  struct stat old;
  bool ok = true;
  if (lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ok = fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && WriteAll(fd, bytes) && fsync(fd) == 0;
  // close stands first so that it runs even when an earlier step failed.
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  FlushFolder(folder);
  return true;
}

}  // namespace platform
