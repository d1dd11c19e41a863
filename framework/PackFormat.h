#pragma once
// The "PACK" package layout shared by the reader and the package tool: an 8-byte plain header
// (magic, record count), then 136-byte index records and the entry data, every byte scrambled.
#include <cstdint>
#include <cstring>
#include <string>

constexpr char kPackMagic[4] = {'P', 'A', 'C', 'K'};
constexpr size_t kPackHeaderSize = 8;
constexpr size_t kPackNameFieldSize = 128;  // the name and its NUL must fit
constexpr size_t kPackRecordSize = 136;     // name field, 32-bit size, 32-bit offset
constexpr uint8_t kPackScrambleAdd = 0x5C;
constexpr uint8_t kPackScrambleXor = 0xA3;

inline uint8_t PackUnscramble(uint8_t stored) { return static_cast<uint8_t>((stored + kPackScrambleAdd) ^ kPackScrambleXor); }
inline uint8_t PackScramble(uint8_t plain) { return static_cast<uint8_t>((plain ^ kPackScrambleXor) - kPackScrambleAdd); }

// In place over a whole buffer, sixteen bytes at a time as one vector (byte lanes add and XOR
// without carries between them), the rest byte by byte.
inline void PackUnscrambleBuffer(uint8_t* bytes, size_t size) {
  using Lanes = uint8_t __attribute__((vector_size(16)));
  size_t i = 0;
  for (; i + sizeof(Lanes) <= size; i += sizeof(Lanes)) {
    Lanes x;
    std::memcpy(&x, bytes + i, sizeof x);
    x = (x + kPackScrambleAdd) ^ kPackScrambleXor;
    std::memcpy(bytes + i, &x, sizeof x);
  }
  for (; i < size; ++i) bytes[i] = PackUnscramble(bytes[i]);
}

inline uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline void WriteLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// Lookups ignore the case of ASCII letters only, byte by byte (trail bytes included).
std::string PackKey(const std::string& name);
