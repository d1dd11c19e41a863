/*
 * Creates and removes the installer's shell links in the user's Programs and Desktop folders.
 * Creation and removal build the same paths from TITLE and the text constants, so a name changed
 * on one side must change on the other, or the link stays behind after an uninstall.
 */
#include "setup/StartMenu.h"

#include <string>

#include "platform/sys/File.h"
#include "platform/sys/ShellLink.h"
#include "platform/sys/SpecialFolder.h"
#include "platform/window/Window.h"
#include "setup/Folders.h"
#include "setup/SetupState.h"
#include "setup/SetupTexts.h"
#include "setup/Shortcut.h"

namespace {

std::string ProgramsFolder() { return platform::GetSpecialFolderPath(platform::SpecialFolder::Programs); }
std::string DesktopFolder() { return platform::GetSpecialFolderPath(platform::SpecialFolder::Desktop); }

// Returns false so that the caller can pass the failure straight on. g_BoxUp covers the box,
// during which a paint could otherwise start the registering tasks again; the screen is changed
// before the flag is cleared.
bool GroupFailure(const std::string& folder) {
  g_BoxUp = true;
  platform::MessageBox(nullptr, folder + kTextNoOwnership, TITLE, platform::kMbOk);
  g_Screen = kScreenStart;
  g_BoxUp = false;
  return false;
}

bool EnsureFolder(const std::string& folder) {
  if (PathExists(folder, false, true)) return true;
  return platform::CreateFolder(folder) == platform::kErrorSuccess;
}

// Sets both fields anew on each call, so one CShortcut can serve several links. The result of Save
// is not passed on: a link that cannot be written does not stop the next.
void SaveLink(CShortcut& link, const std::string& linkPath, const std::string& target) {
  link.m_Target = target;
  link.m_WorkingFolder = InstallDir();
  link.Save(linkPath);
}

}  // namespace

bool CreateStartMenuEntries(platform::Window*) {
  std::string programs = ProgramsFolder();
  if (!EnsureFolder(programs)) return GroupFailure(programs);
  std::string group = programs + "\\" + TITLE;
  if (!EnsureFolder(group)) return GroupFailure(group);
  std::string dir = InstallDir();
  CShortcut link;
  SaveLink(link, group + "\\" + TITLE + ".lnk", dir + "\\" + EXE_NAME);
  SaveLink(link, group + "\\" + kTextReadme + ".lnk", dir + "\\" + kTextReadme + ".txt");
  SaveLink(link, group + "\\" + TITLE + kTextUninstallSuffix + ".lnk", dir + "\\setup.exe");
  return true;
}

bool CreateDesktopShortcut(platform::Window*) {
  CShortcut link;
  SaveLink(link, DesktopFolder() + "\\" + TITLE + ".lnk", InstallDir() + "\\" + EXE_NAME);
  return true;
}

void RemoveStartMenuEntries(platform::Window*) {
  std::string programs = ProgramsFolder();
  std::string group = programs + "\\" + TITLE + "\\";
  platform::DeleteShellLink(group + TITLE + ".lnk");
  platform::DeleteShellLink(group + TITLE + kTextUninstallSuffix + ".lnk");
  platform::DeleteShellLink(group + kTextReadme + ".lnk");
  // Works from the inside out: the links, then their group, then the Programs folder.
  platform::RemoveFolder(group);
  platform::RemoveFolder(programs + "\\");
}

void RemoveDesktopShortcut(platform::Window*) {
  platform::DeleteShellLink(DesktopFolder() + "\\" + TITLE + ".lnk");
}
