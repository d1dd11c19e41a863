#include "adv/script/EffectCommands.h"

#include "adv/AdvState.h"
#include "adv/script/CommandArguments.h"
#include "adv/script/EffectOwner.h"
#include "adv/script/MovieCommands.h"
#include "adv/script/ScriptInterpreter.h"
#include "adv/script/SoundCommands.h"
#include "framework/TokenReader.h"

namespace {

// Script play's state while an effect runs.
constexpr int32_t kStateEffect = 4;
constexpr int32_t kShakeCycles = 20;
// Times below this are taken as it: with 0 the rates would be infinite and a negative time would
// run the clocks the wrong way, and neither would ever release the script.
constexpr int32_t kShortestEffectTime = 1;
// The three bands of the three-band wipe: rows 12 to 25 form the middle one.
constexpr int kMiddleBandFirstRow = 12;
constexpr int kMiddleBandLastRow = 25;

// The full-screen transition types, as script play draws them.
enum TransitionType : int32_t {
  kWhiteIn = 0,
  kWhiteOut = 1,
  kBlackIn = 2,
  kBlackOut = 3,
  kWipe3In = 4,
  kWipe3Out = 5,
  kPageIn = 6,
  kPageOut = 7,
};

int32_t EffectTime(CScriptInterpreter& script, const std::string& command, const std::string& argument,
                   const std::string& number) {
  const int32_t time = DecimalValue(number);
  if (time < 0) script.LogArgumentError(ArgumentError::BadNumber, command, argument);
  return time < kShortestEffectTime ? kShortestEffectTime : time;
}

void HoldScript(AdvState& state) {
  state.ScriptState = kStateEffect;
  state.EffectBusy = true;
}

// "@effect_quake" direction "," length: "ver" or "hor"; another word keeps the last direction.
CommandResult Quake(CScriptInterpreter& script, const std::string& command) {
  const std::string argument = script.Reader().NextToken();
  const CommaParts parts = SplitAtComma(argument);
  if (!parts.hasComma) {
    script.LogArgumentError(ArgumentError::BadArgument, command, argument);
    return CommandResult::Yield;
  }
  AdvState& state = script.State();
  if (parts.first == "ver") state.ShakeType = 0;
  if (parts.first == "hor") state.ShakeType = 1;
  state.ShakeElapsed = 0;
  state.ShakeLength = EffectTime(script, command, argument, parts.second);
  state.ShakeCycles = kShakeCycles;
  state.ShakeActive = true;
  HoldScript(state);
  return CommandResult::Yield;
}

CommandHandler Fade(int32_t type, float range) {
  return [type, range](CScriptInterpreter& script, const std::string& command) {
    const std::string argument = script.Reader().NextToken();
    const int32_t time = EffectTime(script, command, argument, argument);
    AdvState& state = script.State();
    state.FadeValue = 0;
    state.FadeClock = 0;
    state.FadeRate = range / static_cast<float>(time);
    state.TransitionActive = true;
    state.TransitionType = type;
    HoldScript(state);
    return CommandResult::Yield;
  };
}

// Each tile's starting alpha, from its column and row.
using TilePattern = float (*)(int column, int row);

bool InMiddleBand(int row) { return row >= kMiddleBandFirstRow && row <= kMiddleBandLastRow; }
// The outer bands move from the right, the middle band from the left.
float Wipe3Out(int c, int r) { return InMiddleBand(r) ? -10.0f * c : -10.0f * (49 - c); }
float Wipe3In(int c, int r) { return InMiddleBand(r) ? 255.0f + 10.0f * c : 255.0f + 10.0f * (49 - c); }
float PageOut(int c, int r) { return -10.0f * (c + r); }
float PageIn(int c, int r) { return 255.0f + 10.0f * (c + r); }

// The "in" wipes bring forward the picture that the last load put into the hidden channel.
CommandHandler TileWipe(int32_t type, TilePattern pattern, float range, bool uncovers, CEffectOwner& owner) {
  return [type, pattern, range, uncovers, &owner](CScriptInterpreter& script, const std::string& command) {
    const std::string argument = script.Reader().NextToken();
    const int32_t time = EffectTime(script, command, argument, argument);
    AdvState& state = script.State();
    for (int r = 0; r < kScreenTileRows; ++r) {
      for (int c = 0; c < kScreenTileColumns; ++c) state.TileAlpha[r][c] = pattern(c, r);
    }
    state.EffectTimer = static_cast<float>(time);
    state.TileSpeed = range / static_cast<float>(time);
    state.TransitionActive = true;
    state.TransitionType = type;
    HoldScript(state);
    if (uncovers && owner.SwitchFrontChannel() == 1) owner.SetTileAlpha(255);
    return CommandResult::Yield;
  };
}

}  // namespace

void AddEffectCommands(CCommandTable& table, const EffectCommandParts& parts) {
  table.Add("@effect_quake", Quake);
  table.Add("@effect_white_out", Fade(kWhiteOut, 255));
  table.Add("@effect_white_in", Fade(kWhiteIn, 255));
  table.Add("@effect_black_out", Fade(kBlackOut, 256));
  table.Add("@effect_black_in", Fade(kBlackIn, 256));
  table.Add("@effect_wipe3_out", TileWipe(kWipe3Out, Wipe3Out, 755, false, parts.owner));
  table.Add("@effect_wipe3_in", TileWipe(kWipe3In, Wipe3In, 755, true, parts.owner));
  table.Add("@effect_page_out", TileWipe(kPageOut, PageOut, 1135, false, parts.owner));
  table.Add("@effect_page_in", TileWipe(kPageIn, PageIn, 1135, true, parts.owner));
  AddSoundCommands(table, parts);
  AddMovieCommands(table, parts);
}
