#include "adv/script/FlowCommands.h"

#include "adv/script/PendingCommands.h"
#include "adv/script/ScriptInterpreter.h"
#include "framework/TokenReader.h"

namespace {

CommandResult CallActionGame(CScriptInterpreter& script, const std::string&) {
  script.Host().StartActionGame(script.Reader().NextToken());
  return CommandResult::Yield;
}

// "]" closes a clickable area only inside a clickable scope.
CommandResult TakeScopeClose(CScriptInterpreter& script, const std::string&) {
  return script.State().ClickableScopeActive ? CommandResult::Yield : CommandResult::Unmatched;
}

}  // namespace

void AddFlowCommands(CCommandTable& table) {
  table.Add("@CALL_ZORBIT", CallActionGame, CommandOrder::BeforeScopeRule);
  table.Add("@rollback_off", TakeArguments(0, CommandResult::GoOn), CommandOrder::BeforeScopeRule);
  table.Add("@rollback_on", TakeArguments(0, CommandResult::GoOn), CommandOrder::BeforeScopeRule);
  table.Add("@ending_start", TakeArguments(0, CommandResult::Yield), CommandOrder::BeforeScopeRule);
  table.Add("]", TakeScopeClose, CommandOrder::BeforeScopeRule);
  table.Add("@exit", TakeArguments(0, CommandResult::Yield));
  table.Add("@OMOIDE_FLAG_SET", TakeArguments(1, CommandResult::GoOn));
  table.Add("@select", TakeBlock("}", false));
  table.Add("@battle_select", TakeBlock("},", true));
}
