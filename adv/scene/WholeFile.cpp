/*
 * Writes a byte block to a sibling file and renames it over the target, deleting the sibling on
 * failure.
 */
#include "adv/scene/WholeFile.h"

#include <cstdio>

#include "platform/sys/File.h"
#include "platform/sys/Path.h"

bool WriteWholeFile(const std::string& windowsPath, const uint8_t* bytes, size_t size) {
  const std::string newPath = windowsPath + ".new";
  platform::FilePtr file = platform::OpenFile(newPath, "wb");
  if (!file) return false;
  bool written = std::fwrite(bytes, 1, size, file.get()) == size;
  // Closing flushes buffered bytes, so a full disk may show up only here; release() keeps the
  // pointer from closing the file a second time.
  written = std::fclose(file.release()) == 0 && written;
  if (written && std::rename(platform::ToHostPath(newPath).c_str(), platform::ToHostPath(windowsPath).c_str()) == 0) {
    return true;
  }
  platform::DeleteFile(newPath);
  return false;
}
