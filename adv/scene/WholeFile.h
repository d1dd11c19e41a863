#pragma once
// How the engine writes its files: the bytes go to a new file beside the old one (its name with
// ".new" appended), which is then renamed over it, so a failed or interrupted write leaves the
// previous file whole.
#include <cstddef>
#include <cstdint>
#include <string>

// False when the new file could not be written whole or not be renamed; it is removed then.
bool WriteWholeFile(const std::string& windowsPath, const uint8_t* bytes, size_t size);
