// Cutting a large script into tokens, and handing all of them out.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/TokenReader.h"

namespace {

// Each pass adds a quoted Shift-JIS string, a // comment, a tab, numbers and a blank line, giving
// the reader mixed input; the names wrap after bg39.
std::string MakeScript(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += "@TEXT \"\x82\xa0\x82\xa2\x82\xa4 line " + std::to_string(i) + "\" // note\r\n";
    text += "@BG bg" + std::to_string(i % 40) + "\t1 2 3\r\n\r\n";
  }
  return text;
}

void BM_Tokenize(benchmark::State& state) {
  const std::string script = MakeScript(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A new reader per iteration: its construction and destruction are timed, while building the
    // script is not.
    CTokenReader reader;
    reader.Tokenize(script);
    benchmark::DoNotOptimize(reader.m_TokenCount);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}
BENCHMARK(BM_Tokenize)->Arg(1000)->Arg(20000);

void BM_NextToken(benchmark::State& state) {
  CTokenReader reader;
  reader.Tokenize(MakeScript(20000));
  for (auto _ : state) {
    // Going back to position 0 lets one Tokenize serve every iteration; the walk stops at the
    // "EOF" token.
    reader.SetPos(0);
    while (reader.NextToken() != "EOF") {
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * reader.m_TokenCount);
}
BENCHMARK(BM_NextToken);

}  // namespace
