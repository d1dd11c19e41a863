#pragma once
// The copy list "install.dir": INIT, MKDIR, COPY and MODE lines.
#include <string>

// False for a command it does not know, a cut line, and a MKDIR or COPY whose argument is not
// a safe relative path. A failed folder or file operation shows its box,
// sends the window back to the folder screen and still counts as done.
bool RunCopyLine(const std::string& line);
