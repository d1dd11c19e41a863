#pragma once
// The configuration "system": TITLE, INSTALL_NO and EXE_NAME lines.
#include <string>

// False for a command it does not know, a cut line, and a TITLE or EXE_NAME that is not a
// safe single name (the value then stays as it was).
bool ParseConfigLine(const std::string& line);
