/*
 * Maps the path with ToHostPath and asks stat, which follows links, so a link reports its target's
 * size and time.
 */
#include "platform/sys/FileStatus.h"

#include <sys/stat.h>

#include "platform/sys/Path.h"

namespace platform {

bool GetFileStatus(const std::string& windowsPath, FileStatus& status) {
  struct stat st;
  if (stat(ToHostPath(windowsPath).c_str(), &st) != 0) return false;
  status.size = static_cast<int64_t>(st.st_size);
  status.modifiedTime = static_cast<int64_t>(st.st_mtime);
  return true;
}

}  // namespace platform
