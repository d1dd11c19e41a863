#pragma once
// A shell link. The installer sets only the target and the working folder.
#include <cstdint>
#include <string>

class CShortcut {
 public:
  CShortcut() = default;
  virtual ~CShortcut() = default;
  CShortcut(const CShortcut&) = delete;
  CShortcut& operator=(const CShortcut&) = delete;

  // Saves the link under that name (".lnk" becomes a desktop entry); false when it cannot be written.
  bool Save(const std::string& linkPath);

  std::string m_LinkPath;
  std::string m_Target;
  std::string m_WorkingFolder;
  std::string m_Arguments;
  std::string m_IconPath;
  int32_t m_IconIndex = 0;
  std::string m_Description;
  int32_t m_ShowCommand = 5;  // SW_SHOW
  uint16_t m_Hotkey = 0;
};
