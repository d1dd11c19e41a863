#pragma once
// Registry access of the installer: a root key name, a subkey path and a value name.
#include <cstdint>
#include <string>

constexpr const char kHKeyLocalMachine[] = "HKEY_LOCAL_MACHINE";

class CRegistry {
 public:
  // True when the value was read (at most size bytes) and holds at least one byte; the text
  // ends at its first zero byte or at the end of the data.
  bool ReadString(const std::string& root, const std::string& subkey, const std::string& name, std::string* text,
                  size_t size) const;
  // True when the value was read (at most 4 bytes, little-endian).
  bool ReadDword(const std::string& root, const std::string& subkey, const std::string& name, int32_t* value) const;
  // Both create the key when needed. A REG_SZ is stored with its terminating zero byte.
  bool WriteString(const std::string& root, const std::string& subkey, const std::string& name,
                   const std::string& text) const;
  bool WriteDword(const std::string& root, const std::string& subkey, const std::string& name, int32_t value) const;
  // True when root\subkey exists; the name is not looked up.
  bool KeyExists(const std::string& root, const std::string& subkey, const std::string& name) const;
  // Deletes root\subkey with its values (not when it has subkeys).
  bool DeleteKey(const std::string& root, const std::string& subkey) const;
};

extern CRegistry g_Registry;
