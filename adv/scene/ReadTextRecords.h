#pragma once
// text.dat: how far each script has been read, as 36-byte records (a 32-byte NUL-terminated
// script name, then the line as 32-bit little-endian), one per script in byte-wise name order,
// every byte scrambled. No header, no count.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

constexpr size_t kReadTextRecordSize = 36;
// 31 bytes of name and the NUL: a longer script name is not stored, so its pages count as unread
// after the next start.
constexpr size_t kReadTextNameSize = 32;

// Script name as the token reader loaded it -> highest line marked as read.
using ReadTextMap = std::map<std::string, int32_t>;

uint8_t ScrambleReadTextByte(uint8_t plain);
uint8_t UnscrambleReadTextByte(uint8_t stored);

// Every entry whose name fits its field, in map order.
std::string EncodeReadText(const ReadTextMap& map);
// Records over map (entries already there stay unless a record names them); a partial last
// record is ignored, and so is a record whose name field holds no NUL or no name. Answers the
// number of records taken.
size_t DecodeReadText(const uint8_t* bytes, size_t size, ReadTextMap& map);
