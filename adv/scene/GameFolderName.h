#pragma once
// Names read back from a saved scene that open loose files (music, script sounds, the hit map)
// must stay inside the game folder.
#include <string>

// False for an absolute name (a leading "\" or "/", or a drive or stream ":") and for a name with
// a part made of dots and spaces that holds "..", which Windows takes for the folder above.
// A trail byte 0x5C of a two-byte character is no separator. An empty name opens nothing: true.
bool IsInsideGameFolder(const std::string& name);
