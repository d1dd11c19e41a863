/*
 * Carries out the script commands that fill the text box, define speakers, show or hide the
 * message window and arm waits. Handlers read their arguments from the script's reader, except
 * that Page finds its speaker number and voices inside the command token. What takes longer than
 * one call is only started here: typing, tile transitions, fades and the key wait are handed on by
 * writing ScriptState. DefineSpeakers fills the table in which Page looks up name, color and name
 * plate, so it has to run before the pages that rely on its entries.
 */
#include "adv/script/TextCommands.h"

#include <cstdint>
#include <string>

#include "adv/ScriptStates.h"
#include "adv/play/PlayTables.h"
#include "adv/play/VoiceQueue.h"
#include "adv/scene/SpeakerTable.h"
#include "adv/script/ScriptInterpreter.h"
#include "adv/script/ScriptMessage.h"
#include "framework/Log.h"
#include "framework/SjisString.h"
#include "framework/TextBox.h"
#include "framework/TokenReader.h"
#include "framework/app/Input.h"
#include "framework/app/SystemSettings.h"

namespace {

// @text: errror %s(%d行): キャラ名番号が(0-127)の範囲にありません
constexpr char kTextPageSpeakerRange[] =
    "@text: errror %s(%d\x8Ds): \x83L\x83\x83\x83\x89\x96\xBC\x94\xD4\x8D\x86\x82\xAA(0-127)\x82\xCC\x94\xCD\x88\xCD"
    "\x82\xC9\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// @def_text: errror %s(%d行): キャラ名番号が(0-127)の範囲にありません
constexpr char kTextDefSpeakerRange[] =
    "@def_text: errror %s(%d\x8Ds): \x83L\x83\x83\x83\x89\x96\xBC\x94\xD4\x8D\x86\x82\xAA(0-127)\x82\xCC\x94\xCD\x88\xCD"
    "\x82\xC9\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// テキストが3行以上設定されています。
constexpr char kTextTooManyLines[] =
    "\x83" "e\x83L\x83X\x83g\x82\xAA" "3\x8Ds\x88\xC8\x8F\xE3\x90\xDD\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B";
constexpr char kTextPageNoOpen[] = "not found { in @text";
constexpr char kTextPageNoClose[] = "nor found } in @text";
constexpr char kTextSpeakersNoOpen[] = "not found { in @def_text";
constexpr char kTextSpeakersNoClose[] = "not found } in @def_text";
constexpr char kTextFontLoaded[] = "@font_load. : %s";
constexpr char kTextFontFailed[] = "@font_load. failed. : %s";
constexpr char kTextSpeakerNameCut[] = "@def_text: the name of speaker %d is cut to 17 bytes: %s";
constexpr char kTextSpeedOutside[] = "text speed %d is outside 0..7: %d ms a character used";

constexpr uint16_t kDefaultSpeakerColor = 0xFFFF;
// Counted in bytes, so it holds at most 31 two-byte characters.
constexpr size_t kCommentTextBytes = 62;

// A decimal speaker number inside the table, or -1.
int SpeakerNumber(const std::string& text) {
  // Three digits at most keep n below 1000, so the sum cannot overflow. Leading zeros count as
  // digits: "007" gives 7, but "0007" is refused.
  if (text.empty() || text.size() > 3) return -1;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n < kSpeakerCount ? n : -1;
}

// Hexadecimal digits after an optional "0x", up to the first other character; only the low 16
// bits are kept, so any length reads without overflow.
uint16_t HexColor(const std::string& text) {
  size_t at = text.starts_with("0x") || text.starts_with("0X") ? 2 : 0;
  uint32_t value = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) break;
    // Masking after each digit drops the high ones: "0x12345" gives 0x2345. Text without a leading
    // hexadecimal digit gives 0.
    value = ((value << 4) | static_cast<uint32_t>(digit)) & 0xFFFF;
  }
  return static_cast<uint16_t>(value);
}

// The comparison is exact, so "Show" is neither word, and the window handlers then leave the
// window as it is.
bool IsShowToken(const std::string& t) { return t == "show"; }
bool IsHideToken(const std::string& t) { return t == "hide"; }

// Shows one page: takes speaker and voices from the command token, reads the text lines between
// the braces into the box and the backlog, then starts the typing. If a brace is missing it
// returns early, with the name already set but without counting the page or entering Typing.
CommandResult Page(CScriptInterpreter& script, const std::string& command) {
  CScriptHost& host = script.Host();
  AdvState& state = script.State();
  CTokenReader& reader = script.Reader();
  CTEXTBOX& box = host.TextBox();
  // The scene record and the backlog snapshot come first, before this page clears the voices and
  // changes the box.
  host.UpdateSceneRecord();
  host.Backlog_Snapshot();
  ClearVoices(state.Voices);
  box.Advance(-1);

  // The token is split at its first two commas only: "@text,5,a,b" gives the number "5" and the
  // voices "a,b". Without a second comma the rest of the token is the number and no voices are
  // stored.
  const size_t first = command.find(',');
  const size_t second = command.find(',', first + 1);
  const std::string number = command.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (second != std::string::npos) StoreVoices(state.Voices, command.substr(second + 1));
  int speaker = SpeakerNumber(number);
  if (speaker < 0) {
    const std::string file = reader.GetFileName();
    Log(2, FormatScriptMessage(kTextPageSpeakerRange, file.c_str(), reader.m_CurrentLine));
    // A bad number does not lose the page; it is shown under speaker 0.
    speaker = 0;
  }
  const SpeakerRecord& record = host.Speakers()[static_cast<size_t>(speaker)];
  const std::string name = GetFixedText(record.name);
  box.Advance(-1);
  box.SetColor(record.color);
  box.SetName(name);
  box.SetNameVisible(record.namePlate != 0);
  // In the backlog the name goes in as line -1, ahead of the text lines, which count from 0.
  host.Backlog_Push(-1, name);

  if (!script.SeekToken("{")) {
    Log(2, kTextPageNoOpen);
    return CommandResult::Yield;
  }
  // The token right behind "{" is dropped unseen, so the page's text has to begin after it.
  reader.NextToken();
  for (int line = 0;;) {
    const std::string token = reader.NextToken();
    // Empty tokens and line breaks are passed over without raising line, so blank lines in the
    // script take no row of the box.
    if (token == "\n" || token.empty()) continue;
    if (token == "EOF") {
      Log(2, kTextPageNoClose);
      return CommandResult::Yield;
    }
    // "},nowait" has to arrive as a single token; it closes the page like "}" but sets NoWaitPage.
    if (token == "}" || token == "},nowait") {
      state.NoWaitPage = token == "}" ? 0 : 1;
      break;
    }
    // Each surplus line is reported and kept out of both box and backlog, while reading goes on to
    // the closing brace so that the reader ends up behind the block.
    if (line >= kTextBoxLines) {
      LogAt(2, kTextTooManyLines, reader.GetFileName(), reader.m_CurrentLine);
    } else {
      box.SetLine(line, token);
      host.Backlog_Push(line, token);
    }
    ++line;
  }
  ++state.BacklogCount;
  state.ScriptState = ScriptStates::Typing;
  state.CharCountdown = TypingDelay(g_Settings.textSpeed);
  // SpeedStep gives back another value when the setting is outside its steps; the page is still
  // typed, with the delay computed above, and the message names both.
  if (SpeedStep(g_Settings.textSpeed) != g_Settings.textSpeed)
    script.LogScript(2, FormatScriptMessage(kTextSpeedOutside, g_Settings.textSpeed, state.CharCountdown));
  // The line passed is the one the reader stands at after the whole block has been read, not the
  // one it had when the command began.
  host.MarkReadText(reader.GetFileName(), reader.m_CurrentLine);
  return CommandResult::Yield;
}

// Reads entries of four tokens: number, name, color and flag. The table is reset first, so a
// speaker not listed in this block loses an earlier definition.
CommandResult DefineSpeakers(CScriptInterpreter& script, const std::string&) {
  CScriptHost& host = script.Host();
  CTokenReader& reader = script.Reader();
  SpeakerTable& table = host.Speakers();
  for (SpeakerRecord& r : table) r = SpeakerRecord{.name = {}, .color = kDefaultSpeakerColor, .namePlate = 0};
  if (!script.SeekToken("{")) {
    Log(2, kTextSpeakersNoOpen);
    return CommandResult::Yield;
  }
  for (;;) {
    const std::string token = reader.NextToken();
    // Line breaks are skipped only between entries; within an entry the next three tokens are
    // taken as they come, so its four fields have to stand on one line.
    if (token == "\n") continue;
    if (token == "}") break;
    if (token == "EOF") {
      Log(2, kTextSpeakersNoClose);
      break;
    }
    // All fields are read before the number is checked, so a bad number cannot shift the reading
    // of the next entry.
    const std::string name = reader.NextToken();
    const std::string color = reader.NextToken();
    const std::string flag = reader.NextToken();
    int number = SpeakerNumber(token);
    if (number < 0) {
      const std::string file = reader.GetFileName();
      Log(2, FormatScriptMessage(kTextDefSpeakerRange, file.c_str(), reader.m_CurrentLine));
      number = 0;
    }
    SpeakerRecord& r = table[static_cast<size_t>(number)];
    if (!SetFixedText(r.name, name)) script.LogScript(2, FormatScriptMessage(kTextSpeakerNameCut, number, name.c_str()));
    r.color = HexColor(color);
    // Only these three spellings turn the name plate on; any other text turns it off.
    r.namePlate = flag == "on" || flag == "ON" || flag == "On" ? 1 : 0;
  }
  // Also reached when the script ended inside the block, so the entries read up to then are
  // stored.
  host.StoreSpeakers();
  return CommandResult::GoOn;
}

CommandResult LoadFont(CScriptInterpreter& script, const std::string&) {
  const std::string file = script.Reader().NextToken();
  const bool loaded = script.Host().TextBox().LoadSpecialGlyphs("textbox\\" + file);
  script.LogScript(loaded ? 0 : 2, FormatScriptMessage(loaded ? kTextFontLoaded : kTextFontFailed, file.c_str()));
  return CommandResult::Yield;
}

// Switches the window within this one call through its alpha, leaving ScriptState alone. Hiding
// also clears the page and the name plate, and showing does not bring them back.
CommandResult WindowFast(CScriptInterpreter& script, const std::string&) {
  AdvState& state = script.State();
  CTEXTBOX& box = script.Host().TextBox();
  const std::string how = script.Reader().NextToken();
  if (IsShowToken(how)) {
    state.WindowClosedByScript = false;
    state.WindowHiddenByPlayer = false;
    box.SetAlpha(255);
    g_Input.ClearWheel();
  } else if (IsHideToken(how)) {
    box.SetAlpha(0);
    state.WindowClosedByScript = true;
    state.WindowHiddenByPlayer = false;
    box.Advance(-1);
    box.SetNameVisible(false);
  }
  return CommandResult::Yield;
}

// The tile transitions of the window: the first kind with open 1 and close 0, the second with
// open 3 and close 2, which leaves the reader's hidden flag as it is.
CommandHandler WindowTiles(int openType, int closeType, bool closeClearsHidden) {
  // The three settings are copied into the handler, so one factory serves both effects.
  return [=](CScriptInterpreter& script, const std::string&) {
    AdvState& state = script.State();
    CTEXTBOX& box = script.Host().TextBox();
    const std::string how = script.Reader().NextToken();
    if (IsShowToken(how)) {
      state.WindowClosedByScript = false;
      state.WindowHiddenByPlayer = false;
      box.StartTransition(openType);
      state.ScriptState = ScriptStates::OpenWindow;
      g_Input.ClearWheel();
    } else if (IsHideToken(how)) {
      if (closeClearsHidden) state.WindowHiddenByPlayer = false;
      // Closing only sets the state and starts the transition; unlike WindowFast, it leaves
      // WindowClosedByScript untouched here.
      state.ScriptState = ScriptStates::CloseWindow;
      box.StartTransition(closeType);
    }
    return CommandResult::Yield;
  };
}

CommandResult WindowFade(CScriptInterpreter& script, const std::string&) {
  AdvState& state = script.State();
  const std::string how = script.Reader().NextToken();
  if (IsShowToken(how)) {
    state.WindowClosedByScript = false;
    state.WindowHiddenByPlayer = false;
    state.ScriptState = ScriptStates::SlowShowWindow;
    // The alpha is set to the fade's starting point: 0 before fading in, 255 before fading out.
    state.WindowAlpha = 0;
  } else if (IsHideToken(how)) {
    state.ScriptState = ScriptStates::SlowHideWindow;
    state.WindowAlpha = 255;
  }
  state.WindowFadeReturn = ScriptStates::Interpreter;
  return CommandResult::Yield;
}

CommandResult ClearPage(CScriptInterpreter& script, const std::string&) {
  CTEXTBOX& box = script.Host().TextBox();
  box.Advance(-1);
  box.SetNameVisible(false);
  return CommandResult::Yield;
}

CommandResult NamePlate(CScriptInterpreter& script, const std::string&) {
  const std::string how = script.Reader().NextToken();
  CTEXTBOX& box = script.Host().TextBox();
  if (IsShowToken(how)) box.SetNameVisible(true);
  if (IsHideToken(how)) box.SetNameVisible(false);
  return CommandResult::Yield;
}

// Empties the text rows but, unlike ClearPage, leaves the name plate as it is.
CommandResult ClearLines(CScriptInterpreter& script, const std::string&) {
  CTEXTBOX& box = script.Host().TextBox();
  box.Advance(-1);
  for (int line = 0; line < kTextBoxLines; ++line) box.SetLine(line, "");
  box.Advance(1);
  return CommandResult::Yield;
}

CommandResult KeyWait(CScriptInterpreter& script, const std::string&) {
  AdvState& state = script.State();
  // An earlier page closed with "},nowait" leaves this flag at 1, so it is cleared before entering
  // PageEnd for a key wait.
  state.NoWaitPage = 0;
  state.LastPageResult = 1;
  state.ScriptState = ScriptStates::PageEnd;
  script.Host().TextBox().ShowWaitCursor(true);
  return CommandResult::Yield;
}

// Only arms the wait and returns. A length that cannot be evaluated is logged, and the wait is
// armed all the same.
CommandResult Wait(CScriptInterpreter& script, const std::string& command) {
  AdvState& state = script.State();
  const std::string text = script.Reader().NextToken();
  int32_t length = 0;
  if (!script.EvalValue(length, text)) script.LogArgumentError(ArgumentError::BadNumber, command, text);
  state.WaitActive = true;
  state.WaitElapsed = 0;
  state.WaitLength = length;
  return CommandResult::Yield;
}

CommandResult SaveComment(CScriptInterpreter& script, const std::string&) {
  std::string text = script.Reader().NextToken();
  // The cut falls on a character boundary: when byte 62 is the first half of a two-byte character,
  // 61 bytes remain. The loop below replaces byte for byte, so the comment does not grow again.
  text.resize(CSjisString::CharBoundaryAtOrBefore(text, kCommentTextBytes));
  std::string comment;
  for (size_t at = 0; at < text.size();) {
    // The second byte of a Shift-JIS character can equal the backslash, as in 0x95 0x5C. Stepping
    // over whole characters keeps such a byte from becoming a line break; only a backslash
    // standing alone does. A lead byte at the very end counts as one byte.
    const size_t width = CSjisString::IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
    if (width == 1 && text[at] == '\\') {
      comment += '\n';
    } else {
      comment.append(text, at, width);
    }
    at += width;
  }
  script.Host().SetSaveComment(comment);
  return CommandResult::Yield;
}

}  // namespace

void AddTextCommands(CCommandTable& table) {
  table.Add("@textwindow_fast", WindowFast);
  table.Add("@textwindow_fx1", WindowTiles(1, 0, true));
  table.Add("@textwindow_fx2", WindowTiles(3, 2, false));
  table.Add("@textwindow", WindowFade);
  table.Add("@text_cls", ClearPage);
  table.Add("@def_text", DefineSpeakers);
  table.Add("@font_load", LoadFont);
  // Page's token carries its arguments, so it is entered by the part it contains. The comma keeps
  // "@textwindow", "@text_cls" and "@text_clear" from matching.
  table.AddContained("@text,", Page);
  table.Add("@charname_window", NamePlate);
  table.Add("@text_clear", ClearLines);
  table.Add("@keywait", KeyWait);
  table.Add("@wait", Wait);
  table.Add("@SET_COMMENT", SaveComment);
}
