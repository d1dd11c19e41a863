#pragma once
// The installation record: HKEY_LOCAL_MACHINE\SOFTWARE\<TITLE>, values INSTALL_NO (REG_DWORD)
// and INSTALL_DIR (REG_SZ with its zero byte). g_InstallRecord mirrors it after a read or a write.
#include <cstdint>

// Each refuses an empty TITLE (-1, false): the key would be SOFTWARE itself.
// The recorded number (0 when none), or -1 when HKEY_LOCAL_MACHINE\SOFTWARE cannot be opened.
int32_t ReadInstallRecord();
bool WriteInstallRecord();
// g_InstallRecord stays as it was: the delete batch still needs the folder.
bool DeleteInstallRecord();
