/*
 * Works on files and folders under a base folder through an open descriptor of the parent folder
 * rather than a full path string. Each public function goes through OpenParent, which walks the
 * relative path one openat at a time and hands back the last folder and the name left over. The
 * function then makes its own call on that pair, so renaming a folder already opened does not
 * redirect it.
 */
#include "platform/sys/FileBelow.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/sys/FileCopy.h"
#include "platform/sys/HostError.h"
#include "platform/sys/Path.h"

namespace platform {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  // Swaps instead of closing: the old descriptor moves into the other object and is closed by that
  // one's destructor. In OpenParent this lets go of the upper folder at the end of each turn.
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The entry of the folder matching name when the exact name is missing.
std::string MatchIn(int folder, const std::string& name) {
  struct stat st;
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  // Opening "." gives a second descriptor with its own read position. MatchEntry closes the DIR
  // and this descriptor with it, while folder stays open for the caller.
  const int copy = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) return name;
  DIR* dir = fdopendir(copy);
  if (dir == nullptr) {
    close(copy);
    return name;
  }
  return MatchEntry(dir, name);
}

bool IsLink(int folder, const std::string& name) {
  struct stat st;
  return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// A folder on the way that does not open: a link there is refused, a missing one is no path.
int FolderError(int folder, const std::string& name, int error) {
  // With O_DIRECTORY and O_NOFOLLOW together, a link can fail with ENOTDIR just as a plain file
  // does, so errno alone cannot tell them apart.
  if (IsLink(folder, name)) return kErrorAccessDenied;
  return error == ENOENT || error == ENOTDIR ? kErrorPathNotFound : kErrorAccessDenied;
}

// Empty pieces are dropped, so leading, doubled and trailing separators vanish: "\SE\\a.wav" gives
// "SE" and "a.wav". A path of separators alone gives an empty list.
std::vector<std::string> Components(const std::string& relative) {
  std::vector<std::string> parts;
  const std::string host = MapSeparators(relative);
  size_t start = 0;
  while (start <= host.size()) {
    size_t end = host.find('/', start);
    if (end == std::string::npos) end = host.size();
    if (end > start) parts.push_back(host.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The folder holding the last component, opened without following a link below the base, and
// that component's name. kErrorSuccess or the Win32 code.
int OpenParent(const std::string& base, const std::string& relative, bool makeFolders, Descriptor& parent,
               std::string& leaf) {
  const std::vector<std::string> parts = Components(relative);
  if (parts.empty()) return kErrorPathNotFound;
  // The whole path is checked before a folder is opened or made, because O_NOFOLLOW does not stop
  // ".." from climbing out of the base.
  for (const std::string& part : parts) {
    if (part == "." || part == "..") return kErrorAccessDenied;
  }
  Descriptor folder(open(ToHostPath(base).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return errno == ENOENT || errno == ENOTDIR ? kErrorPathNotFound : kErrorAccessDenied;
  // Stops before the last part: "SOUND\SE\a.wav" opens SOUND, then SE inside it, and leaves
  // "a.wav" as the leaf. With a single part the base itself becomes the parent.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string name = MatchIn(folder.get(), parts[i]);
    // The result is ignored: a folder already there fails with EEXIST, and the openat below
    // reports a real failure.
    if (makeFolders) mkdirat(folder.get(), name.c_str(), 0755);
    Descriptor next(openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) return FolderError(folder.get(), name, errno);
    folder = std::move(next);
  }
  leaf = MatchIn(folder.get(), parts.back());
  parent = std::move(folder);
  return kErrorSuccess;
}

}  // namespace

int CopyFileBelow(const std::string& from, const std::string& base, const std::string& relative, bool failIfExists) {
  const std::string source = ToHostPath(from);
  Descriptor in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return errno == ENOENT ? kErrorFileNotFound : ErrnoToWin32(errno);
  struct stat st;
  if (fstat(in.get(), &st) != 0 || S_ISDIR(st.st_mode)) return kErrorAccessDenied;
  Descriptor parent;
  std::string leaf;
  if (int error = OpenParent(base, relative, false, parent, leaf); error != kErrorSuccess) return error;
  struct stat existing;
  if (fstatat(parent.get(), leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && existing.st_dev == st.st_dev &&
      existing.st_ino == st.st_ino)
    return failIfExists ? kErrorFileExists : kErrorSharingViolation;  // never truncate the source
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | (failIfExists ? O_EXCL : 0);
  Descriptor out(openat(parent.get(), leaf.c_str(), flags, st.st_mode & 0777));
  if (out.get() < 0) return ErrnoToWin32(errno);
  int result = CopyContents(in.get(), out.get());
  // A delayed write error may show only at close, so its result counts unless the copy has already
  // failed. release() keeps the destructor from closing the same number a second time.
  if (close(out.release()) != 0 && result == kErrorSuccess) result = kErrorAccessDenied;
  return result;
}

int CreateFolderBelow(const std::string& base, const std::string& relative) {
  Descriptor parent;
  std::string leaf;
  if (int error = OpenParent(base, relative, false, parent, leaf); error != kErrorSuccess) return error;
  if (mkdirat(parent.get(), leaf.c_str(), 0755) == 0) return kErrorSuccess;
  return errno == EEXIST ? kErrorAlreadyExists : ErrnoToWin32(errno);
}

int SetAttributesNormalBelow(const std::string& base, const std::string& relative) {
  Descriptor parent;
  std::string leaf;
  if (int error = OpenParent(base, relative, false, parent, leaf); error != kErrorSuccess) return error;
  struct stat st;
  if (fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return ErrnoToWin32(errno);
  if (S_ISLNK(st.st_mode)) return kErrorAccessDenied;
  // Bits are only added, for the owner to read and write: 0444 becomes 0644.
  if (fchmodat(parent.get(), leaf.c_str(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR, 0) != 0) return ErrnoToWin32(errno);
  return kErrorSuccess;
}

int DeleteFileBelow(const std::string& base, const std::string& relative) {
  Descriptor parent;
  std::string leaf;
  if (int error = OpenParent(base, relative, false, parent, leaf); error != kErrorSuccess) return error;
  struct stat st;
  if (fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return ErrnoToWin32(errno);
  if (S_ISDIR(st.st_mode)) return kErrorAccessDenied;
  if (unlinkat(parent.get(), leaf.c_str(), 0) != 0) return ErrnoToWin32(errno);
  return kErrorSuccess;
}

int RemoveFolderBelow(const std::string& base, const std::string& relative) {
  Descriptor parent;
  std::string leaf;
  if (int error = OpenParent(base, relative, false, parent, leaf); error != kErrorSuccess) return error;
  // AT_REMOVEDIR fails on a link, even one to a folder, so a link is unlinked as a file.
  const int how = IsLink(parent.get(), leaf) ? 0 : AT_REMOVEDIR;
  if (unlinkat(parent.get(), leaf.c_str(), how) == 0) return kErrorSuccess;
  return errno == ENOTEMPTY || errno == EEXIST ? kErrorDirNotEmpty : ErrnoToWin32(errno);
}

FilePtr OpenFileBelow(const std::string& base, const std::string& relative, const char* mode, bool makeFolders,
                      int& error) {
  const bool append = std::strchr(mode, 'a') != nullptr;
  Descriptor parent;
  std::string leaf;
  error = OpenParent(base, relative, makeFolders, parent, leaf);
  if (error != kErrorSuccess) return nullptr;
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  Descriptor fd(openat(parent.get(), leaf.c_str(), flags, 0666));
  if (fd.get() < 0) {
    error = ErrnoToWin32(errno);
    return nullptr;
  }
  std::FILE* file = fdopen(fd.get(), append ? "ab" : "wb");
  if (file == nullptr) {
    error = kErrorAccessDenied;
    return nullptr;
  }
  // From a successful fdopen on, the FILE owns the descriptor and closes it. Releasing it any
  // earlier would leak it when fdopen fails.
  fd.release();
  return FilePtr(file);
}

}  // namespace platform
