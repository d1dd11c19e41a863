/*
 * Feeds short scripts to the tokenizer and reads them back. Tokenize turns the whole text into a
 * list at once, and NextToken walks that list by position. Line markers stored in the list update
 * m_CurrentLine as they are passed, so the line is right only for the token just taken. Behind the
 * last token comes one empty token and then "EOF". SetPos and FindLabel move the same position, so
 * their results depend on the calls before them.
 */
#include "framework/TokenReader.h"

#include <gtest/gtest.h>

#include "framework/Log.h"
#include "framework/PackFile.h"
#include "platform/sys/Path.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace {

// Every token up to "EOF", each as "token@line" with the reader's line after taking it.
std::vector<std::string> Walk(const std::string& text, int limit = 64) {
  CTokenReader reader;
  reader.Tokenize(text);
  std::vector<std::string> out;
  // The limit ends the walk if "EOF" does not come, so a broken reader yields a wrong list and not
  // a hang.
  for (int i = 0; i < limit; ++i) {
    std::string token = reader.NextToken();
    if (token == "EOF") break;
    out.push_back((token == "\n" ? std::string("\\n") : token) + "@" + std::to_string(reader.m_CurrentLine));
  }
  return out;
}

using Tokens = std::vector<std::string>;

struct TokenCase {
  const char* what;
  std::string text;
  Tokens expected;
};

// GoogleTest finds this by the argument's type and prints the case's name in place of its raw
// bytes.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.what; }

class TokenizeTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizeTest, GivesTheTokensAndLines) { EXPECT_EQ(Walk(GetParam().text), GetParam().expected) << GetParam().what; }

// In the expected lists the first line's tokens carry 0, and the first marker moves the count
// straight to 2. A marked line end comes out as two line feeds, one before and one after the
// change of line: "\\n@0", "\\n@2". The closing entry with nothing before the "@" is the empty
// token at the end of the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenizeTest,
    ::testing::Values(
        TokenCase{"command and argument", "@BG room\r\n", Tokens{"@BG@0", "room@0", "\\n@0", "\\n@2", "@2"}},
        TokenCase{"tokens of line 2 carry line 2", "a\r\nb c\r\n",
                  Tokens{"a@0", "\\n@0", "\\n@2", "b@2", "c@2", "\\n@2", "\\n@3", "@3"}},
        TokenCase{"a trailing space emits an empty token, also on the empty lines after it", "a \r\n\r\n//x\r\nb\r\n",
                  Tokens{"a@0", "@0", "\\n@0", "\\n@2", "@2", "\\n@2", "\\n@3", "@3", "\\n@3", "\\n@4", "b@4", "\\n@4",
                         "\\n@5", "@5"}},
        TokenCase{"a trailing tab emits no markers but the line still counts", "a\t\r\nb\r\n",
                  Tokens{"a@0", "b@0", "\\n@0", "\\n@3", "@3"}},
        TokenCase{"empty and comment-only lines emit nothing", "\r\n// note\r\n\r\nx\r\n", Tokens{"x@0", "\\n@0", "\\n@5", "@5"}},
        TokenCase{"quotes keep spaces and quote bytes, lose tabs, run over a line break, keep //",
                  "say \"a  b\tc\r\nd // e\"\r\n", Tokens{"say@0", "\"a  bcd // e\"@0", "\\n@0", "\\n@3", "@3"}},
        TokenCase{"runs of blanks act once", "a  \t  b\r\n", Tokens{"a@0", "b@0", "\\n@0", "\\n@2", "@2"}},
        TokenCase{"a comment after tokens", "a // b c\r\nd\r\n",
                  Tokens{"a@0", "@0", "\\n@0", "\\n@2", "d@2", "\\n@2", "\\n@3", "@3"}},
        TokenCase{"a last line without CR LF loses its token", "a\r\nb", Tokens{"a@0", "\\n@0", "\\n@2", "@2"}},
        TokenCase{"LF-only text keeps its line feeds inside tokens, without markers", "a b\nc d\n", Tokens{"a@0", "b\nc@0", "@0"}},
        TokenCase{"a written @LINE is taken as a marker", "@LINE 7 x\r\n", Tokens{"x@7", "\\n@7", "\\n@2", "@2"}},
        TokenCase{"@LINE before a marker takes the marker's token as its number", "x @LINE\r\n",
                  Tokens{"x@0", "\\n@0", "2@0", "\\n@0", "@0"}},
        TokenCase{"a lead byte at the end of the text", "a\r\n\x83", Tokens{"a@0", "\\n@0", "\\n@2", "@2"}},
        TokenCase{"empty text", "", Tokens{"@0"}}));

TEST(TokenReaderTest, EndOfListGivesOneEmptyTokenThenEof) {
  CTokenReader reader;
  EXPECT_EQ(reader.NextToken(), "EOF");
  reader.Tokenize("a\r\n");
  EXPECT_EQ(reader.m_TokenCount, 6);  // a and the five marker tokens; the empty one is extra
  // Three calls use up all six tokens, because only two of the five marker tokens come out, both
  // as line feeds.
  for (int i = 0; i < 3; ++i) reader.NextToken();
  EXPECT_EQ(reader.NextToken(), "");
  EXPECT_EQ(reader.NextToken(), "EOF");
  EXPECT_EQ(reader.NextToken(), "EOF");
}

TEST(TokenReaderTest, SetPosStopsAtTheCount) {
  CTokenReader reader;
  reader.Tokenize("a b\r\n");
  reader.SetPos(1000);
  EXPECT_EQ(reader.GetPos(), reader.m_TokenCount);
  EXPECT_EQ(reader.NextToken(), "");
  EXPECT_EQ(reader.NextToken(), "EOF");
  // Only the upper end is clamped. A negative position is kept as given, and NextToken answers
  // "EOF" until a valid one is set.
  reader.SetPos(-3);
  EXPECT_EQ(reader.GetPos(), -3);
  EXPECT_EQ(reader.NextToken(), "EOF");
  reader.SetPos(1);
  EXPECT_EQ(reader.NextToken(), "b");
}

TEST(TokenReaderTest, FindLabelForwardThenBackwardWithScope) {
  CTokenReader reader;
  reader.Tokenize("start:\r\n[ x ]\r\nend:\r\nz\r\n");
  // The name is given as "*end" but stands as "end:" in the text. The search runs forward from the
  // current position and then backward, and a hit leaves the position just behind the label. The
  // result is -1 if there is no such label, 1 if a bracket was crossed on the way, otherwise 0.
  EXPECT_EQ(reader.FindLabel("*end", true), 1);  // passed "]" on the way
  EXPECT_EQ(reader.NextToken(), "\n");
  const int atEnd = reader.GetPos();
  EXPECT_EQ(reader.FindLabel("*start", false), 0);
  EXPECT_EQ(reader.GetPos(), 1);
  reader.SetPos(atEnd);
  // Going forward a "]" counts as crossed, going backward a "[" does, so the same block gives 1
  // one way and 0 the other.
  EXPECT_EQ(reader.FindLabel("*start", true), 0);  // "[" alone holds no bracket after its first byte
  EXPECT_EQ(reader.FindLabel("*missing", true), -1);
  // A failed search leaves the position alone: 1 is still the place behind "start:".
  EXPECT_EQ(reader.GetPos(), 1);
  EXPECT_EQ(reader.FindLabel("", true), -1);

  reader.Tokenize("top:\r\n@IF[1]\r\nbottom:\r\n");
  // From the end of the list only the backward search can find the label.
  reader.SetPos(reader.m_TokenCount);
  EXPECT_EQ(reader.FindLabel("*top", true), 1);  // "@IF[1]" holds "[" after its first byte
}

TEST(TokenReaderTest, OverlongTokenIsCutAtACharacterBoundaryAndLogged) {
  std::string text = "xy";
  for (int i = 0; i < 3000; ++i) text += "\x82\xa0";  // two-byte characters: 6002 bytes
  text += "\r\n";
  CTokenReader reader;
  const size_t logged = g_LogQueue.Lines().size();
  reader.Tokenize(text);
  const std::string token = reader.NextToken();
  // "xy" and 2046 whole characters; the lead byte of the next one does not stay behind.
  EXPECT_EQ(token.size(), 4094u);
  // 0xA0 is the second byte of the pair, so the last character is whole. One more pair would have
  // made 4096 bytes.
  EXPECT_EQ(static_cast<unsigned char>(token.back()), 0xA0);
  EXPECT_EQ(g_LogQueue.Lines().size(), logged + 1);
}

TEST(TokenReaderTest, LoadsFromAPackage) {
  TempDir dir;
  WriteFileBytes(dir.path() / "system.pkd", BuildPackage({{"SCP\\a.scp", "go on\r\n"}, {"empty", ""}}));
  CPackFile pack;
  ASSERT_TRUE(pack.Open(platform::FromHostPath(dir / "system.pkd")));
  CTokenReader reader;
  // Loading does not reset the line: the 9 stays until a marker is passed.
  reader.m_CurrentLine = 9;
  // The package finds the entry in spite of the different case, and the reader keeps the name as
  // it was asked for.
  ASSERT_TRUE(reader.LoadFrom(pack, "scp\\a.scp"));
  EXPECT_EQ(reader.GetFileName(), "scp\\a.scp");
  EXPECT_EQ(reader.m_CurrentLine, 9);
  EXPECT_EQ(reader.NextToken(), "go");
  // A failed load also drops the tokens of the earlier one: the count becomes -1 and nothing but
  // "EOF" is left to read.
  for (const char* name : {"", "empty", "missing"}) {
    EXPECT_FALSE(reader.LoadFrom(pack, name)) << name;
    EXPECT_EQ(reader.m_TokenCount, -1);
    EXPECT_EQ(reader.NextToken(), "EOF");
  }
}

}  // namespace
