#pragma once
// The uninstall list "Uninstall.dir" (RMDIR and DELETE lines) and the delete batch.
#include <string>

// False only for a command it does not know; a removal that fails is not reported.
bool RunUninstallLine(const std::string& line);
// Appends "DEL setup.exe" and "DEL del_me.bat" to del_me.bat in the recorded install folder.
void WriteSelfDeleteBatch();
