#pragma once
// The current folder in the Windows form.
#include <string>

// Without a trailing "\", so that "\" and a name can always be appended.
std::string GetCurrentDir();
