#pragma once
// Shell links as freedesktop .desktop files. A link name ending in ".lnk" is saved as ".desktop";
// a link to a text file is a Link entry that opens the file, any other target an Application
// entry that runs it in the working folder.
#include <cstdint>
#include <string>

namespace platform {

struct ShellLink {
  std::string target;         // Windows-form paths, Shift-JIS
  std::string workingFolder;
  std::string arguments;
  std::string iconPath;
  int iconIndex = 0;
  std::string description;
  int showCommand = 5;
  uint16_t hotkey = 0;
};

// The host file a link name is saved as.
std::string ShellLinkFile(const std::string& linkPath);
// Writes the entry (replacing an older one); false when the file cannot be written.
bool SaveShellLink(const std::string& linkPath, const ShellLink& link);
// Deletes the file a link name was saved as; false when it is not there.
bool DeleteShellLink(const std::string& linkPath);

}  // namespace platform
