/*
 * Converts between Shift-JIS (code page 932), UTF-32 and UTF-8. Decoding walks the text one
 * character at a time and puts U+FFFD where iconv refuses the bytes, so one bad character does not
 * lose the rest. Encoding to Shift-JIS is all or nothing and gives no value on the first failure.
 * Both use Converter, but ASCII input and UTF-8 output are handled without iconv.
 */
#include "platform/text/Text.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The gap between the ranges holds the half-width katakana, 0xA1 to 0xDF, which are single bytes.
bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// One iconv descriptor per conversion call; glibc's descriptors are not shareable across threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts the whole input; false on any invalid or unconvertible sequence.
  bool Convert(const char* in, size_t inLen, std::string& out) {
    // Returns the descriptor to its initial state, since an earlier call may have stopped at an
    // error.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[256];
    char* src = const_cast<char*>(in);
    while (inLen > 0) {
      char* dst = buffer;
      size_t room = sizeof buffer;
      size_t r = iconv(cd_, &src, &inLen, &dst, &room);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      // E2BIG only means that the buffer is full: its bytes have been saved and src and inLen have
      // moved on, so the loop continues. A sequence cut off at the end fails like an invalid one,
      // and out keeps what came before it.
      if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    char* dst = buffer;
    size_t room = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &dst, &room);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return true;
  }

 private:
  iconv_t cd_;
};

// U+3042 takes the three-byte branch: 0xE0 | 3, 0x80 | 1 and 0x80 | 2 give E3 81 82.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<char32_t> DecodeOne(Converter& cv, const char* bytes, size_t length) {
  std::string utf32;
  // Four bytes are exactly one UTF-32 unit, so an empty result or a pair of code points counts as
  // a failure.
  if (!cv.Convert(bytes, length, utf32) || utf32.size() != 4) return std::nullopt;
  const auto* u = reinterpret_cast<const unsigned char*>(utf32.data());
  return static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24));
}

}  // namespace

std::u32string SjisToUtf32(const std::string& sjis) {
  std::u32string out;
  out.reserve(sjis.size());
  size_t ascii = 0;
  while (ascii < sjis.size() && static_cast<unsigned char>(sjis[ascii]) < 0x80) out += static_cast<char32_t>(sjis[ascii++]);
  // Pure ASCII text returns here without the cost of opening a descriptor.
  if (ascii == sjis.size()) return out;
  Converter cv("UTF-32LE", "CP932");
  size_t i = ascii;
  while (i < sjis.size()) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    // The bytes 82 A0 are taken together and give U+3042. A lead byte at the very end goes alone,
    // fails to decode and becomes one U+FFFD.
    size_t length = (IsLeadByte(b) && i + 1 < sjis.size()) ? 2 : 1;
    std::optional<char32_t> c;
    if (b < 0x80) {
      c = b;
    } else if (cv.ok()) {
      c = DecodeOne(cv, sjis.data() + i, length);
    }
    out += c.value_or(kReplacement);
    i += length;
  }
  return out;
}

std::string Utf32ToUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

std::string SjisToUtf8(const std::string& sjis) { return Utf32ToUtf8(SjisToUtf32(sjis)); }

std::optional<char32_t> SjisCodeToUnicode(unsigned code) {
  char bytes[2];
  size_t length = 1;
  if (code < 0x100) {
    if (code < 0x80) return static_cast<char32_t>(code);
    bytes[0] = static_cast<char>(code);
  } else {
    // The high byte is the lead byte, so 0x82A0 is decoded from 82 A0, the order in which the text
    // stores it.
    bytes[0] = static_cast<char>(code >> 8);
    bytes[1] = static_cast<char>(code & 0xFF);
    length = 2;
    if (!IsLeadByte(static_cast<unsigned char>(bytes[0]))) return std::nullopt;
  }
  Converter cv("UTF-32LE", "CP932");
  if (!cv.ok()) return std::nullopt;
  return DecodeOne(cv, bytes, length);
}

std::optional<std::string> Utf8ToSjis(const std::string& utf8) {
  Converter cv("CP932", "UTF-8");
  std::string out;
  if (!cv.ok() || !cv.Convert(utf8.data(), utf8.size(), out)) return std::nullopt;
  return out;
}

}  // namespace platform
