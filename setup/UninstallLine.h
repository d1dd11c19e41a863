#pragma once
// The uninstall list "Uninstall.dir" (RMDIR and DELETE lines) and the delete batch.
#include <string>

// False only for a command it does not know; a removal that fails is not reported. A cut line,
// an argument that is not a safe relative path or an empty recorded folder removes nothing.
bool RunUninstallLine(const std::string& line);
// Writes del_me.bat anew in the recorded install folder with "DEL setup.exe" and
// "DEL del_me.bat"; false when no folder is recorded or the file cannot be written.
bool WriteSelfDeleteBatch();
