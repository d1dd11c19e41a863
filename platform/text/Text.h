#pragma once
// Shift-JIS (code page 932 with its NEC and IBM extensions) to Unicode and back.
// The system keeps text as Shift-JIS bytes; these are used only at the platform edge.
#include <optional>
#include <string>

namespace platform {

// Undecodable bytes become U+FFFD; the result is never empty for a non-empty input.
std::string SjisToUtf8(const std::string& sjis);
std::u32string SjisToUtf32(const std::string& sjis);

// One character: a single byte (lead == 0 form: code < 0x100) or a lead/trail pair as
// (lead << 8) | trail. Answers nothing when the code is not a valid character.
std::optional<char32_t> SjisCodeToUnicode(unsigned code);

std::string Utf32ToUtf8(const std::u32string& text);

// Fails (nothing) when a character has no Shift-JIS form or the input is not UTF-8.
std::optional<std::string> Utf8ToSjis(const std::string& utf8);

}  // namespace platform
