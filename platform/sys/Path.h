#pragma once
// Windows-form paths ("SOUND\SE\x.wav", Shift-JIS, "\" separators, no drive) and their
// mapping to the host file system (UTF-8, "/", case-insensitive component lookup).
#include <string>

namespace platform {

// Shift-JIS Windows-form path to a host path. The Shift-JIS text is decoded first and only
// then are "\" replaced, so a trail byte 0x5C is never taken for a separator. Each component
// that does not exist under its exact name is matched case-insensitively in its directory.
std::string ToHostPath(const std::string& windowsPath);

// The same without looking at the disk: decoded, with "\" replaced, nothing matched.
std::string MapSeparators(const std::string& windowsPath);

// Host path (UTF-8) to the Windows form: "/" becomes "\"; characters without a Shift-JIS
// form become "?".
std::string FromHostPath(const std::string& hostPath);

// Current directory and the folder of the running program file, in the Windows form,
// without a trailing "\".
std::string GetCurrentFolder();
bool SetCurrentFolder(const std::string& windowsPath);
std::string GetProgramFolder();

}  // namespace platform
