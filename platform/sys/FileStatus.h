#pragma once
// What the C library's stat tells of a file, by Windows-form path.
#include <cstdint>
#include <string>

namespace platform {

struct FileStatus {
  int64_t size = 0;
  int64_t modifiedTime = 0;  // seconds since 1970
};

// False, with the status untouched, when the path names nothing.
bool GetFileStatus(const std::string& windowsPath, FileStatus& status);

}  // namespace platform
