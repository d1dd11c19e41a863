#pragma once
// Shift-JIS byte-string helpers. A byte 0x81..0x9F or 0xE0..0xFF starts a two-byte character,
// 0x00..0x7F and 0xA0..0xDF are one-byte characters, and 0x80 is skipped and not counted.
// A lead byte with nothing after it counts as one character of its own.
#include <string>
#include <vector>

class CSjisString {
 public:
  static bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }

  static int CountChars(const char* text);
  static int CountChars(const std::string& text);
  // Writes character n (from 1) and a NUL into out (at least 3 bytes); its byte length, or -1
  // (out empty) when n is 0 or past the end.
  static int GetCharAt(char* out, const char* text, int n);
  static int GetCharAt(char* out, const std::string& text, int n);
  // count characters from character first (from 1), NUL-terminated, cut to fit outSize.
  static void Substr(char* out, size_t outSize, const char* text, int first, int count);
  // The same through a 1024-byte buffer.
  static std::string Substr(const std::string& text, int first, int count);
  // The pieces between commas; a text without commas is one piece.
  static bool Split(const std::string& text, std::vector<std::string>& out);
  // The largest length up to maxBytes that does not end inside a two-byte character.
  static size_t CharBoundaryAtOrBefore(const std::string& text, size_t maxBytes);
};
