/*
 * Maps a root, a subkey and a value name to the platform's registry calls and converts between raw
 * bytes and strings or 32-bit numbers. The class holds no state: each call builds its path with
 * KeyPath, the reads check that the key exists and the writes create it. Output arguments are set
 * only on success, so a caller's default survives a failed read.
 */
#include "setup/Registry.h"

#include "platform/sys/Registry.h"

CRegistry g_Registry;

namespace {

// An empty subkey means the root itself, without a trailing "\".
std::string KeyPath(const std::string& root, const std::string& subkey) {
  return subkey.empty() ? root : root + "\\" + subkey;
}

}  // namespace

bool CRegistry::ReadString(const std::string& root, const std::string& subkey, const std::string& name,
                           std::string* text, size_t size) const {
  std::string key = KeyPath(root, subkey);
  if (!platform::RegKeyExists(key)) return false;
  std::string bytes;
  platform::RegValueType type;
  // The size compared below includes a stored zero byte: with room for 256, a text of 255 bytes
  // and its zero still fits.
  if (!platform::RegQueryValue(key, name, &type, &bytes)) return false;
  // A value larger than the room is not read at all (ERROR_MORE_DATA).
  if (bytes.empty() || bytes.size() > size) return false;
  *text = bytes.substr(0, bytes.find('\0'));
  return true;
}

bool CRegistry::ReadDword(const std::string& root, const std::string& subkey, const std::string& name,
                          int32_t* value) const {
  std::string key = KeyPath(root, subkey);
  if (!platform::RegKeyExists(key)) return false;
  std::string bytes;
  platform::RegValueType type;
  // Fewer than four bytes are accepted; the missing high bytes count as zero.
  if (!platform::RegQueryValue(key, name, &type, &bytes) || bytes.size() > 4) return false;
  uint32_t v = 0;
  // The bytes 2C 01 00 00 give 44 + 256 = 300. The cast to uint8_t comes first because a signed
  // char of FF would otherwise spread ones into the higher bytes.
  for (size_t i = 0; i < bytes.size(); ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
  *value = static_cast<int32_t>(v);
  return true;
}

bool CRegistry::WriteString(const std::string& root, const std::string& subkey, const std::string& name,
                            const std::string& text) const {
  std::string key = KeyPath(root, subkey);
  if (!platform::RegCreateKey(key)) return false;
  // The zero is added as a one-character string because a "\0" literal would append nothing.
  return platform::RegSetValue(key, name, platform::RegValueType::Sz, text + std::string(1, '\0'));
}

bool CRegistry::WriteDword(const std::string& root, const std::string& subkey, const std::string& name,
                           int32_t value) const {
  std::string key = KeyPath(root, subkey);
  if (!platform::RegCreateKey(key)) return false;
  // Shifting the unsigned form keeps negative numbers well defined: -1 becomes four FF bytes.
  uint32_t v = static_cast<uint32_t>(value);
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return platform::RegSetValue(key, name, platform::RegValueType::Dword, bytes);
}

bool CRegistry::KeyExists(const std::string& root, const std::string& subkey, const std::string&) const {
  return platform::RegKeyExists(KeyPath(root, subkey));
}

bool CRegistry::DeleteKey(const std::string& root, const std::string& subkey) const {
  return platform::RegDeleteKey(KeyPath(root, subkey));
}
