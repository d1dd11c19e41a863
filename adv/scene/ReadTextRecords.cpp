/*
 * Turns the map of read lines into scrambled fixed-size records and back. Both directions pass
 * each byte through a pair of inverse functions, so a change to one needs the matching change in
 * the other, and files already written depend on both.
 */
#include "adv/scene/ReadTextRecords.h"

#include <array>
#include <cstring>

namespace {

constexpr uint8_t kAddend = 0x37;
constexpr uint8_t kMask = 0x9E;

}  // namespace

// A zero byte gives 0x37 ^ 0x9E = 0xA9, which is how the padding after a name is stored.
uint8_t ScrambleReadTextByte(uint8_t plain) { return static_cast<uint8_t>((plain + kAddend) & 0xFF) ^ kMask; }

// Undoes the two steps in reverse order: 0xA9 ^ 0x9E = 0x37, less 0x37 is 0.
uint8_t UnscrambleReadTextByte(uint8_t stored) { return static_cast<uint8_t>(((stored ^ kMask) - kAddend) & 0xFF); }

std::string EncodeReadText(const ReadTextMap& map) {
  std::string out;
  out.reserve(map.size() * kReadTextRecordSize);
  for (const auto& [name, line] : map) {
    if (name.empty() || name.size() >= kReadTextNameSize) continue;
    std::array<uint8_t, kReadTextRecordSize> record{};
    std::memcpy(record.data(), name.data(), name.size());
    const uint32_t value = static_cast<uint32_t>(line);
    for (size_t i = 0; i < 4; ++i) record[kReadTextNameSize + i] = static_cast<uint8_t>(value >> (8 * i));
    for (uint8_t b : record) out.push_back(static_cast<char>(ScrambleReadTextByte(b)));
  }
  return out;
}

size_t DecodeReadText(const uint8_t* bytes, size_t size, ReadTextMap& map) {
  size_t taken = 0;
  for (size_t at = 0; at + kReadTextRecordSize <= size; at += kReadTextRecordSize) {
    std::array<uint8_t, kReadTextRecordSize> record{};
    for (size_t i = 0; i < kReadTextRecordSize; ++i) record[i] = UnscrambleReadTextByte(bytes[at + i]);
    const void* nul = std::memchr(record.data(), '\0', kReadTextNameSize);
    if (nul == nullptr || nul == record.data()) continue;
    const std::string name(reinterpret_cast<const char*>(record.data()),
                           static_cast<const uint8_t*>(nul) - record.data());
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(record[kReadTextNameSize + i]) << (8 * i);
    // For a name that comes twice the later record wins, yet both are counted.
    map[name] = static_cast<int32_t>(value);
    ++taken;
  }
  return taken;
}
