/*
 * Adds the closing backslash, so a name can follow directly.
 */
#include "framework/ExeDir.h"

#include "platform/sys/Path.h"

std::string GetExeDir() { return platform::GetProgramFolder() + "\\"; }
