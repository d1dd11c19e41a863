/*
 * Tests paths and settles the base folder, either from the system's program-files folder or from
 * the user's choice, which is taken only when it lies on a fixed disk.
 */
#include "setup/Folders.h"

#include "platform/sys/File.h"
#include "platform/window/FolderChooser.h"
#include "platform/sys/SpecialFolder.h"
#include "platform/window/Window.h"
#include "setup/Registry.h"
#include "setup/SafeName.h"
#include "setup/SetupState.h"
#include "setup/SetupTexts.h"

bool PathExists(const std::string& path, bool asFile, bool asFolder) {
  if (asFile) {
    platform::FilePtr file = platform::OpenFile(path, "rb");
    if (file && !platform::IsFolder(path)) return true;
  }
  return asFolder && platform::IsFolder(path);
}

std::string DefaultBaseDir(platform::Window*) {
  std::string folder = platform::GetSpecialFolderPath(platform::SpecialFolder::ProgramFiles);
  if (!folder.empty()) return folder;
  std::string value;
  if (g_Registry.ReadString(kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                            &value, 256))
    return value;
  return {};
}

std::string BrowseBaseDir(platform::Window* window) {
  std::optional<std::string> chosen = platform::ChooseFolder(kTextBrowseTitle, window);
  if (!chosen || chosen->empty()) return g_BaseDir;
  std::string path = *chosen;
  size_t drive = path.find(":\\");
  // The root keeps its backslash: in "D:\Games" the match is at 1, so the first three characters,
  // "D:\", are tested. A path without ":\" is tested whole.
  std::string root = drive == std::string::npos ? path : path.substr(0, drive + 2);
  if (platform::GetDriveType(root) != platform::DriveType::Fixed) {
    platform::MessageBox(window, kTextNotHardDisk, TITLE, platform::kMbOk);
    return g_BaseDir;
  }
  // The root "D:\" becomes "D:", the form RunInit recognises as a bare drive.
  if (EndsWithSeparator(path)) path.pop_back();
  return path;
}
