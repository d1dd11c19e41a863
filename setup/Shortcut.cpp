/*
 * Copies the fields of a CShortcut into a platform::ShellLink and writes it, keeping the path in
 * m_LinkPath even when the write fails.
 */
#include "setup/Shortcut.h"

#include "platform/sys/ShellLink.h"

bool CShortcut::Save(const std::string& linkPath) {
  m_LinkPath = linkPath;
  platform::ShellLink link;
  link.target = m_Target;
  link.workingFolder = m_WorkingFolder;
  link.arguments = m_Arguments;
  link.iconPath = m_IconPath;
  link.iconIndex = m_IconIndex;
  link.description = m_Description;
  link.showCommand = m_ShowCommand;
  link.hotkey = m_Hotkey;
  return platform::SaveShellLink(linkPath, link);
}
