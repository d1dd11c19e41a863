#pragma once
// The current folder in the Windows form. The installer carries its own copy of the
// framework's helper, so that it links none of the game.
#include <string>

// Without a trailing "\", so that "\" and a name can always be appended.
std::string GetCurrentDir();
