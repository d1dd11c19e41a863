// Any text through the tokenizer, the token walk and label searches.
#include <cstdint>
#include <string>

#include "framework/TokenReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTokenReader reader;
  reader.Tokenize(std::string(reinterpret_cast<const char*>(data), size));
  std::string last;
  // The bound ends the walk even if EOF never comes, and lets it ask past the last token.
  for (int i = 0; i <= reader.m_TokenCount + 1; ++i) {
    std::string token = reader.NextToken();
    if (token == "EOF") break;
    if (!token.empty()) last = token;
  }
  // Both searches start halfway, so the label may lie behind the position.
  reader.SetPos(reader.m_TokenCount / 2);
  reader.FindLabel("*" + last, true);
  reader.FindLabel(last, false);
  return 0;
}
