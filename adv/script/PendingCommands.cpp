/*
 * Builds handlers that read a command's tokens off the script's reader, so that its arguments are
 * not run as commands themselves.
 */
#include "adv/script/PendingCommands.h"

#include "adv/script/ScriptInterpreter.h"
#include "framework/TokenReader.h"

CommandHandler TakeArguments(int count, CommandResult result) {
  return [count, result](CScriptInterpreter& script, const std::string&) {
    for (int i = 0; i < count; ++i) script.Reader().NextToken();
    return result;
  };
}

CommandHandler TakeBlock(const std::string& close, bool closeInside) {
  return [close, closeInside](CScriptInterpreter& script, const std::string&) {
    if (!script.SeekToken("{")) return CommandResult::Yield;
    for (;;) {
      const std::string token = script.Reader().NextToken();
      // The end of the script also ends the search, so a block without its closing token cannot
      // loop forever.
      if (token == "EOF") break;
      if (closeInside ? token.find(close) != std::string::npos : token == close) break;
    }
    return CommandResult::Yield;
  };
}
