/*
 * Checks that Shift-JIS text is counted, read, cut and split by whole characters, with one- and
 * two-byte characters mixed. Character positions start at 1, while CharBoundaryAtOrBefore takes
 * and returns byte offsets from 0. Several cases use bytes that fit no class and lead bytes cut
 * off by the end of the text.
 */
#include "framework/SjisString.h"

#include <gtest/gtest.h>

namespace {

TEST(SjisStringTest, CountsByByteClass) {
  // Three letters, one two-byte character, one half-width katakana; 0x80 counts nothing.
  EXPECT_EQ(CSjisString::CountChars(std::string("abc\x82\xa0\xb1")), 5);
  EXPECT_EQ(CSjisString::CountChars("abc\x82\xa0\xb1"), 5);
  EXPECT_EQ(CSjisString::CountChars(std::string("a\x80" "b")), 2);
  EXPECT_EQ(CSjisString::CountChars(std::string("\xe0\x40\xff\x41")), 2);  // 0xE0..0xFF lead bytes
  EXPECT_EQ(CSjisString::CountChars(std::string("a\x82")), 2);             // a lone lead byte at the end
  EXPECT_EQ(CSjisString::CountChars(""), 0);
}

TEST(SjisStringTest, GetCharAt) {
  // The characters are a, 0x82 0xA0, 0xB1 and the lone 0x83; 0x80 takes no position, so number 3
  // is 0xB1.
  const std::string text = "a\x82\xa0\x80\xb1\x83";
  char out[3] = {'?', '?', '?'};
  EXPECT_EQ(CSjisString::GetCharAt(out, text, 1), 1);
  EXPECT_STREQ(out, "a");
  EXPECT_EQ(CSjisString::GetCharAt(out, text, 2), 2);
  EXPECT_STREQ(out, "\x82\xa0");
  EXPECT_EQ(CSjisString::GetCharAt(out, text, 3), 1);
  EXPECT_STREQ(out, "\xb1");
  EXPECT_EQ(CSjisString::GetCharAt(out, text, 4), 1);  // the lone lead byte
  EXPECT_STREQ(out, "\x83");
  for (int n : {0, 5, -1}) {
    EXPECT_EQ(CSjisString::GetCharAt(out, text, n), -1) << n;
    EXPECT_STREQ(out, "");
  }
}

TEST(SjisStringTest, Substr) {
  const std::string text = "ab\x82\xa0\x82\xa2" "c";
  EXPECT_EQ(CSjisString::Substr(text, 2, 2), "b\x82\xa0");
  EXPECT_EQ(CSjisString::Substr(text, 4, 10), "\x82\xa2" "c");
  EXPECT_EQ(CSjisString::Substr(text, 9, 1), "");
  // Room for three bytes and the terminator: after a and b, the two-byte character would need a
  // fourth.
  char small[4];
  CSjisString::Substr(small, sizeof small, text.c_str(), 1, 5);
  EXPECT_STREQ(small, "ab");  // a whole character that does not fit is left out
}

TEST(SjisStringTest, Split) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"a,b", {"a", "b"}},     {"a,,b", {"a", "", "b"}}, {"", {""}},
      {"a,", {"a", ""}},       {"abc", {"abc"}},         {"\x82\xa0,\x81\x40", {"\x82\xa0", "\x81\x40"}},
  };
  for (const Case& c : cases) {
    // The old element must be gone afterwards: Split replaces the contents instead of appending.
    std::vector<std::string> out = {"stale"};
    EXPECT_TRUE(CSjisString::Split(c.text, out));
    EXPECT_EQ(out, c.pieces) << c.text;
  }
}

TEST(SjisStringTest, CharBoundary) {
  const std::string text = "a\x82\xa0\x82\xa2";
  // Offset 2 is the second byte of the pair at 1 and 2, so the answer steps back to 1; 99 lies
  // past the five bytes and gives the size.
  EXPECT_EQ(CSjisString::CharBoundaryAtOrBefore(text, 2), 1u);
  EXPECT_EQ(CSjisString::CharBoundaryAtOrBefore(text, 3), 3u);
  EXPECT_EQ(CSjisString::CharBoundaryAtOrBefore(text, 99), 5u);
}

}  // namespace
