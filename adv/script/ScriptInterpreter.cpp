/*
 * Runs a script by pulling tokens from the reader and handing each to a built-in construct or to a
 * row of the command table, until one yields the frame or the token bound is reached. If-blocks
 * are resolved as they are met: the condition is folded to one value, the body not chosen is read
 * past, and a stack entry tells a later "}else{" which body ran. Reads and writes of variables
 * share one lookup that turns a token into a pointer to its slot. Whatever touches the rest of the
 * engine goes through the host.
 */
#include "adv/script/ScriptInterpreter.h"

#include <string_view>

#include "adv/script/ScriptMessage.h"
#include "adv/script/ScriptTexts.h"
#include "adv/script/SeekToken.h"
#include "framework/Log.h"
#include "framework/TokenReader.h"
#include "framework/app/GameApp.h"
#include "framework/app/SystemSettings.h"

namespace {

constexpr int32_t kMaxLocalIndex = kLocalVariableCount - 1;
constexpr int32_t kMaxAffectionIndex = kAffectionVariableCount - 1;
constexpr int32_t kMaxSystemIndex = kSystemVariableCount - 1;
// Longest text an assignment accepts as its value; a longer one leaves the variable as it is.
constexpr size_t kMaxAssignedBytes = 99;

// Decimal digits only, an empty text being 0. A number past 32 bits wraps around modulo 2^32,
// as a 32-bit parse does, so an overlong index can come out negative and is refused as such.
bool ParseDigits(std::string_view text, int32_t& value) {
  // The sum is unsigned because signed overflow would be undefined. "4294967295" comes out as -1
  // and "4294967297" as 1. On a bad character value is left untouched.
  uint32_t parsed = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10u + static_cast<uint32_t>(c - '0');
  }
  value = static_cast<int32_t>(parsed);
  return true;
}

// Adds in unsigned arithmetic, where overflow is defined: 2147483647 plus 1 gives -2147483648.
int32_t WrappingAdd(int32_t value, int32_t step) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(step));
}

// An empty list yields an empty token. EnterBlock relies on this: a lone value reaches
// EvalCondition with an empty operator and right side.
std::string TakeFront(std::deque<std::string>& list) {
  if (list.empty()) return {};
  std::string token = std::move(list.front());
  list.pop_front();
  return token;
}

bool IsLineEnd(const std::string& token) { return token == "\n" || token == "\r" || token.empty(); }

// The uncovering transitions of "@effect_white_in", "@effect_black_in" and "@effect_wipe3_in".
bool IsUncoveringTransition(int32_t type) { return type == 0 || type == 2 || type == 4; }

}  // namespace

// The handlers capture this, so the table must stay with the interpreter object it was filled in.
CScriptInterpreter::CScriptInterpreter(AdvState& state, CTokenReader& reader, ScriptVariables variables,
                                       CScriptHost& host)
    : state_(state), reader_(reader), variables_(variables), host_(host) {
  commands_.Add("@load", [this](CScriptInterpreter&, const std::string&) { return LoadScript(); });
  commands_.Add("@jump", [this](CScriptInterpreter&, const std::string&) { return Jump(); });
  commands_.Add("@QUIT_TO_OP", [this](CScriptInterpreter&, const std::string&) { return QuitToTitle(); });
  commands_.Add("#if", [this](CScriptInterpreter&, const std::string&) { return CgFlagBlock(); });
  // Met when the block's body was run; a skipped block has its "#endif" consumed by CgFlagBlock.
  commands_.Add("#endif", [](CScriptInterpreter&, const std::string&) { return CommandResult::GoOn; });
  commands_.Add("#cg_quit", [this](CScriptInterpreter&, const std::string&) { return CgQuit(); });
}

void CScriptInterpreter::Script_Exec() {
  // No token is read while such a transition runs, so the script resumes at the same place once it
  // is over.
  if (state_.TransitionActive && IsUncoveringTransition(state_.TransitionType)) return;
  for (int tokens = 0; tokens < kMaxTokensPerStep; ++tokens) {
    if (RunToken(reader_.NextToken()) == CommandResult::Yield) {
      stepBoundLogged_ = false;
      return;
    }
  }
  if (!stepBoundLogged_) {
    LogScript(2, FormatScriptMessage(kTextStepBound, kMaxTokensPerStep));
    stepBoundLogged_ = true;
  }
}

// The order of the tests matters: block and variable syntax first, then rows marked to run before
// the scope rule, then the other whole matches, and last the rows whose text is merely contained
// in the token. A handler that answers Unmatched passes the token on to the next test.
CommandResult CScriptInterpreter::RunToken(std::string token) {
  if (token == "EOF") return EndOfScript();
  // After a skipped else-body token holds "}" and falls through to the tests below. With an empty
  // stack "}else{" is looked up like any other token.
  if (token == "}else{" && !ifStack_.empty() && !TakeElse(token)) return CommandResult::Yield;
  if (token.starts_with("if(")) return EnterBlock();
  if (token.starts_with('$')) return VariableStatement(token);

  const CommandRow* row = commands_.FindWhole(token);
  if (row != nullptr && row->order == CommandOrder::BeforeScopeRule) {
    const CommandResult result = row->handler(*this, token);
    if (result != CommandResult::Unmatched) return result;
    // Forgets the row that declined, so that the second check below does not call it again.
    row = nullptr;
  }
  // Inside a clickable scope, a token that gets this far ends skip mode; rows that ran before the
  // scope rule leave it on.
  if (state_.ClickableScopeActive) state_.SkipMode = false;
  if (row != nullptr) {
    const CommandResult result = row->handler(*this, token);
    if (result != CommandResult::Unmatched) return result;
  }
  if (const CommandRow* contained = commands_.FindContained(token)) {
    const CommandResult result = contained->handler(*this, token);
    if (result != CommandResult::Unmatched) return result;
  }
  if (IsLineEnd(token)) return CommandResult::GoOn;
  Log(2, FormatScriptMessage(kTextUnknownCommand, token.c_str()));
  return CommandResult::GoOn;
}

// Outside the galleries the end of the script just yields, and the script stands still there.
CommandResult CScriptInterpreter::EndOfScript() {
  const FrameMode gallery = state_.ScriptReturnMode;
  if (gallery != FrameMode::MemoriesGallery && gallery != FrameMode::CgGallery) return CommandResult::Yield;
  LogAt(1, kTextEofReturn, reader_.GetFileName(), reader_.GetPos());
  if (gallery == FrameMode::MemoriesGallery) {
    host_.OMOIDEMODE_Init();
  } else {
    host_.CGMODE_Enter();
  }
  host_.SetFrameMode(gallery);
  // Reset so that a further "EOF" does not enter the gallery a second time.
  state_.ScriptReturnMode = FrameMode::Title;
  host_.SetTitleState(kTitleStateAfterGallery);
  return CommandResult::Yield;
}

// Blocks do not nest: a failed condition skips to the first "}" or "}else{" of any block, and
// the closing "}" of a block that ran is left to be reported as an unknown command.
CommandResult CScriptInterpreter::EnterBlock() {
  // Kept from the start of the block, so that a message about a missing end points to where the
  // block began and not to where reading stopped.
  const std::string file = reader_.GetFileName();
  const int start = reader_.GetPos();
  LogAt(1, kTextIfBranch, file, start);

  // Parentheses are counted but do not group: the condition is read from the left in triples.
  std::deque<std::string> condition;
  // The depth serves only the message about surplus closers; the token "){" ends the condition
  // whatever the depth is.
  int depth = 0;
  for (;;) {
    std::string token = reader_.NextToken();
    if (token == ")") {
      if (--depth < 0) LogAt(2, kTextTooManyClosers, file, reader_.GetPos());
    } else if (token == "EOF") {
      LogAt(2, kTextNoConditionEnd, file, start);
      return CommandResult::Yield;
    } else if (token == "(") {
      ++depth;
    } else if (token == "){") {
      break;
    } else {
      condition.push_back(std::move(token));
    }
  }

  // Each pass replaces the first three tokens with their result, "0" for true and "1" for false,
  // which becomes the left side of the next triple. For "2 > 1 == 0" the first pass leaves "0 ==
  // 0", the second leaves "0", and the if-body runs.
  for (;;) {
    const std::string left = TakeFront(condition);
    const std::string op = TakeFront(condition);
    const std::string right = TakeFront(condition);
    const int32_t result = EvalCondition(left, op, right);
    // A condition that cannot be evaluated lets the if-body run, with nothing on the stack.
    if (result == -1) return CommandResult::Yield;
    if (result == 0) condition.emplace_front("0");
    if (result == 1) condition.emplace_front("1");
    // Reached with an empty list when a lone value is neither 0 nor 1: a 5, for example, is
    // consumed and nothing is put back. The if-body then runs, with nothing on the stack.
    if (condition.empty()) {
      LogAt(2, kTextEvalFailed, file, start);
      return CommandResult::Yield;
    }
    if (condition.size() == 1) break;
  }

  if (condition.front() == "0") {
    // Makes the "}else{" that follows the if-body skip the else-body.
    ifStack_.push_back(1);
    LogAt(1, kTextResultTrue, file, reader_.GetPos());
    return CommandResult::Yield;
  }
  LogAt(1, kTextResultFalse, file, reader_.GetPos());
  for (;;) {
    const std::string token = reader_.NextToken();
    if (token == "}else{") {
      ifStack_.push_back(0);
      return CommandResult::Yield;
    }
    // There is no else-body to enter, so nothing goes on the stack and the script continues after
    // the block.
    if (token == "}") return CommandResult::Yield;
    if (token == "EOF") {
      LogAt(2, kTextNoBlockEnd, file, start);
      return CommandResult::Yield;
    }
  }
}

// "}else{" after an if-body that ran skips the else-body. token becomes the "}" that ended the
// skip; false when the script ended first.
bool CScriptInterpreter::TakeElse(std::string& token) {
  const bool ifBodyRan = ifStack_.back() != 0;
  ifStack_.pop_back();
  if (!ifBodyRan) return true;
  for (;;) {
    token = reader_.NextToken();
    if (token == "}") return true;
    if (token == "EOF") {
      LogAt(2, kTextNoBlockEnd, reader_.GetFileName(), reader_.GetPos());
      return false;
    }
  }
}

// A "$" anywhere in the token makes it a variable; anything else must be plain digits, so a minus
// sign is refused.
bool CScriptInterpreter::EvalValue(int32_t& value, const std::string& token) {
  if (token.find('$') == std::string::npos) {
    if (ParseDigits(token, value)) return true;
    LogScript(2, kTextNotANumber);
    value = 0;
    return false;
  }
  Variable variable;
  // FindVariable returns true for an index out of range, so the null slot has to be tested as
  // well. The failure turns the whole condition into -1.
  if (!FindVariable(token, variable) || variable.slot == nullptr) return false;
  value = *variable.slot;
  return true;
}

int32_t CScriptInterpreter::EvalCondition(const std::string& left, const std::string& op, const std::string& right) {
  if (op == "==" || op == "<" || op == ">") {
    int32_t a = 0;
    int32_t b = 0;
    if (!EvalValue(a, left) || !EvalValue(b, right)) return -1;
    const bool holds = op == "==" ? a == b : op == "<" ? a < b : a > b;
    return holds ? 0 : 1;
  }
  if (op.empty() && right.empty()) {
    int32_t value = 0;
    if (!EvalValue(value, left)) return -1;
    return value;
  }
  return -1;
}

// A "$" name with neither the "$FAV" nor the "$SYS" prefix counts as a local variable.
bool CScriptInterpreter::FindVariable(const std::string& token, Variable& variable) {
  variable.kind = token.starts_with("$FAV")   ? VariableKind::Affection
                  : token.starts_with("$SYS") ? VariableKind::System
                                              : VariableKind::Local;
  const size_t open = token.find('[', 1);
  // The closing bracket is sought after the opening one. In "$SYS[12]" they stand at 4 and 7, so
  // the two characters from position 5 are the index.
  const size_t close = token.find(']', open == std::string::npos ? 1 : open + 1);
  if (open == std::string::npos) LogScript(2, kTextNoOpenBracket);
  if (close == std::string::npos) LogScript(2, kTextNoCloseBracket);
  if (open == std::string::npos || close == std::string::npos) return false;
  // Empty brackets give index 0, because an empty text parses as 0.
  if (!ParseDigits(std::string_view(token).substr(open + 1, close - open - 1), variable.index)) return false;

  // The slot stays null unless a range test below passes. Returning true all the same lets the
  // caller read the rest of the statement.
  variable.slot = nullptr;
  const int32_t index = variable.index;
  if (index < 0) {
    LogScript(2, kTextNegativeIndex);
    return true;
  }
  switch (variable.kind) {
    case VariableKind::Local:
      if (index > kMaxLocalIndex) {
        LogScript(2, FormatScriptMessage(kTextLocalIndexTooBig, kMaxLocalIndex));
      } else {
        variable.slot = &variables_.locals[static_cast<size_t>(index)];
      }
      break;
    case VariableKind::Affection:
      if (index > kMaxAffectionIndex) {
        LogScript(2, FormatScriptMessage(kTextFavIndexTooBig, kMaxAffectionIndex));
      } else {
        variable.slot = &variables_.affection[static_cast<size_t>(index)];
      }
      break;
    case VariableKind::System:
      if (index > kMaxSystemIndex) {
        LogScript(2, FormatScriptMessage(kTextSysIndexTooBig, kMaxSystemIndex));
      } else {
        // System variables live in the global settings and not in variables_, which is why Store
        // saves them to disk.
        variable.slot = &g_Settings.sys[static_cast<size_t>(index)];
      }
      break;
  }
  return true;
}

// A statement whose index is out of range is read whole and changes nothing.
CommandResult CScriptInterpreter::VariableStatement(const std::string& token) {
  Variable variable;
  if (!FindVariable(token, variable)) return CommandResult::Yield;
  // The operator is part of the variable's own token, as in "$FAV[3]++". Both step forms go on
  // within the same frame, while an assignment ends the step.
  if (token.find("++", 1) != std::string::npos) {
    if (variable.slot != nullptr) Store(variable, WrappingAdd(*variable.slot, 1));
    return CommandResult::GoOn;
  }
  if (token.find("--", 1) != std::string::npos) {
    if (variable.slot != nullptr) Store(variable, WrappingAdd(*variable.slot, -1));
    return CommandResult::GoOn;
  }
  // An assignment takes three tokens, such as "$FAV[3]", "=" and "5". The right side must be
  // digits; another variable there is refused and nothing changes.
  if (reader_.NextToken() != "=") return CommandResult::Yield;
  const std::string text = reader_.NextToken();
  int32_t value = 0;
  if (text.size() > kMaxAssignedBytes || !ParseDigits(text, value)) return CommandResult::Yield;
  if (variable.slot != nullptr) Store(variable, value);
  return CommandResult::Yield;
}

// The slot must not be null, which the callers check first. The old value is read before the write
// because the log line shows both.
void CScriptInterpreter::Store(const Variable& variable, int32_t value) {
  const int32_t before = *variable.slot;
  *variable.slot = value;
  switch (variable.kind) {
    case VariableKind::Local:
      LogScript(0, FormatScriptMessage(kTextLocalChanged, variable.index, before, value));
      break;
    case VariableKind::Affection:
      LogScript(1, FormatScriptMessage(kTextFavChanged, variable.index, before, value));
      break;
    case VariableKind::System:
      // A change to a system variable is saved at once, so it does not depend on a later save of
      // the game.
      SaveSystemData(g_App.windowed);
      LogScript(1, FormatScriptMessage(kTextSysChanged, variable.index, before, value));
      break;
  }
}

// The leading "::" picks the free function; without it the member would be looked up instead.
bool CScriptInterpreter::SeekToken(const std::string& token) { return ::SeekToken(reader_, token); }

void CScriptInterpreter::LogScript(int level, const std::string& message) {
  LogAt(level, message, reader_.GetFileName(), reader_.m_CurrentLine);
}

void CScriptInterpreter::LogArgumentError(ArgumentError error, const std::string& command,
                                          const std::string& argument) {
  const char* format = error == ArgumentError::BadArgument      ? kTextArgumentBad
                       : error == ArgumentError::SlotOutOfRange ? kTextArgumentSlotRange
                                                                : kTextArgumentNumberBad;
  const std::string file = reader_.GetFileName();
  // Whichever format was chosen receives the file, line, command and argument in this order, so a
  // new message must accept the same four.
  LogScript(2, FormatScriptMessage(format, file.c_str(), reader_.m_CurrentLine, command.c_str(), argument.c_str()));
}

// The reader is told whether a clickable scope is active, and its answer 1 means the jump leaves
// that scope, so the flag is cleared here. With a missing label the script goes on after the label
// token.
CommandResult CScriptInterpreter::Jump() {
  const std::string label = reader_.NextToken();
  switch (reader_.FindLabel(label, state_.ClickableScopeActive)) {
    case -1: {
      const std::string file = reader_.GetFileName();
      LogScript(2, FormatScriptMessage(kTextLabelMissing, label.c_str(), file.c_str()));
      break;
    }
    case 1:
      state_.ClickableScopeActive = false;
      LogScript(1, FormatScriptMessage(kTextJumpLeavesScope, label.c_str()));
      LogScript(0, FormatScriptMessage(kTextJump, label.c_str()));
      break;
    default:
      LogScript(0, FormatScriptMessage(kTextJump, label.c_str()));
      break;
  }
  return CommandResult::GoOn;
}

CommandResult CScriptInterpreter::LoadScript() {
  // Must come before Load, while the reader still gives the name and line of the script being
  // left.
  host_.MarkReadText(reader_.GetFileName(), reader_.m_CurrentLine);
  std::string name = reader_.NextToken();
  // The extension is added only when ".scp" occurs nowhere in the name: "abc" is loaded as
  // "SCP\abc.scp".
  if (name.find(".scp") == std::string::npos) name += ".scp";
  if (reader_.Load("SCP\\" + name)) {
    state_.ScriptState = 0;
    LogScript(1, FormatScriptMessage(kTextLoadScript, name.c_str()));
  } else {
    LogScript(2, FormatScriptMessage(kTextLoadFailed, name.c_str()));
  }
  // The scope ends whether or not the load succeeded, whereas ScriptState is reset only on
  // success.
  state_.ClickableScopeActive = false;
  return CommandResult::Yield;
}

CommandResult CScriptInterpreter::QuitToTitle() {
  // The read position is recorded while the reader still stands in this script, before the host
  // switches to the title.
  host_.MarkReadText(reader_.GetFileName(), reader_.m_CurrentLine);
  host_.ReturnToTitle();
  return CommandResult::Yield;
}

// Blocks do not nest: a picture not yet seen skips to the first "#endif".
CommandResult CScriptInterpreter::CgFlagBlock() {
  const std::string name = reader_.NextToken();
  const int index = host_.FindCG(name);
  // A name the registry does not know is logged and the body runs, as it does for a picture
  // already seen.
  if (index < 0) {
    LogAt(2, FormatScriptMessage(kTextNoFlagName, name.c_str()), reader_.GetFileName(), reader_.GetPos());
    return CommandResult::GoOn;
  }
  if (host_.IsCGSeen(index)) return CommandResult::GoOn;
  for (;;) {
    const std::string token = reader_.NextToken();
    if (token == "#endif") return CommandResult::GoOn;
    if (token == "EOF") {
      LogAt(2, kTextNoEndif, reader_.GetFileName(), reader_.GetPos());
      return CommandResult::Yield;
    }
  }
}

// The title still stands at its fade into the story, which leaving the gallery would start
// again: like a gallery script's end, this leaves the title at its music step.
CommandResult CScriptInterpreter::CgQuit() {
  host_.CGMODE_Enter();
  host_.SetFrameMode(FrameMode::CgGallery);
  // With the return mode back at the title, a later end of script does not open the gallery again.
  state_.ScriptReturnMode = FrameMode::Title;
  host_.SetTitleState(kTitleStateAfterGallery);
  return CommandResult::Yield;
}
