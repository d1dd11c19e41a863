/*
 * Carries out file and folder operations with POSIX calls on paths mapped from Windows form, and
 * turns errno into the Win32 codes callers compare. The int-returning operations report failure
 * mostly through LastError, which has to run before another call changes errno. WriteText and
 * CopyContents ask TakeWriteFault before writing anything and fail when it answers true.
 */
#include "platform/sys/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/sys/FileCopy.h"
#include "platform/sys/HostError.h"
#include "platform/sys/Path.h"
#include "platform/sys/WriteFault.h"

namespace platform {
namespace {

// A missing file in a missing folder is "path not found", as Win32 tells them apart.
int MissingError(const std::string& hostPath) {
  // For "/a/b/c.txt" this tests "/a/b". A bare name or an entry directly under the root has no
  // parent worth testing, so it counts as a missing file.
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos || slash == 0) return kErrorFileNotFound;
  struct stat st;
  if (stat(hostPath.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrorPathNotFound;
  return kErrorFileNotFound;
}

int LastError(const std::string& hostPath) {
  // Saved first, because the stat in MissingError may overwrite errno.
  const int error = errno;
  if (error == ENOENT) return MissingError(hostPath);
  return ErrnoToWin32(error);
}

}  // namespace

int ErrnoToWin32(int error) {
  switch (error) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EEXIST:
      return kErrorFileExists;
    // Everything not listed, a full disk included, reaches callers as access denied.
    default:
      return kErrorAccessDenied;
  }
}

FilePtr OpenFile(const std::string& windowsPath, const char* mode) {
  std::string hostMode;
  for (const char* m = mode; *m != '\0'; ++m) {
    // "at" becomes "a": the host stream does no newline translation, so text has to go through
    // WriteText.
    if (*m != 't') hostMode += *m;
  }
  if (hostMode[0] == 'r') {
    // Reading: try the exact name first and match letter case only when it is missing.
    if (std::FILE* exact = std::fopen(MapSeparators(windowsPath).c_str(), hostMode.c_str())) return FilePtr(exact);
    // A file that exists but cannot be opened fails here; only a missing one goes on to the
    // ToHostPath lookup.
    if (errno != ENOENT) return nullptr;
  }
  return FilePtr(std::fopen(ToHostPath(windowsPath).c_str(), hostMode.c_str()));
}

bool WriteText(std::FILE* file, const std::string& bytes) {
  if (TakeWriteFault()) return false;
  std::string expanded;
  expanded.reserve(bytes.size() + bytes.size() / 16);
  // Every "\n" gains a "\r", so callers pass bare "\n"; "\r\n" would come out as "\r\r\n".
  for (char c : bytes) {
    if (c == '\n') expanded += '\r';
    expanded += c;
  }
  return std::fwrite(expanded.data(), 1, expanded.size(), file) == expanded.size();
}

bool FileExists(const std::string& windowsPath) {
  struct stat st;
  return stat(ToHostPath(windowsPath).c_str(), &st) == 0;
}

bool IsFolder(const std::string& windowsPath) {
  struct stat st;
  return stat(ToHostPath(windowsPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int CreateFolder(const std::string& windowsPath) {
  const std::string host = ToHostPath(windowsPath);
  if (mkdir(host.c_str(), 0755) == 0) return kErrorSuccess;
  // mkdir gives EEXIST for a plain file of that name too, so this code does not prove that a
  // folder is there.
  if (errno == EEXIST) return kErrorAlreadyExists;
  return errno == ENOENT ? kErrorPathNotFound : LastError(host);
}

int RemoveFolder(const std::string& windowsPath) {
  const std::string host = ToHostPath(windowsPath);
  if (rmdir(host.c_str()) == 0) return kErrorSuccess;
  // POSIX lets rmdir report a folder with entries by either errno value.
  if (errno == ENOTEMPTY || errno == EEXIST) return kErrorDirNotEmpty;
  return LastError(host);
}

int DeleteFile(const std::string& windowsPath) {
  const std::string host = ToHostPath(windowsPath);
  struct stat st;
  // Folders are turned away before unlink, so the answer does not depend on which errno the host
  // gives for them.
  if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kErrorAccessDenied;
  if (unlink(host.c_str()) == 0) return kErrorSuccess;
  return LastError(host);
}

int CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
  const std::string source = ToHostPath(from);
  const std::string target = ToHostPath(to);
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return LastError(source);
  struct stat st;
  if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(in);
    return kErrorAccessDenied;
  }
  struct stat existing;
  // Device and inode together identify a file, so another spelling of the path or a link to the
  // source is caught too. This has to come before the open below, whose O_TRUNC would empty the
  // file.
  if (stat(target.c_str(), &existing) == 0 && existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) {
    close(in);
    return failIfExists ? kErrorFileExists : kErrorSharingViolation;  // never truncate the source
  }
  // With O_EXCL the open itself fails when the target exists, leaving no gap between a check and
  // the creation; EEXIST then becomes kErrorFileExists.
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0);
  const int out = open(target.c_str(), flags, st.st_mode & 0777);
  if (out < 0) {
    // Taken before close(in), which could change errno.
    const int error = LastError(target);
    close(in);
    return error;
  }
  int result = CopyContents(in, out);
  close(in);
  // close can report a write error that write did not, so it may turn success into failure, but it
  // never replaces an earlier error.
  if (close(out) != 0 && result == kErrorSuccess) result = kErrorAccessDenied;
  return result;
}

int CopyContents(int in, int out) {
  if (TakeWriteFault()) return kErrorAccessDenied;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n == 0) return kErrorSuccess;
    // A write shorter than the read counts as failure; what was already copied stays in the
    // target.
    if (n < 0 || write(out, buffer, static_cast<size_t>(n)) != n) return kErrorAccessDenied;
  }
}

int SetAttributesNormal(const std::string& windowsPath) {
  const std::string host = ToHostPath(windowsPath);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return LastError(host);
  // Adds the owner's bits and keeps the others, so 0444 becomes 0644.
  if (chmod(host.c_str(), st.st_mode | S_IRUSR | S_IWUSR) != 0) return LastError(host);
  return kErrorSuccess;
}

std::vector<std::string> ListFolder(const std::string& windowsPath) {
  std::vector<std::string> names;
  DIR* dir = opendir(ToHostPath(windowsPath).c_str());
  // A folder that cannot be opened gives the same empty list as one without entries.
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.push_back(FromHostPath(entry->d_name));
  }
  closedir(dir);
  return names;
}

DriveType GetDriveType(const std::string& windowsPath) {
  // The folder may not exist yet: test the nearest folder above it that does.
  std::filesystem::path host(ToHostPath(windowsPath));
  std::error_code ec;
  while (!host.empty() && !std::filesystem::exists(host, ec)) host = host.parent_path();
  // A relative path with no existing part shrinks to nothing ("new/sub", "new", ""), which means
  // the current folder.
  if (host.empty()) host = ".";
  struct statfs fs;
  struct statvfs vfs;
  if (statfs(host.c_str(), &fs) != 0 || statvfs(host.c_str(), &vfs) != 0) return DriveType::NoRootDir;
  constexpr long kNfs = 0x6969, kSmb = 0x517B, kCifs = 0xFF534D42, kSmb2 = 0xFE534D42, kIso9660 = 0x9660,
                 kUdf = 0x15013346, kRamfs = 0x858458F6, kFuse = 0x65735546;
  switch (static_cast<long>(fs.f_type)) {
    case kNfs:
    case kSmb:
    case kCifs:
    case kSmb2:
    case kFuse:
      return DriveType::Remote;
    case kIso9660:
    case kUdf:
      return DriveType::CdRom;
    case kRamfs:
      return DriveType::RamDisk;
    default:
      break;
  }
  // Any other file system mounted read-only is reported as a CD-ROM, whatever the medium.
  if (vfs.f_flag & ST_RDONLY) return DriveType::CdRom;
  return DriveType::Fixed;
}

}  // namespace platform
