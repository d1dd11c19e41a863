#pragma once
// Folder tests and the choice of the base folder.
#include <string>

namespace platform {
class Window;
}

// As a file: the path opens for reading and is not a folder. Otherwise, when asFolder is set:
// it is an existing folder.
bool PathExists(const std::string& path, bool asFile, bool asFolder);
// The program-files folder; the registry's ProgramFilesDir when the shell gives none.
std::string DefaultBaseDir(platform::Window* window);
// The folder the user chooses; the base folder unchanged when the choice is cancelled, empty or
// not on a fixed disk.
std::string BrowseBaseDir(platform::Window* window);
