/*
 * Tests single rules of the interpreter with scripts made for each: what the end of a script does,
 * which position a log line carries, when system variables are written to disk, how values and
 * conditions are evaluated, and what ends or holds a step. The tests build a ScriptRun, set state
 * on it or in the global g_Settings where needed, then run steps or call the evaluator directly.
 * Results are read from the messages, the host calls, the state and the settings file.
 */
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "adv/script/ScriptMessage.h"

namespace {

using Lines = std::vector<std::string>;

// Spells a value as the settings file stores it, lowest byte first: Le32(7) gives 07 00 00 00. The
// cast to unsigned makes the shift work on the plain bit pattern of a negative value.
std::string Le32(int32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return out;
}

TEST(ScriptEndTest, AGalleryScriptReturnsToItsGalleryAndAStoryScriptStays) {
  struct Case {
    FrameMode mode;
    Lines calls;
    Lines messages;
    FrameMode after;
  };
  const std::string eof = "スクリプトのEOFを検知しました。強制的に復帰します。";
  const Case cases[] = {
      {FrameMode::MemoriesGallery, {"OMOIDEMODE_Init", "SetFrameMode 9", "SetTitleState 20"}, {eof}, FrameMode::Title},
      {FrameMode::CgGallery, {"CGMODE_Enter", "SetFrameMode 8", "SetTitleState 20"}, {eof}, FrameMode::Title},
      {FrameMode::Title, {}, {}, FrameMode::Title},
  };
  for (const Case& c : cases) {
    ScriptRun run({{"SCP\\main.scp", ScriptText({"@chr_show A"})}});
    run.state.ScriptReturnMode = c.mode;
    // The first step already reaches the end. The two extra ones show that the return happens
    // once: it sets the mode to Title, and in that mode the end neither logs nor calls the host.
    run.Steps(3);
    EXPECT_EQ(run.host.calls, c.calls);
    EXPECT_EQ(run.Messages(), c.messages);
    EXPECT_EQ(run.state.ScriptReturnMode, c.after);
  }
}

TEST(ScriptEndTest, TheEndOfAGalleryScriptIsLoggedAtTheCursor) {
  // Tokens: "@chr_show", "A", "\n", "@LINE", "\n", "2", "\n", "", so the end comes at cursor 8.
  ScriptRun run({{"SCP\\main.scp", ScriptText({"@chr_show A"})}});
  run.state.ScriptReturnMode = FrameMode::CgGallery;
  run.Steps(1);
  EXPECT_EQ(run.Lines(), Lines{"[SCP\\main.scp : 8] スクリプトのEOFを検知しました。強制的に復帰します。"});
}

TEST(ScriptLogTest, MessagesCarryTheScriptTheLineOrTheCursor) {
  // Line 1 runs before any line marker, so its tokens report line 0. Tokens: "$[1]++", "\n",
  // "@LINE", "\n", "2", "\n", then "if(" at 6, so the cursor stands at 7; "){" is token 10.
  ScriptRun run({{"SCP\\main.scp", ScriptText({"$[1]++", "if( $[1] == 1 ){", "@nothing", "$[200]++"})}});
  run.Steps(2);
  // The number in brackets has two sources. Variable messages carry the script line, 0 and 4 here,
  // while the if messages carry the cursor: 7 once if( is taken, and 11 once the ){ at 10 is. The
  // unknown command is logged with no name and 0.
  EXPECT_EQ(run.Lines(), (Lines{"[SCP\\main.scp : 0] ローカル変数 : $[1] (0) -> (1)",
                                "[SCP\\main.scp : 7] if条件分岐",
                                "[SCP\\main.scp : 11] 式の結果(true)",
                                "[ : 0] そのような命令はありません。(@nothing)",
                                "[SCP\\main.scp : 4] スクリプト変数番号に指定できる最大値(99)を超えた数字が使用されています。"}));
}

TEST(ScriptLogTest, ArgumentMessagesNameTheScriptAsLoaded) {
  ScriptRun run({{"SCP\\main.scp", ScriptText({"x"})}});
  run.interpreter.LogArgumentError(ArgumentError::BadArgument, "@bg_scroll", "up");
  run.interpreter.LogArgumentError(ArgumentError::SlotOutOfRange, "@chr_swap_screen", "D");
  run.interpreter.LogArgumentError(ArgumentError::BadNumber, "@chr_change", "A,-5");
  EXPECT_EQ(run.Lines(),
            (Lines{"[SCP\\main.scp : 0] (SCP\\main.scp.SCP)0行目 : error : '@bg_scroll up' :　コマンド引数に問題があります。",
                   "[SCP\\main.scp : 0] (SCP\\main.scp.SCP)0行目 : error : '@chr_swap_screen D' :　引数に指定できる数値は、(0-2)の間です。",
                   "[SCP\\main.scp : 0] (SCP\\main.scp.SCP)0行目 : error : '@chr_change A,-5' :　数値が異常です"}));
}

TEST(ScriptLogTest, ALongTokenCutsItsMessageAtACharacterBoundary) {
  // "あ" is two bytes: a cut inside one would leave a lone lead byte.
  std::string sjis = "x";
  for (int i = 0; i < 300; ++i) sjis += "\x82\xA0";
  const std::string message = FormatScriptMessage("%s", sjis.c_str());
  // One byte for x and 255 two-byte characters make 511, so the expected cut ends after a whole
  // character; the full text has 601 bytes.
  EXPECT_EQ(message.size(), 511u);
  EXPECT_EQ(message, sjis.substr(0, 511));
}

TEST(SystemVariableTest, EveryChangeWritesTheSettingsFile) {
  ScriptRun run({{"SCP\\main.scp", ScriptText({"$SYS[3] = 1", "$SYS[3]++", "$SYS[33]++", "$[1]++", "$SYS[32] = 7"})}});
  run.Steps(1);
  std::string file = run.SystemDat();
  ASSERT_EQ(file.size(), kSystemSettingsSize);
  // The system variables start at 0x80 with four bytes each, which puts $SYS[3] at 0x8C and
  // $SYS[32] at 0x100.
  EXPECT_EQ(file.substr(0x80 + 3 * 4, 4), Le32(1));
  // With the file gone, finding it again after the next step proves a new write.
  run.RemoveSystemDat();

  run.Steps(1);  // $SYS[3]++, then the refused index and a local: neither writes
  file = run.SystemDat();
  ASSERT_EQ(file.size(), kSystemSettingsSize);
  EXPECT_EQ(file.substr(0x80 + 3 * 4, 4), Le32(2));
  EXPECT_EQ(file.substr(0x80 + 32 * 4, 4), Le32(7));
  EXPECT_EQ(g_Settings.sys[3], 2);
  EXPECT_EQ(run.Messages(), (Lines{"システム変数 : $SYS[3] (0) -> (1)", "システム変数 : $SYS[3] (1) -> (2)",
                                   "システム変数番号に指定できる最大値(32)を超えた数字が使用されています。",
                                   "ローカル変数 : $[1] (0) -> (1)", "システム変数 : $SYS[32] (0) -> (7)"}));
}

TEST(SystemVariableTest, AConditionReadsTheSettingsBlock) {
  ScriptRun run({{"SCP\\main.scp", ScriptText({"if( $SYS[9] == 4 ){", "$[1] = 1"})}});
  g_Settings.sys[9] = 4;
  run.Steps(2);
  EXPECT_EQ(run.locals[1], 1);
  EXPECT_TRUE(run.SystemDat().empty());
}

TEST(EvalTest, ValuesAndConditions) {
  ScriptRun run({{"SCP\\main.scp", ScriptText({"x"})}});
  run.locals[4] = -3;
  run.affection[2] = 9;
  g_Settings.sys[0] = 5;
  struct ValueCase {
    std::string token;
    bool ok;
    int32_t value;
  };
  const ValueCase values[] = {
      {"", true, 0},           {"42", true, 42},        {"007", true, 7},       {"4294967297", true, 1},
      {"99999999999999999999", true, 1661992959},  // the number modulo 2^32
      {"-5", false, 0},        {"+5", false, 0},        {"5x", false, 0},       {"$[4]", true, -3},
      {"$FAV[2]", true, 9},    {"$SYS[0]", true, 5},    {"$[100]", false, 0},
  };
  for (const ValueCase& c : values) {
    // 77 is no expected result, so a failed plain token is seen to overwrite it with 0. The final
    // value of a failed variable token is not checked.
    int32_t value = 77;
    EXPECT_EQ(run.interpreter.EvalValue(value, c.token), c.ok) << c.token;
    if (c.ok || c.token.find('$') == std::string::npos) {
      EXPECT_EQ(value, c.value) << c.token;
    }
  }
  struct ConditionCase {
    std::string left, op, right;
    int32_t result;
  };
  // A result of 0 means the condition holds, 1 that it does not, and -1 that it cannot be
  // evaluated. With no operator and no right side the operand itself comes back, so 0 counts as
  // true and 7 is neither.
  const ConditionCase conditions[] = {
      {"2", "==", "2", 0}, {"2", "==", "3", 1}, {"1", "<", "2", 0},    {"2", "<", "2", 1},  {"3", ">", "2", 0},
      {"2", ">", "2", 1},  {"$[4]", "<", "0", 0}, {"1", "=", "1", -1}, {"1", "<=", "1", -1}, {"1", "==", "a", -1},
      {"0", "", "", 0},    {"1", "", "", 1},    {"7", "", "", 7},     {"", "", "", 0},     {"1", "", "2", -1},
  };
  for (const ConditionCase& c : conditions) {
    EXPECT_EQ(run.interpreter.EvalCondition(c.left, c.op, c.right), c.result) << c.left << c.op << c.right;
  }
}

TEST(SeekTokenTest, FindsTheTokenSkipsEmptyOnesAndStopsAtTheEnd) {
  ScriptRun run({{"SCP\\main.scp", ScriptText({"a b ", "{ c"})}});
  EXPECT_TRUE(run.interpreter.SeekToken("{"));
  EXPECT_EQ(run.reader.NextToken(), "c");
  EXPECT_FALSE(run.interpreter.SeekToken("{"));

  ScriptRun none({{"SCP\\main.scp", ScriptText({"x"})}});
  // After this failed load SeekToken reports success although there is no { to find, so true alone
  // does not prove that the cursor stands behind the token.
  none.reader.Load("SCP\\missing.scp");
  EXPECT_TRUE(none.interpreter.SeekToken("{"));
}

TEST(ScriptStepTest, AnUncoveringTransitionHoldsTheStep) {
  for (int32_t type = 0; type < 8; ++type) {
    ScriptRun run({{"SCP\\main.scp", ScriptText({"$[1]++"})}});
    run.state.TransitionActive = true;
    run.state.TransitionType = type;
    run.Steps(1);
    // Types 0, 2 and 4 hold the step before its first command; the other types tried let it run.
    EXPECT_EQ(run.locals[1], (type == 0 || type == 2 || type == 4) ? 0 : 1) << type;
  }
}

TEST(ScriptStepTest, AScriptThatNeverWaitsEndsEachStepAtTheBoundAndLogsItOnce) {
  ScriptRun run({{"SCP\\main.scp", ScriptText({"top:", "$[1]++", "@jump *top"})}});
  run.Steps(1);
  const int32_t afterOne = run.locals[1];
  EXPECT_GT(afterOne, 0);
  run.Steps(1);
  EXPECT_GT(run.locals[1], afterOne);
  const std::string bound = std::to_string(kMaxTokensPerStep) + " tokens in one step";
  int boundLines = 0;
  // Counted over both steps, so one line means that the second step hit the bound without logging
  // again.
  for (const std::string& message : run.Messages()) boundLines += message.starts_with(bound) ? 1 : 0;
  EXPECT_EQ(boundLines, 1);
}

TEST(ScriptStepTest, InsideAClickableScopeCommandsSwitchSkipOffButTheEarlyOnesDoNot) {
  struct Case {
    std::string line;
    bool skipAfter;
    bool scopeAfter;
  };
  // The commands that go on are followed by one that ends the step before the rule.
  const Case cases[] = {
      {"@rollback_on @CALL_ZORBIT s", true, true}, {"@ending_start", true, true}, {"]", true, true},
      {"$[1]++ @CALL_ZORBIT s", true, true},       {"@chr_show A", false, true},
      {"@nothing", false, true},    {"@load next", false, false}, {"@jump *nowhere", false, true},
  };
  for (const Case& c : cases) {
    ScriptRun run({{"SCP\\main.scp", ScriptText({c.line, "@keywait"})}, {"SCP\\next.scp", ScriptText({"@keywait"})}});
    run.state.ClickableScopeActive = true;
    run.state.SkipMode = true;
    run.interpreter.Script_Exec();
    // @load turns off both flags, whereas a jump to a missing label turns off skipping but stays
    // in the scope.
    EXPECT_EQ(run.state.SkipMode, c.skipAfter) << c.line;
    EXPECT_EQ(run.state.ClickableScopeActive, c.scopeAfter) << c.line;
  }
}

TEST(ScriptStepTest, AJumpOutOfTheClickableScopeLeavesIt) {
  ScriptRun run({{"SCP\\main.scp", ScriptText({"@jump *out", "]", "out:", "@keywait"})}});
  run.state.ClickableScopeActive = true;
  run.Steps(1);
  EXPECT_FALSE(run.state.ClickableScopeActive);
  // The jump passes over the ], so it has to close the scope itself; the message about leaving the
  // scope comes before the one for the jump.
  EXPECT_EQ(run.Messages(), (Lines{"JUMP : ラベル *out は@clickableのスコープ外です", "JUMP : ラベル *out "}));
}

TEST(CommandTableTest, ALaterRowReplacesAnEarlierOne) {
  ScriptRun run({{"SCP\\main.scp", ScriptText({"@chr_show A", "$[1]++"})}});
  int called = 0;
  // The handler replaces the earlier one entirely and so has to take the operand itself: an A left
  // unread would be next in line as a command. Yield then ends the step, which is why $[1] stays
  // 0.
  run.interpreter.Commands().Add("@chr_show", [&called](CScriptInterpreter& script, const std::string& command) {
    ++called;
    EXPECT_EQ(command, "@chr_show");
    EXPECT_EQ(script.Reader().NextToken(), "A");
    return CommandResult::Yield;
  });
  run.Steps(1);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(run.locals[1], 0);
}

}  // namespace
