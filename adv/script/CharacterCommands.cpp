#include "adv/script/CharacterCommands.h"

#include "adv/script/PendingCommands.h"
#include "adv/script/ScriptInterpreter.h"
#include "framework/TokenReader.h"

namespace {

// "@chr_shadow" slot "," word: a missing comma ends the step.
CommandResult TakeShadow(CScriptInterpreter& script, const std::string&) {
  const std::string argument = script.Reader().NextToken();
  return argument.find(',') == std::string::npos ? CommandResult::Yield : CommandResult::GoOn;
}

}  // namespace

void AddCharacterCommands(CCommandTable& table) {
  for (const char* name : {"@chr_load", "@chr_change", "@chr_slide_in", "@chr_slide_out", "@chr_turn", "@chr_move",
                           "@chr_fade_in", "@chr_fade_out", "@anime_load"}) {
    table.Add(name, TakeArguments(1, CommandResult::Yield));
  }
  for (const char* name : {"@chr_setpos", "@chr_show", "@chr_hide", "@chr_swap_screen", "@anime_set"}) {
    table.Add(name, TakeArguments(1, CommandResult::GoOn));
  }
  table.Add("@chr_shadow", TakeShadow);
  // Takes its word and is then reported as an unknown command.
  table.Add("@shadow", TakeArguments(1, CommandResult::Unmatched));
  for (const char* name : {"@anime_init", "@anime_start", "@anime_pause", "@anime_play", "@anime_stop"}) {
    table.Add(name, TakeArguments(0, CommandResult::Yield));
  }
}
