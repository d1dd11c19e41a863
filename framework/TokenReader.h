#pragma once
// Cuts a text entry of "system.pkd" into tokens once, with line markers ("@LINE", the number)
// after each line, and hands the tokens out one by one, keeping track of the line.
#include <string>
#include <vector>

class CPackFile;

// Bytes of one token; a longer one is cut at a character boundary and the cut is logged.
constexpr size_t kMaxTokenBytes = 4095;

class CTokenReader {
 public:
  // Loads the entry from g_SystemPack; false (and no tokens) when the name is empty, or the
  // entry is missing, empty or unreadable. The current line is kept.
  bool Load(const std::string& name);
  bool LoadFrom(const CPackFile& pack, const std::string& name);
  // Cuts text into the token list, replacing what was there.
  void Tokenize(const std::string& text);

  // The next token with line markers consumed; the empty string once at the end, then "EOF".
  std::string NextToken();
  int GetPos() const { return m_Cursor; }
  void SetPos(int n) { m_Cursor = n < m_TokenCount ? n : m_TokenCount; }
  // Moves behind the token "name:" of the label "*name": forwards from the cursor, then
  // backwards. 1 when a scope bracket was passed on the way (with watchScope), 0 when not,
  // -1 when the label does not exist (the cursor stays).
  int FindLabel(const std::string& label, bool watchScope);
  std::string GetFileName() const { return m_FileName; }

  int m_TokenCount = -1;  // -1 while empty; the list holds one more, empty, token
  int m_CurrentLine = 0;

 private:
  bool TakeRaw(std::string& token);

  int m_Cursor = 0;
  std::vector<std::string> m_Tokens;
  std::string m_FileName;
};
