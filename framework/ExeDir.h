#pragma once
// The folder of the running program file, in the Windows form the system joins names to.
#include <string>

// Ends in "\".
std::string GetExeDir();
