#pragma once
// Script commands: one table from a command's text to its handler. Each command family adds its
// rows when the engine is put together; adding a row under a name already taken replaces it.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class CScriptInterpreter;

enum class CommandResult {
  GoOn,       // the step reads the next token
  Yield,      // the step ends; the script goes on in a later frame
  Unmatched,  // the command did not take the token after all: it is an unknown command
};

// Inside a clickable scope every command switches skip mode off, except the few that the
// interpreter tests before that rule.
enum class CommandOrder { BeforeScopeRule, Normal };

// The handler reads its arguments from the script's reader; command is the token that named it.
using CommandHandler = std::function<CommandResult(CScriptInterpreter& script, const std::string& command)>;

struct CommandRow {
  std::string text;
  CommandHandler handler;
  CommandOrder order = CommandOrder::Normal;
};

class CCommandTable {
 public:
  // A command whose token equals text.
  void Add(const std::string& text, CommandHandler handler, CommandOrder order = CommandOrder::Normal);
  // A command whose token holds text anywhere. These are tested after every whole-token row and
  // in the order added: no whole command word holds one of them, so no token can match both.
  void AddContained(const std::string& text, CommandHandler handler);

  const CommandRow* FindWhole(const std::string& token) const;
  const CommandRow* FindContained(const std::string& token) const;

 private:
  std::unordered_map<std::string, CommandRow> whole_;
  std::vector<CommandRow> contained_;
};
