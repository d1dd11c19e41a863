#pragma once
// The debugger output of the few low-level messages that do not go to the log.
#include <string>

// Written to standard error as it stands (the texts carry their own line ends).
void DebugOutput(const std::string& text);
