// The interpreter running a long script of variable statements and conditions, beside the
// tokenizer alone on the same text.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "adv/AdvState.h"
#include "adv/layers/BackgroundLayers.h"
#include "adv/layers/CharacterSlots.h"
#include "adv/play/ChoiceScreens.h"
#include "adv/scene/SceneRecord.h"
#include "adv/scene/UnlockData.h"
#include "adv/script/CommandFamilies.h"
#include "adv/script/ScriptInterpreter.h"
#include "framework/Log.h"
#include "framework/TokenReader.h"
#include "tests/support/QuietChoiceHost.h"
#include "tests/support/QuietScriptHost.h"

namespace {

// Times a generated script in two ways: splitting it into tokens and walking them, and executing
// it. MakeScript builds the same text for both benchmarks. The first tokenizes it afresh in each
// pass with a new reader; the second tokenizes it once and rewinds the reader, so its time holds
// no tokenizing. Both report script lines as items, which makes their rates comparable.
constexpr int kScriptLines = 20000;

// Blocks of ten lines: assignments, increments, a condition that holds with an else-part and
// one that fails.
std::string MakeScript() {
  std::string text;
  for (int i = 0; i < kScriptLines / 10; ++i) {
    // Block 250 works on a = 50 and b = 51: $[50] becomes 250, and $[51], left at 151 by block
    // 151, goes to 152 and back.
    const std::string a = std::to_string(i % 100);
    const std::string b = std::to_string((i + 1) % 100);
    text += "$[" + a + "] = " + std::to_string(i) + "\r\n";
    text += "$[" + b + "]++\r\n";
    text += "if( $[" + a + "] == " + std::to_string(i) + " ){\r\n";
    text += "$[" + b + "]--\r\n";
    text += "}else{\r\n";
    text += "$[" + b + "] = 5\r\n";
    text += "}\r\n";
    // Fails in every block: the largest number assigned is 1999, far below the limit.
    text += "if( $[" + b + "] > 1000000 ){\r\n";
    text += "$[" + a + "] = 1\r\n";
    text += "}\r\n";
  }
  return text;
}

void BM_TokenizeAndWalk(benchmark::State& state) {
  const std::string script = MakeScript();
  for (auto _ : state) {
    CTokenReader reader;
    reader.Tokenize(script);
    while (reader.NextToken() != "EOF") {
    }
    benchmark::DoNotOptimize(reader.GetPos());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kScriptLines);
}
BENCHMARK(BM_TokenizeAndWalk)->Unit(benchmark::kMillisecond);

void BM_Interpret(benchmark::State& state) {
  AdvState adv;
  CTokenReader reader;
  reader.Tokenize(MakeScript());
  // Zeroed once and kept from pass to pass. The script allows this, since a block assigns $[a]
  // before testing it and its decrement undoes its increment.
  std::array<int32_t, kLocalVariableCount> locals{};
  std::array<int32_t, kAffectionVariableCount> affection{};
  QuietScriptHost host;
  CScriptInterpreter interpreter(adv, reader, ScriptVariables{locals, affection}, host);
  QuietEffectOwner owner;
  SceneRecord record;
  UnlockData unlock;
  CBackgroundLayers background(adv, record.bgRaster, record.chrRaster);
  CCharacterLayers characters;
  CCharacterSlots slots(adv, characters, background, record.chrRaster);
  QuietChoiceHost choiceHost;
  ChoiceScreens choices(adv, reader, choiceHost, locals[kLocalVariableCount - 1]);
  AddCommandFamilies(interpreter.Commands(), CommandParts{{background, record},
                                                          choices.CommandParts(record, unlock),
                                                          {owner, record},
                                                          {slots, characters, background, record}});
  for (auto _ : state) {
    // The tokens stay in the reader, so moving to position 0 replays the script. The loop ends
    // only because Script_Exec moves the position on.
    reader.SetPos(0);
    while (reader.GetPos() <= reader.m_TokenCount) interpreter.Script_Exec();
    // Emptied with the clock stopped, so entries queued in one pass neither pile up nor cost time
    // in the next.
    state.PauseTiming();
    g_LogQueue = CLogQueue{};
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kScriptLines);
}
BENCHMARK(BM_Interpret)->Unit(benchmark::kMillisecond);

}  // namespace
