/*
 * Consumes tokens as it goes, the match included, so the caller's next read starts right behind
 * the match.
 */
#include "adv/script/SeekToken.h"

#include "framework/TokenReader.h"

bool SeekToken(CTokenReader& reader, const std::string& token) {
  const int count = reader.m_TokenCount;
  for (int i = 0; i < count; ++i) {
    const std::string read = reader.NextToken();
    if (read.empty()) continue;
    if (read == "EOF") return false;
    if (read == token) return true;
  }
  return true;
}
