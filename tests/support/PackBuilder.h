#pragma once
// Builds package bytes by hand, field by field, so that tests do not depend on the package tool.
#include <cstdint>
#include <string>
#include <vector>

struct RawRecord {
  std::string nameField;  // written as is into the 128-byte field (shorter ones are NUL-padded)
  int32_t size;
  int32_t offset;
};

inline uint8_t ScrambleByte(uint8_t plain) { return static_cast<uint8_t>((plain ^ 0xA3) - 0x5C); }

inline std::string ScrambleBytes(const std::string& plain) {
  std::string out = plain;
  for (char& c : out) c = static_cast<char>(ScrambleByte(static_cast<uint8_t>(c)));
  return out;
}

inline void AppendLe32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::string RecordBytes(const RawRecord& r) {
  std::string plain = r.nameField.substr(0, 128);
  plain.resize(128, '\0');
  AppendLe32(plain, static_cast<uint32_t>(r.size));
  AppendLe32(plain, static_cast<uint32_t>(r.offset));
  return ScrambleBytes(plain);
}

// A package of named entries laid out after the index in order.
inline std::string BuildPackage(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out = "PACK";
  AppendLe32(out, static_cast<uint32_t>(entries.size()));
  uint32_t offset = 8 + static_cast<uint32_t>(entries.size()) * 136;
  for (const auto& [name, data] : entries) {
    out += RecordBytes({name, static_cast<int32_t>(data.size()), static_cast<int32_t>(offset)});
    offset += static_cast<uint32_t>(data.size());
  }
  for (const auto& [name, data] : entries) out += ScrambleBytes(data);
  return out;
}
