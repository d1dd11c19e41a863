// Names from the lists and the configuration: only plain names inside their folder pass.
#include <gtest/gtest.h>

#include "setup/SafeName.h"

namespace {

struct Case {
  const char* text;
  bool name, path;
};

// Shift-JIS: ソ is 83 5C, 表 is 95 5C (trail byte "\"), ア is 83 41, ｱ (half width) is B1.
const Case kCases[] = {
    {"game.exe", true, true},
    {"Velune Demo", true, true},
    {"\x83\x5C", true, true},                  // ソ alone: its trail byte is no separator
    {"\x95\x5C.ogg", true, true},              // 表.ogg
    {"SOUND\\BGM\\\x95\x5C.ogg", false, true}, // a folder path
    {"\x83\x41\xB1", true, true},
    {"data\\a.pkd", false, true},
    {"", false, false},
    {"\\", false, false},
    {"\\etc\\passwd", false, false},  // absolute
    {"data\\", false, false},         // trailing separator
    {"data\\\\a", false, false},      // empty component
    {"..", false, false},
    {".", false, false},
    {"..\\outside.txt", false, false},
    {"data\\..\\..\\x", false, false},
    {"data\\.\\x", false, false},
    {"a..b", false, false},
    {"C:\\x", false, false},  // a drive
    {"C:x", false, false},
    {"a/b", false, false},
    {"../x", false, false},
    {"a<b", false, false},
    {"a>b", false, false},
    {"a\"b", false, false},
    {"a|b", false, false},
    {"a?b", false, false},
    {"a*b", false, false},
    {"a\tb", false, false},
    {"a\rb", false, false},
    {"a\nb", false, false},
    {"a\x7F", false, false},
    {"a\x01", false, false},
    {"\x83", false, false},       // a lead byte with nothing after it
    {"\x83\x1F", false, false},   // a lead byte before a control character
    {"\x83\\", true, true},       // 83 5C is one character, the same as ソ
    {"\x80", false, false},
    {"\xFD\x40", false, false},
    {"\x83\x5C\\\x83\x5C", false, true},  // ソ\ソ: the middle "\" is a separator
};

TEST(SafeNameTest, OnlyPlainNamesInsideTheFolderPass) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(IsSafeName(c.text), c.name);
    EXPECT_EQ(IsSafeRelativePath(c.text), c.path);
  }
}

TEST(SafeNameTest, ATrailByteIsNoTrailingSeparator) {
  const struct {
    const char* path;
    bool ends;
  } cases[] = {
      {"\\games\\", true},        {"\\games", false},           {"\\games\\\x83\x5C", false},
      {"\\games\\\x83\x5C\\", true}, {"\\", true},              {"", false},
      {"\\\x95\x5C", false},      {"\\\xB1\\", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.path)));
    EXPECT_EQ(EndsWithSeparator(c.path), c.ends);
  }
}

}  // namespace
