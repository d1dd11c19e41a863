#include "adv/script/TextCommands.h"

#include "adv/script/PendingCommands.h"
#include "adv/script/ScriptInterpreter.h"
#include "framework/TokenReader.h"

namespace {

// "@text,": a "{", the token after it unread, then one line a token up to "}" or "},nowait".
CommandResult TakePage(CScriptInterpreter& script, const std::string&) {
  CTokenReader& reader = script.Reader();
  if (!script.SeekToken("{")) return CommandResult::Yield;
  reader.NextToken();
  for (;;) {
    const std::string token = reader.NextToken();
    if (token == "EOF" || token == "}" || token == "},nowait") return CommandResult::Yield;
  }
}

// "@def_text": a "{", then entries of four tokens (number, name, colour, flag) up to "}".
CommandResult TakeSpeakers(CScriptInterpreter& script, const std::string&) {
  CTokenReader& reader = script.Reader();
  if (!script.SeekToken("{")) return CommandResult::Yield;
  for (;;) {
    const std::string token = reader.NextToken();
    if (token == "\n") continue;
    if (token == "EOF" || token == "}") return CommandResult::GoOn;
    for (int i = 0; i < 3; ++i) reader.NextToken();
  }
}

}  // namespace

void AddTextCommands(CCommandTable& table) {
  for (const char* name : {"@textwindow_fast", "@textwindow_fx1", "@textwindow_fx2", "@textwindow"}) {
    table.Add(name, TakeArguments(1, CommandResult::Yield));
  }
  table.Add("@text_cls", TakeArguments(0, CommandResult::Yield));
  table.Add("@def_text", TakeSpeakers);
  table.Add("@font_load", TakeArguments(1, CommandResult::Yield));
  table.AddContained("@text,", TakePage);
  table.Add("@charname_window", TakeArguments(1, CommandResult::Yield));
  table.Add("@text_clear", TakeArguments(0, CommandResult::Yield));
  table.Add("@keywait", TakeArguments(0, CommandResult::Yield));
  table.Add("@wait", TakeArguments(1, CommandResult::Yield));
  table.Add("@SET_COMMENT", TakeArguments(1, CommandResult::Yield));
}
