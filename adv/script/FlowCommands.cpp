/*
 * Turns script tokens into choices, flags and requests to the host. The two choice commands read a
 * braced block token by token, fill the shared entries, render the captions, enter their menu and
 * only then set the waiting state; a block that is unclosed or gives no entry enters no menu.
 * Handlers that start something or wait end the step with Yield, while the flag and rollback
 * commands let the script go on at once.
 */
#include "adv/script/FlowCommands.h"

#include <cstdlib>
#include <limits>
#include <vector>

#include "adv/play/ChoiceEntries.h"
#include "adv/play/ChoiceMenu.h"
#include "adv/play/ClickableAreas.h"
#include "adv/play/TimedChoice.h"
#include "adv/scene/SceneRecord.h"
#include "adv/scene/UnlockData.h"
#include "adv/script/ScriptInterpreter.h"
#include "adv/script/ScriptMessage.h"
#include "framework/Log.h"
#include "framework/SjisString.h"
#include "framework/TokenReader.h"
#include "framework/app/SystemSettings.h"

namespace {

// 思い出フラグ[%d]を設定しました。
constexpr const char kTextMemorySet[] =
    "\x8Ev\x82\xA2\x8Fo\x83t\x83\x89\x83O[%d]\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B";
// @OMOIDE_FLAG_SET に指定できる数値(1-20)ではありません。 -> %d
constexpr const char kTextMemoryOutside[] =
    "@OMOIDE_FLAG_SET \x82\xC9\x8Ew\x92\xE8\x82\xC5\x82\xAB\x82\xE9\x90\x94\x92l(1-20)\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B -> %d";
constexpr const char kTextMemoryNotWritten[] = "@OMOIDE_FLAG_SET : data.dat could not be written: the flag is lost at exit";
constexpr const char kTextQuizMode[] = "Starting QUIZ MODE";
constexpr const char kTextSelectNoOpen[] = "not found { in @select";
constexpr const char kTextSelectNoClose[] = "not found } in @select";
constexpr const char kTextTimedNoOpen[] = "not found { in @battle_select";
constexpr const char kTextTimedNoClose[] = "not found } in @battle_select";
constexpr const char kTextTooManyEntries[] = "%s : a choice holds %d entries: the entry '%s' is left out";
constexpr const char kTextNoEntries[] = "%s : the block gives no entry: no choice is offered";
// The entry number shown counts from 0, unlike the memory flags, which count from 1.
constexpr const char kTextCaptionTooLong[] = "%s : the caption of entry %d has %d characters or more and is not shown: %s";
constexpr const char kTextTimeRunsOut[] = "@battle_select : a time of %d s runs out at once: the timeout target is taken";

// Memories flags 1 to 20; the flags behind them in data.dat are never set.
constexpr int32_t kFirstMemoryFlag = 1;
constexpr int32_t kLastMemoryFlag = 20;
constexpr int32_t kMsPerSecond = 1000;

// The leading decimal number of a text, as C's atoi reads it, held to 32 bits.
int32_t DecimalValue(const std::string& text) {
  // Text without a leading number gives 0, and "12abc" gives 12. The wide type lets the two limits
  // below catch values outside 32 bits.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Seconds to milliseconds, held to 32 bits.
int32_t Milliseconds(int32_t seconds) {
  // The product is formed in 64 bits, so it cannot overflow before the test: 2147483 s still fits
  // as 2147483000 ms, while 2147484 s is held at 2147483647.
  const long long ms = static_cast<long long>(seconds) * kMsPerSecond;
  if (ms > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (ms < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(ms);
}

bool IsLineEnd(const std::string& token) { return token == "\n" || token == "\r" || token.empty(); }

// Entry i of a block, unless the choice is full.
bool TakeEntry(CScriptInterpreter& script, const std::string& command, int& count, const std::string& token) {
  // On success count already includes the new entry, so callers write to index count - 1. A full
  // choice leaves count alone and the caller skips the token, which keeps captions, targets and
  // count in step.
  if (count < kChoiceEntryCount) {
    ++count;
    return true;
  }
  script.LogScript(2, FormatScriptMessage(kTextTooManyEntries, command.c_str(), kChoiceEntryCount, token.c_str()));
  return false;
}

// The glyph texts of the first count entries from their captions, then all four rendered.
void RenderCaptions(CScriptInterpreter& script, const std::string& command, ChoiceEntries& entries,
                    const std::vector<std::string>& captions) {
  // There is one caption for each entry taken, so i is also the index of its target and stays
  // below kChoiceEntryCount.
  for (size_t i = 0; i < captions.size(); ++i) {
    // A negative answer is only logged: the entry still counts and can keep its target.
    if (entries.captions[i].SetText(captions[i]) < 0)
      script.LogScript(2, FormatScriptMessage(kTextCaptionTooLong, command.c_str(), static_cast<int>(i),
                                              kGlyphTextCells, captions[i].c_str()));
  }
  for (CGlyphText& caption : entries.captions) {
    caption.SetGlyphColor(0xFFF);
    caption.Render();
  }
}

// A choice waits: auto and skip mode stop unless the settings keep them, and the page counts as read.
void StartWaiting(CScriptInterpreter& script) {
  // The settings only decide whether a mode is cleared; neither mode is ever switched on here.
  AdvState& state = script.State();
  if (!g_Settings.choiceKeepsAuto) state.AutoMode = false;
  if (!g_Settings.choiceKeepsSkip) state.SkipMode = false;
  CTokenReader& reader = script.Reader();
  // The block has been read by now, so the line passed on is the one the reader has reached behind
  // it.
  script.Host().MarkReadText(reader.GetFileName(), reader.m_CurrentLine);
}

CommandResult Select(CScriptInterpreter& script, const std::string& command, const FlowCommandParts& parts) {
  if (!script.SeekToken("{")) {
    Log(2, kTextSelectNoOpen);
    return CommandResult::Yield;
  }
  ChoiceEntries& entries = parts.entries;
  std::vector<std::string> captions;
  int count = 0;
  for (;;) {
    const std::string token = script.Reader().NextToken();
    // Besides the closing brace this is the loop's only way out, so an unclosed block ends here
    // and offers nothing, even if entries were already taken.
    if (token == "EOF") {
      Log(2, kTextSelectNoClose);
      return CommandResult::Yield;
    }
    if (token == "}") break;
    // Only the first comma cuts: "Yes,label_a" gives caption "Yes" and target "label_a", and a
    // further comma would stay in the target. Tokens without a comma are passed over silently.
    const size_t comma = token.find(',');
    if (IsLineEnd(token) || comma == std::string::npos) continue;
    if (!TakeEntry(script, command, count, token)) continue;
    captions.push_back(token.substr(0, comma));
    entries.targets[static_cast<size_t>(count - 1)] = token.substr(comma + 1);
  }
  if (count == 0) {
    script.LogScript(2, FormatScriptMessage(kTextNoEntries, command.c_str()));
    return CommandResult::Yield;
  }
  RenderCaptions(script, command, entries, captions);
  // The entries must be complete before this call, as only their number is handed over.
  parts.menu.Enter(count);
  StartWaiting(script);
  return CommandResult::Yield;
}

CommandResult TimedSelect(CScriptInterpreter& script, const std::string& command, const FlowCommandParts& parts) {
  if (!script.SeekToken("{")) {
    Log(2, kTextTimedNoOpen);
    return CommandResult::Yield;
  }
  ChoiceEntries& entries = parts.entries;
  std::vector<std::string> captions;
  std::vector<std::string> pieces;
  int count = 0;
  std::string closing;
  for (;;) {
    const std::string token = script.Reader().NextToken();
    if (token == "EOF") {
      Log(2, kTextTimedNoClose);
      return CommandResult::Yield;
    }
    // Tested before the split, because a closing token such as "},30,late" has commas of its own
    // and could pass for an entry. A lone "}" does not end this block; it is logged as a bad
    // argument.
    if (token.find("},") != std::string::npos) {
      closing = token;
      break;
    }
    if (IsLineEnd(token)) continue;
    CSjisString::Split(token, pieces);
    // An entry needs caption, target and number; a shorter one is logged and skipped without using
    // up a place, and pieces after the third are ignored.
    if (pieces.size() < 3) {
      script.LogArgumentError(ArgumentError::BadArgument, command, token);
      continue;
    }
    if (!TakeEntry(script, command, count, token)) continue;
    const size_t i = static_cast<size_t>(count - 1);
    captions.push_back(pieces[0]);
    entries.targets[i] = pieces[1];
    entries.values[i] = DecimalValue(pieces[2]);
  }
  // "}," seconds "," timeout target.
  CSjisString::Split(closing.substr(2), pieces);
  // From "},30,late" the split gets "30,late": pieces[0] is the time in seconds and pieces[1] the
  // timeout target. Without both, the choice is dropped even when its entries were good.
  if (pieces.size() < 2) {
    script.LogArgumentError(ArgumentError::BadArgument, command, closing);
    return CommandResult::Yield;
  }
  if (count == 0) {
    script.LogScript(2, FormatScriptMessage(kTextNoEntries, command.c_str()));
    return CommandResult::Yield;
  }
  const int32_t seconds = DecimalValue(pieces[0]);
  // A time of zero or less is reported but still entered, so the timed choice itself has to deal
  // with it.
  if (seconds <= 0) script.LogScript(2, FormatScriptMessage(kTextTimeRunsOut, seconds));
  // The timeout target lies in the same array as the entries' targets, under its own index, and is
  // not included in count.
  entries.targets[kTimeoutEntry] = pieces[1];
  RenderCaptions(script, command, entries, captions);
  parts.timedChoice.Enter(count, Milliseconds(seconds));
  StartWaiting(script);
  return CommandResult::Yield;
}

CommandResult SetMemoryFlag(CScriptInterpreter& script, UnlockData& unlock) {
  const int32_t n = DecimalValue(script.Reader().NextToken());
  // An argument without a number reads as 0 and is turned away here, which also keeps the index
  // below in range: flag 1 goes to element 0, flag 20 to element 19.
  if (n < kFirstMemoryFlag || n > kLastMemoryFlag) {
    script.LogScript(2, FormatScriptMessage(kTextMemoryOutside, n));
    return CommandResult::GoOn;
  }
  script.LogScript(1, FormatScriptMessage(kTextMemorySet, n));
  unlock.memoryUnlocked[static_cast<size_t>(n - kFirstMemoryFlag)] = 1;
  // The flag is set in memory first, so a failed write leaves it set for the running program.
  if (!SaveUnlockFile(unlock)) script.LogScript(2, kTextMemoryNotWritten);
  return CommandResult::GoOn;
}

CommandResult SetRollback(CScriptInterpreter& script, SceneRecord& record, bool on) {
  // State and record are changed together so that the two cannot disagree about rollback.
  script.State().RollbackEnabled = on;
  record.rollback = on ? 1 : 0;
  return CommandResult::GoOn;
}

CommandResult CallActionGame(CScriptInterpreter& script, const std::string&) {
  script.Host().StartActionGame(script.Reader().NextToken());
  return CommandResult::Yield;
}

CommandResult StartEnding(CScriptInterpreter& script, const std::string&) {
  script.State().Ending = true;
  return CommandResult::Yield;
}

// The command "@exit" ends only the current step: it logs a line and changes no state.
CommandResult QuizMarker(CScriptInterpreter&, const std::string&) {
  Log(1, kTextQuizMode);
  return CommandResult::Yield;
}

}  // namespace

// The lambdas copy parts, but its entries, record and unlock members are references, so those
// objects must outlive the table.
void AddFlowCommands(CCommandTable& table, const FlowCommandParts& parts) {
  table.Add("@CALL_ZORBIT", CallActionGame, CommandOrder::BeforeScopeRule);
  table.Add(
      "@rollback_off", [parts](CScriptInterpreter& s, const std::string&) { return SetRollback(s, parts.record, false); },
      CommandOrder::BeforeScopeRule);
  table.Add(
      "@rollback_on", [parts](CScriptInterpreter& s, const std::string&) { return SetRollback(s, parts.record, true); },
      CommandOrder::BeforeScopeRule);
  table.Add("@ending_start", StartEnding, CommandOrder::BeforeScopeRule);
  // Only inside a clickable scope: elsewhere "]" is an unknown command.
  table.Add(
      "]",
      [parts](CScriptInterpreter& s, const std::string&) {
        // Answered before any token is read or area touched, so the interpreter can treat "]" as
        // unknown with nothing to undo.
        if (!s.State().ClickableScopeActive) return CommandResult::Unmatched;
        parts.areas.CloseArea();
        return CommandResult::Yield;
      },
      CommandOrder::BeforeScopeRule);
  // From here on the rows have Normal order, so inside a clickable scope these commands switch
  // skip mode off.
  table.Add("@exit", QuizMarker);
  table.Add("@OMOIDE_FLAG_SET",
            [parts](CScriptInterpreter& s, const std::string&) { return SetMemoryFlag(s, parts.unlock); });
  table.Add("@select", [parts](CScriptInterpreter& s, const std::string& c) { return Select(s, c, parts); });
  table.Add("@battle_select",
            [parts](CScriptInterpreter& s, const std::string& c) { return TimedSelect(s, c, parts); });
}
