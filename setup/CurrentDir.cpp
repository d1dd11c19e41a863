/*
 * Drops every trailing backslash, so "C:\" comes back as "C:".
 */
#include "setup/CurrentDir.h"

#include "platform/sys/Path.h"

std::string GetCurrentDir() {
  std::string dir = platform::GetCurrentFolder();
  while (!dir.empty() && dir.back() == '\\') dir.pop_back();
  return dir;
}
