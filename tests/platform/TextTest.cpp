#include "platform/text/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(TextTest, ShiftJisToUnicode) {
  // ソ (0x83 0x5C) has a trail byte equal to "\"; ① and ⅰ are NEC and IBM extensions.
  EXPECT_EQ(platform::SjisToUtf8("a\x83\x5c\\"), "a\xe3\x82\xbd\\");
  EXPECT_EQ(platform::SjisToUtf32("\x87\x40\xfa\x40\xb1"), std::u32string(U"\u2460\u2170\uff71"));
  EXPECT_EQ(platform::SjisToUtf32("\x80\xa0"), std::u32string(U"\ufffd\ufffd"));  // no character
  EXPECT_EQ(platform::SjisToUtf32("a\x83"), std::u32string(U"a\ufffd"));          // lone lead byte
}

TEST(TextTest, SingleCodes) {
  EXPECT_EQ(platform::SjisCodeToUnicode(0x82A0), U'\u3042');  // あ
  EXPECT_EQ(platform::SjisCodeToUnicode('A'), U'A');
  EXPECT_EQ(platform::SjisCodeToUnicode(0xB1), U'\uff71');
  EXPECT_FALSE(platform::SjisCodeToUnicode(0x8200).has_value());  // trail byte out of range
  EXPECT_FALSE(platform::SjisCodeToUnicode(0x4141).has_value());  // not a lead byte
}

TEST(TextTest, UnicodeToShiftJis) {
  EXPECT_EQ(platform::Utf8ToSjis("\xe3\x82\xbd\xe8\xa1\xa8"), std::optional<std::string>("\x83\x5c\x95\x5c"));
  EXPECT_FALSE(platform::Utf8ToSjis("\xf0\x9f\x98\x80").has_value());  // no Shift-JIS form
  EXPECT_FALSE(platform::Utf8ToSjis("\xff").has_value());
}

}  // namespace
