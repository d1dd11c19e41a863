#pragma once
// The script interpreter: one step reads tokens of the running script and runs them until a
// command hands the frame back. Conditional blocks, variables, labels, script loads and the CG
// flag blocks are its own; every other command is a row of its command table.
#include <cstdint>
#include <deque>
#include <string>

#include "adv/AdvState.h"
#include "adv/script/CommandTable.h"
#include "adv/script/ScriptHost.h"
#include "adv/script/ScriptVariables.h"

class CTokenReader;

// Tokens one step runs at most. A script that jumps back without ever waiting would otherwise
// keep the step, and the frame, forever; when the bound is reached the step ends as if the last
// command had waited, the script goes on in the next frame, and one line is logged until a
// command waits again.
constexpr int kMaxTokensPerStep = 100000;

// The title's sub-state that a gallery script's end leaves behind it.
constexpr int32_t kTitleStateAfterGallery = 20;

// The argument messages of the commands.
enum class ArgumentError { BadArgument, SlotOutOfRange, BadNumber };

class CScriptInterpreter {
 public:
  CScriptInterpreter(AdvState& state, CTokenReader& reader, ScriptVariables variables, CScriptHost& host);

  // One interpreter step.
  void Script_Exec();

  // The value of a number or variable token; false (and a log line where one is due) when the
  // token is neither.
  bool EvalValue(int32_t& value, const std::string& token);
  // 0 when the condition holds, 1 when it does not, -1 when it cannot be evaluated; with an
  // empty operator and right side, the left value itself.
  int32_t EvalCondition(const std::string& left, const std::string& op, const std::string& right);
  // Reads tokens up to one equal to token: false at the end of the script.
  bool SeekToken(const std::string& token);

  // Log lines of the running script: its name as the source, the current line.
  void LogScript(int level, const std::string& message);
  void LogArgumentError(ArgumentError error, const std::string& command, const std::string& argument);

  CCommandTable& Commands() { return commands_; }
  CTokenReader& Reader() { return reader_; }
  AdvState& State() { return state_; }
  CScriptHost& Host() { return host_; }
  // One entry per block entered: 1 its if-body runs, 0 its else-body runs.
  const std::deque<uint8_t>& IfStack() const { return ifStack_; }

 private:
  enum class VariableKind { Local, Affection, System };
  struct Variable {
    VariableKind kind = VariableKind::Local;
    int32_t index = 0;
    int32_t* slot = nullptr;  // null when the index lies outside the kind's table
  };

  CommandResult RunToken(std::string token);
  CommandResult EndOfScript();
  CommandResult EnterBlock();
  bool TakeElse(std::string& token);
  CommandResult VariableStatement(const std::string& token);
  // False when the brackets or their digits are wrong; true with a null slot when the index is
  // out of range (both logged as the case asks).
  bool FindVariable(const std::string& token, Variable& variable);
  void Store(const Variable& variable, int32_t value);

  CommandResult Jump();
  CommandResult LoadScript();
  CommandResult QuitToTitle();
  CommandResult CgFlagBlock();
  CommandResult CgQuit();

  AdvState& state_;
  CTokenReader& reader_;
  ScriptVariables variables_;
  CScriptHost& host_;
  CCommandTable commands_;
  std::deque<uint8_t> ifStack_;
  bool stepBoundLogged_ = false;
};
