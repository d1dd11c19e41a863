#pragma once
// The registry, kept as a text file: $XDG_CONFIG_HOME/velune/registry, or VELUNE_REGISTRY=FILE.
// One value a line: key path, TAB, value name, TAB, REG_SZ or REG_DWORD, TAB, the value's bytes in
// hexadecimal exactly as stored; a line with the key path alone is a key without values.
// Key paths are the full Windows form ("HKEY_LOCAL_MACHINE\SOFTWARE\<title>", Shift-JIS) and,
// like value names, compare without regard to ASCII case.
#include <string>

namespace platform {

enum class RegValueType { Sz, Dword };

// The roots and HKEY_LOCAL_MACHINE\SOFTWARE always exist; another key exists when it was created
// or is a prefix of a stored key.
bool RegKeyExists(const std::string& keyPath);
// Creates the key and the keys above it; false for an unknown root or when the file cannot be written.
bool RegCreateKey(const std::string& keyPath);
// The stored bytes and type of a value; false when the key or the value is missing.
bool RegQueryValue(const std::string& keyPath, const std::string& name, RegValueType* type,
                   std::string* bytes);
// Creates the key when needed. Names and paths holding a TAB, CR or LF are refused.
bool RegSetValue(const std::string& keyPath, const std::string& name, RegValueType type,
                 const std::string& bytes);
// Deletes the key with its values; false when it is missing, always there, or still has subkeys.
bool RegDeleteKey(const std::string& keyPath);

// Host path of the file in use.
std::string RegistryFilePath();

}  // namespace platform
