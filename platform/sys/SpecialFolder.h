#pragma once
// The shell's special folders, in the Windows form (see Path.h).
#include <string>

namespace platform {

enum class SpecialFolder {
  ProgramFiles,  // $VELUNE_PROGRAM_FILES, else /opt as root, else $XDG_DATA_HOME
  Programs,      // the start menu: $XDG_DATA_HOME/applications
  Desktop,       // $XDG_DESKTOP_DIR, else ~/Desktop
};

// Empty when the folder cannot be named (no HOME and no override). The start menu and the desktop
// are made, with their parents, when they are missing (a failure shows when they are used).
std::string GetSpecialFolderPath(SpecialFolder folder);

}  // namespace platform
