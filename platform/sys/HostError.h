#pragma once
// Pieces the file and path calls here share; nothing outside platform/sys uses them.
#include <dirent.h>

#include <string>

namespace platform {

// The Win32 code of a failed call's errno: a missing file, a missing folder, a name taken, or
// access denied for the rest (a refused link among them).
int ErrnoToWin32(int error);

// The first entry of the open folder whose name equals name but for ASCII case, or name where
// none does; the folder is closed.
std::string MatchEntry(DIR* folder, const std::string& name);

}  // namespace platform
