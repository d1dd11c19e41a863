/*
 * Sends the script reader to a chosen target, either a label or another script file, and logs the
 * result. Whatever the outcome, the script state ends at the interpreter, so a failed target does
 * not hold play in the choice.
 */
#include "adv/play/ChoiceTarget.h"

#include "adv/ScriptStates.h"
#include "adv/script/ScriptMessage.h"
#include "adv/script/ScriptTexts.h"
#include "framework/Log.h"
#include "framework/TokenReader.h"

namespace {

void LogReader(const CTokenReader& reader, int level, const std::string& message) {
  LogAt(level, message, reader.GetFileName(), reader.m_CurrentLine);
}

}  // namespace

void TakeChoiceTarget(const std::string& target, CTokenReader& reader, AdvState& state) {
  if (target.starts_with('*')) {
    switch (reader.FindLabel(target, state.ClickableScopeActive)) {
      // A missing label is only logged: the clickable scope keeps its value.
      case -1: {
        const std::string file = reader.GetFileName();
        LogReader(reader, 2, FormatScriptMessage(kTextLabelMissing, target.c_str(), file.c_str()));
        break;
      }
      // The label was found, but the jump leaves the clickable scope, so the scope is closed as
      // well.
      case 1:
        state.ClickableScopeActive = false;
        LogReader(reader, 1, FormatScriptMessage(kTextJumpLeavesScope, target.c_str()));
        LogReader(reader, 0, FormatScriptMessage(kTextJump, target.c_str()));
        break;
      default:
        LogReader(reader, 0, FormatScriptMessage(kTextJump, target.c_str()));
        break;
    }
  } else {
    if (reader.Load("SCP\\" + target + ".scp")) {
      LogReader(reader, 1, FormatScriptMessage(kTextLoadScript, target.c_str()));
    } else {
      LogReader(reader, 2, FormatScriptMessage(kTextLoadFailed, target.c_str()));
    }
    // The scope is closed whether or not the load succeeded.
    state.ClickableScopeActive = false;
  }
  state.ScriptState = ScriptStates::Interpreter;
}
