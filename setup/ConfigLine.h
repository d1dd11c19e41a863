#pragma once
// The configuration "system": TITLE, INSTALL_NO and EXE_NAME lines.
#include <string>

// False only for a command it does not know.
bool ParseConfigLine(const std::string& line);
