/*
 * Cuts a text entry into one flat list of strings in a single pass and then serves that list by
 * index. LoadFrom empties the reader, fetches the entry and hands it to Tokenize, which closes the
 * list with an empty token that m_TokenCount leaves out. NextToken and FindLabel then share
 * m_Cursor: the first steps over the list and consumes line markers, the second searches the raw
 * tokens and repositions the cursor.
 */
#include "framework/TokenReader.h"

#include <vector>

#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/SjisString.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads an optional sign and the digits after it, stopping at the first other character: "-12x"
// gives -12, and text without digits gives 0.
int ParseDecimal(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

bool CTokenReader::Load(const std::string& name) { return LoadFrom(g_SystemPack, name); }

bool CTokenReader::LoadFrom(const CPackFile& pack, const std::string& name) {
  m_Tokens.clear();
  m_FileName = name;
  // With -1 here TakeRaw refuses even cursor 0, so after a failed load NextToken answers "EOF".
  m_TokenCount = -1;
  m_Cursor = 0;
  if (name.empty()) return false;
  const int32_t size = pack.GetSize(name);
  if (size < 1) return false;
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  if (pack.Read(name, buffer.data()) != size) return false;
  Tokenize(std::string(buffer.data(), static_cast<size_t>(size)));
  return true;
}

void CTokenReader::Tokenize(const std::string& text) {
  m_Tokens.clear();
  m_Cursor = 0;
  bool inQuotes = false;
  bool inComment = false;
  bool afterSpace = false;
  // Set once a token has been cut; the rest of its bytes are then dropped, with one log entry per
  // token.
  bool cutLogged = false;
  int line = 1;
  std::string token;

  auto emit = [&](const std::string& t) { m_Tokens.push_back(t); };
  auto emitToken = [&] {
    emit(token);
    token.clear();
    cutLogged = false;
  };

  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    const char c = text[i];
    const char n = i + 1 < size ? text[i + 1] : '\0';
    if (!inComment) {
      bool openedQuote = false;
      if (c == '"') {
        inQuotes = !inQuotes;
        openedQuote = inQuotes;
      }
      // Blanks and "//" have their special meaning only outside quotes, so a quoted "//" stays
      // text. The quote characters themselves are kept in the token.
      if (!openedQuote && !inQuotes) {
        // Only the last blank of a run is passed on, so a run separates tokens once.
        if (IsBlank(c) && IsBlank(n)) {
          ++i;
          continue;
        }
        if (c == '/' && n == '/') {
          inComment = true;
          i += 2;
          continue;
        }
      }
    }
    if (c == '\r' && n == '\n') {
      i += 2;
      ++line;
      if (!inQuotes && (!token.empty() || afterSpace)) {
        emitToken();
        emit("\n");
        emit("@LINE");
        emit("\n");
        emit(std::to_string(line));
        emit("\n");
      }
      inComment = false;
      continue;
    }
    ++i;
    if (inComment) continue;
    if (c == '\t') {
      if (!inQuotes && !token.empty()) emitToken();
      continue;
    }
    if (c == ' ' && !inQuotes) {
      if (!token.empty()) emitToken();
      afterSpace = true;
      continue;
    }
    afterSpace = false;
    if (cutLogged) continue;
    if (token.size() < kMaxTokenBytes) {
      token += c;
    } else {
      // The new byte is appended for the test so that a double-byte character reaching over the
      // limit is recognised and left out whole.
      token.resize(CSjisString::CharBoundaryAtOrBefore(token + c, kMaxTokenBytes));
      LogAt(2, "token longer than 4095 bytes cut", m_FileName, line);
      cutLogged = true;
    }
  }
  m_Tokens.emplace_back();
  m_TokenCount = static_cast<int>(m_Tokens.size()) - 1;
}

bool CTokenReader::TakeRaw(std::string& token) {
  if (m_Cursor < 0 || m_Cursor > m_TokenCount) return false;
  token = m_Tokens[static_cast<size_t>(m_Cursor++)];
  return true;
}

// A marker is swallowed up to its number, and the "\n" behind the number is returned. A line end
// therefore reaches the caller as two "\n" tokens, with m_CurrentLine updated by the second call.
std::string CTokenReader::NextToken() {
  std::string token;
  if (!TakeRaw(token)) return "EOF";
  if (token != "@LINE") return token;
  do {
    if (!TakeRaw(token)) return "EOF";
  } while (token == "\n");
  m_CurrentLine = ParseDecimal(token);
  if (!TakeRaw(token)) return "EOF";
  return token;
}

int CTokenReader::FindLabel(const std::string& label, bool watchScope) {
  if (label.empty() || m_TokenCount <= 0) return -1;
  // The first character is dropped whatever it is: "*start" looks for the token "start:".
  const std::string target = label.substr(1) + ":";
  const int count = m_TokenCount;
  bool scopePassed = false;
  for (int i = m_Cursor < 0 ? 0 : m_Cursor; i < count; ++i) {
    const std::string& token = m_Tokens[static_cast<size_t>(i)];
    if (watchScope && token == "]") scopePassed = true;
    if (token == target) {
      m_Cursor = i + 1;
      return scopePassed ? 1 : 0;
    }
  }
  // Brackets met in the failed forward pass do not lie on the way back, so the flag starts afresh.
  scopePassed = false;
  // The cursor can stand one past m_TokenCount once the closing empty token has been taken, hence
  // the smaller of the two.
  for (int i = (m_Cursor < count ? m_Cursor : count) - 1; i >= 0; --i) {
    const std::string& token = m_Tokens[static_cast<size_t>(i)];
    if (watchScope && token.find('[', 1) != std::string::npos) scopePassed = true;
    if (token == target) {
      m_Cursor = i + 1;
      return scopePassed ? 1 : 0;
    }
  }
  return -1;
}
