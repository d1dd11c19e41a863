#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/text/Text.h"
#include "platform/window/WindowInternal.h"

namespace platform {
namespace {

struct Lock {
  int lockFd = -1;
  int listenFd = -1;
  std::string socketPath;
};

// Titles whose lock this process holds. At the end of the process the sockets go while the
// locks are still held, so that no starting copy has bound its own yet; the lock files stay, as
// removing one could split a starting copy from the one that holds it.
class HeldLocks {
 public:
  HeldLocks() = default;
  HeldLocks(const HeldLocks&) = delete;
  HeldLocks& operator=(const HeldLocks&) = delete;
  ~HeldLocks() {
    for (auto& [title, lock] : locks) {
      if (lock.listenFd < 0) continue;
      ::close(lock.listenFd);
      ::unlink(lock.socketPath.c_str());
    }
  }
  std::map<std::string, Lock> locks;
};

std::map<std::string, Lock>& Locks() {
  static HeldLocks held;
  return held.locks;
}

// The user's runtime folder, else a folder of the user's own in the machine-wide temporary
// folder: made with mode 0700, and used only while it is a real folder owned by the user and
// closed to others. Empty when there is none.
std::string UserFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') return runtime;
  const std::string folder = "/tmp/velune-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  struct stat info;
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & 077) != 0)
    return {};
  return folder;
}

// FNV-1a over the title's bytes: the title is Shift-JIS and may hold any byte, the file name may not.
std::string BasePath(const std::string& title) {
  const std::string folder = UserFolder();
  if (folder.empty()) return {};
  uint64_t hash = 0xCBF29CE484222325ull;
  for (unsigned char c : title) {
    hash ^= c;
    hash *= 0x100000001B3ull;
  }
  char name[40];
  std::snprintf(name, sizeof name, "/velune-%016llx", static_cast<unsigned long long>(hash));
  return folder + name;
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // Equality is refused too, since the terminating zero needs a byte.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

void RaiseWindowsOf(const std::string& title) {
  for (Window* w : window_detail::AllWindows()) {
    if (w->title != title) continue;
    SetWindowTopmost(w, true);
    ShowWindow(w, kSwShow);
    SetForegroundWindow(w);
    UpdateWindow(w);
  }
}

}  // namespace

bool CreateInstanceLock(const std::string& title, bool& alreadyExists) {
  alreadyExists = false;
  if (Locks().count(title) != 0) {
    alreadyExists = true;
    return true;
  }
  const std::string base = BasePath(title);
  if (base.empty()) return false;
  std::string lockPath = base + ".lock";
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    alreadyExists = true;
    return true;
  }
  Lock lock;
  lock.lockFd = fd;
  Locks()[title] = lock;
  return true;
}

bool RaiseInstanceWindow(const std::string& title) {
  const std::string base = BasePath(title);
  sockaddr_un addr;
  if (base.empty() || !FillAddress(base + ".sock", addr)) return false;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool reached = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  if (reached) {
    static const char kRequest[] = "raise\n";
    reached = ::send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kRequest - 1);
  }
  ::close(fd);
  // A start that ends here would otherwise show nothing at all when the other copy's window is
  // hidden away, or on another desktop.
  if (reached)
    std::fprintf(stderr, "instance: %s runs already; its window was brought to the front\n",
                 SjisToUtf8(title).c_str());
  return reached;
}

namespace window_detail {

void StartInstanceListener(const std::string& title) {
  auto it = Locks().find(title);
  if (it == Locks().end() || it->second.listenFd >= 0) return;
  Lock& lock = it->second;
  sockaddr_un addr;
  if (!FillAddress(BasePath(title) + ".sock", addr)) return;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // We hold the lock, so a socket file left there belongs to an ended run.
  ::unlink(addr.sun_path);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return;
  }
  lock.listenFd = fd;
  lock.socketPath = addr.sun_path;
}

void PollInstanceListener() {
  for (auto& [title, lock] : Locks()) {
    if (lock.listenFd < 0) continue;
    for (;;) {
      // The connection itself is the request; its bytes are not read.
      int client = ::accept4(lock.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) break;
      ::close(client);
      RaiseWindowsOf(title);
    }
  }
}

}  // namespace window_detail
}  // namespace platform
