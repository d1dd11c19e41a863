/*
 * Runs short scripts through the interpreter and compares what they leave behind: local and
 * affection variables, log messages, the if stack and the calls made on the host. Each table row
 * becomes one test, whose body loads the script, sets the starting values, runs a number of steps
 * and then checks the results against the row. The comparisons cover whole arrays and lists, so a
 * change or message that a row does not list fails the test. A second, smaller table puts one
 * command between two increments and uses them to see whether that command ended its step.
 */
#include <gtest/gtest.h>

#include "ScriptFixture.h"

namespace {

using Lines = std::vector<std::string>;
using Values = std::map<int, int32_t>;

// Rows fill these fields by position, so a row that needs a late field has to pass {} for the
// defaulted ones before it. The @load rows, for example, give {} for ifStack and affection to
// reach calls.
struct ScriptCase {
  const char* what;
  Lines script;
  // A step runs on through commands until one ends it, so this need not match the number of lines.
  // $[3]++, $[3]++, $[4]-- and $[5] = 5 all fit into one step, because the assignment is the first
  // to end it.
  int steps;
  Values before;         // locals set before the run
  Values locals;         // every local that is not 0 afterwards
  Lines messages;        // every log message, in order
  std::vector<uint8_t> ifStack = {};
  Values affection = {};
  Lines calls = {};      // what the engine was asked
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case text for a
// failing row in place of the raw bytes of the struct.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.what; }

const std::string kUnknown = "そのような命令はありません。";
const std::string kIf = "if条件分岐";
const std::string kTrue = "式の結果(true)";
const std::string kFalse = "式の結果(false)";

// Builds the log line expected when a local changes: Local(3, 0, 1) gives ローカル変数 : $[3] (0) ->
// (1). The old value is part of the text, so two increments have to chain, as in Local(3, 0, 1)
// followed by Local(3, 1, 2).
std::string Local(int index, int32_t from, int32_t to) {
  return "ローカル変数 : $[" + std::to_string(index) + "] (" + std::to_string(from) + ") -> (" + std::to_string(to) + ")";
}

class ScriptCaseTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptCaseTest, LeavesItsVariablesLogAndCalls) {
  const ScriptCase& c = GetParam();
  // next.scp is there for every row, and its one assignment marks local 7. A row that loads it
  // expects 7 there, and for the others the zero in local 7 shows that it did not run.
  ScriptRun run({{"SCP\\main.scp", ScriptText(c.script)}, {"SCP\\next.scp", ScriptText({"$[7] = 7"})}});
  // Starting values go straight into the array and leave no log message. A row has to repeat them
  // in locals unless its script changes them.
  for (const auto& [index, value] : c.before) run.locals[static_cast<size_t>(index)] = value;
  // The #if rows need three kinds of name: cg01 maps to index 0, which is in seen, cg02 maps to 1,
  // which is not, and any other name is absent from the registry.
  run.host.registry = {{"cg01", 0}, {"cg02", 1}};
  run.host.seen = {0};
  run.Steps(c.steps);

  std::array<int32_t, kLocalVariableCount> locals{};
  for (const auto& [index, value] : c.locals) locals[static_cast<size_t>(index)] = value;
  EXPECT_EQ(run.locals, locals);
  std::array<int32_t, kAffectionVariableCount> affection{};
  for (const auto& [index, value] : c.affection) affection[static_cast<size_t>(index)] = value;
  EXPECT_EQ(run.affection, affection);
  EXPECT_EQ(run.Messages(), c.messages);
  EXPECT_EQ(std::vector<uint8_t>(run.interpreter.IfStack().begin(), run.interpreter.IfStack().end()), c.ifStack);
  EXPECT_EQ(run.host.calls, c.calls);
}

// A true condition puts 1 on the stack; a false one that finds }else{ puts 0. In the first row
// $[1] is 2, so $[2] = 1 runs, }else{ takes off the 1 and skips to the }, which is then read as a
// command and logged as unknown. A condition that cannot be evaluated runs the if-body and leaves
// the stack empty.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ScriptCaseTest,
    ::testing::Values(
        ScriptCase{"a true condition runs the if-body, skips the else-body, and its } is an unknown command",
                   {"if( $[1] == 2 ){", "$[2] = 1", "}else{", "$[2] = 2", "}", "$[3] = 3"}, 3, {{1, 2}},
                   {{1, 2}, {2, 1}, {3, 3}},
                   {kIf, kTrue, Local(2, 0, 1), kUnknown + "(})", Local(3, 0, 3)}},
        ScriptCase{"a false condition runs the else-body and keeps its 0 on the stack",
                   {"if( $[1] < 2 ){", "$[2] = 1", "}else{", "$[2] = 2", "}", "$[3] = 3"}, 3, {{1, 2}},
                   {{1, 2}, {2, 2}, {3, 3}},
                   {kIf, kFalse, Local(2, 0, 2), kUnknown + "(})", Local(3, 0, 3)}, {0}},
        ScriptCase{"a false condition without else skips to its }", {"if( 2 > 2 ){", "$[2] = 1", "}", "$[3] = 3"}, 2,
                   {}, {{3, 3}}, {kIf, kFalse, Local(3, 0, 3)}},
        ScriptCase{"a true block without else keeps its 1", {"if( 3 > 2 ){", "$[2] = 1", "}", "$[3] = 3"}, 3, {},
                   {{2, 1}, {3, 3}}, {kIf, kTrue, Local(2, 0, 1), kUnknown + "(})", Local(3, 0, 3)}, {1}},
        ScriptCase{"triples chain from the left: 1 == 1 gives 0, then 0 == 0 holds", {"if( 1 == 1 == 0 ){", "$[2] = 1"},
                   2, {}, {{2, 1}}, {kIf, kTrue, Local(2, 0, 1)}, {1}},
        ScriptCase{"a lone operand of value 0 holds", {"if( $[5] ){", "$[2] = 1"}, 2, {}, {{2, 1}},
                   {kIf, kTrue, Local(2, 0, 1)}, {1}},
        ScriptCase{"a lone operand of value 1 fails", {"if( $[5] ){", "$[2] = 1", "}else{", "$[2] = 2"}, 2, {{5, 1}},
                   {{5, 1}, {2, 2}}, {kIf, kFalse, Local(2, 0, 2)}, {0}},
        ScriptCase{"a lone operand of another value cannot be evaluated and runs the if-body",
                   {"if( $[5] ){", "$[2] = 1", "}"}, 3, {{5, 7}}, {{5, 7}, {2, 1}},
                   {kIf, "式の評価に失敗しました。", Local(2, 0, 1), kUnknown + "(})"}},
        ScriptCase{"an unknown operator runs the if-body without a result", {"if( 1 != 1 ){", "$[2] = 1"}, 2, {},
                   {{2, 1}}, {kIf, Local(2, 0, 1)}},
        ScriptCase{"a signed number is not a number", {"if( -5 == 1 ){", "$[2] = 1"}, 2, {}, {{2, 1}},
                   {kIf, "数字以外の文字は使用できません。", Local(2, 0, 1)}},
        ScriptCase{"an index out of range in a condition", {"if( $[100] == 0 ){", "$[2] = 1"}, 2, {}, {{2, 1}},
                   {kIf, "スクリプト変数番号に指定できる最大値(99)を超えた数字が使用されています。", Local(2, 0, 1)}},
        ScriptCase{"a ) before the line end never finds ){", {"if( $[1] == 1 )", "{", "$[2] = 1"}, 3, {}, {},
                   {kIf, ")が多すぎます。", "if( に対応する ){ が見つかりません。"}},
        ScriptCase{"a failed condition without } reaches the end", {"if( 1 == 2 ){", "$[2] = 1"}, 2, {}, {},
                   {kIf, kFalse, "{に対応する}がありません。"}},
        ScriptCase{"an if-body that ran and an else without }", {"if( 0 ){", "$[2] = 1", "}else{", "$[2] = 2"}, 4, {},
                   {{2, 1}}, {kIf, kTrue, Local(2, 0, 1), "{に対応する}がありません。"}},
        ScriptCase{"}else{ with an empty stack is an unknown command and the else-body runs",
                   {"}else{", "$[2] = 2", "}"}, 2, {}, {{2, 2}}, {kUnknown + "(}else{)", Local(2, 0, 2), kUnknown + "(})"}},
        ScriptCase{"blocks do not nest: a skip stops at the inner }",
                   {"if( 1 == 2 ){", "if( 1 == 1 ){", "$[2] = 1", "}", "$[3] = 3", "}"}, 3, {}, {{3, 3}},
                   {kIf, kFalse, Local(3, 0, 3), kUnknown + "(})"}}));

// Indices wrap to 32 bits before the range check: 4294967299 is 2^32 + 3 and changes local 3. A
// step that ends early shows in what is missing: the three malformed tokens use up the three
// steps, so the closing $[1]++ is not reached and local 1 stays 0. The value limit counts digits
// and not size, so 98 zeros and a 7 are taken as 7.
INSTANTIATE_TEST_SUITE_P(
    Variables, ScriptCaseTest,
    ::testing::Values(
        ScriptCase{"increments go on in the step, an assignment ends it",
                   {"$[3]++", "$[3]++", "$[4]--", "$[5] = 5", "$[6] = 6"}, 1, {},
                   {{3, 2}, {4, -1}, {5, 5}}, {Local(3, 0, 1), Local(3, 1, 2), Local(4, 0, -1), Local(5, 0, 5)}},
        ScriptCase{"a signed value and a variable value end the step without a change",
                   {"$[1]++", "$[3] = -5", "$[3] = $[4]", "$[1]++"}, 2, {}, {{1, 1}}, {Local(1, 0, 1)}},
        ScriptCase{"a value of 100 digits is refused, one of 99 taken", {"$[3] = " + std::string(100, '0'),
                   "$[3] = " + std::string(98, '0') + "7"}, 2, {}, {{3, 7}}, {Local(3, 0, 7)}},
        ScriptCase{"another token than = is taken and ends the step", {"$[3] + 5"}, 2, {}, {}, {kUnknown + "(5)"}},
        ScriptCase{"$[] is local 0, $[99] the last, $X[3] local 3", {"$[]++", "$[99]++", "$X[3]++"}, 1, {},
                   {{0, 1}, {99, 1}, {3, 1}}, {Local(0, 0, 1), Local(99, 0, 1), Local(3, 0, 1)}},
        ScriptCase{"indices above each kind's last", {"$[100]++", "$FAV[6]++", "$SYS[33]++", "$FAV[5]++"}, 1, {}, {},
                   {"スクリプト変数番号に指定できる最大値(99)を超えた数字が使用されています。",
                    "好感度変数番号に指定できる最大値(5)を超えた数字が使用されています。",
                    "システム変数番号に指定できる最大値(32)を超えた数字が使用されています。",
                    "好感度変数 : $FAV[5] (0) -> (1)"},
                   {}, {{5, 1}}},
        ScriptCase{"an index past 32 bits wraps: 2^32 - 1 is negative, 2^32 + 100 is 100",
                   {"$[4294967295]++", "$[4294967396]++", "$[4294967299]++"}, 1, {}, {{3, 1}},
                   {"スクリプト変数番号にマイナスの値は指定できません。",
                    "スクリプト変数番号に指定できる最大値(99)を超えた数字が使用されています。", Local(3, 0, 1)}},
        ScriptCase{"missing brackets end the step", {"$3]++", "$[3++", "$3++", "$[1]++"}, 3, {}, {},
                   {"スクリプト変数に[がありません。", "スクリプト変数に]がありません。", "スクリプト変数に[がありません。",
                    "スクリプト変数に]がありません。"}},
        ScriptCase{"an index with other bytes ends the step silently", {"$[1a]++", "$[2]++"}, 1, {}, {}, {}},
        ScriptCase{"the affection variables", {"$FAV[0] = 12", "$FAV[0]--"}, 2, {}, {},
                   {"好感度変数 : $FAV[0] (0) -> (12)", "好感度変数 : $FAV[0] (12) -> (11)"}, {}, {{0, 11}}}));

INSTANTIATE_TEST_SUITE_P(
    Flow, ScriptCaseTest,
    ::testing::Values(
        ScriptCase{"a jump goes on behind its label", {"@jump *there", "$[1] = 1", "there:", "$[2]++"}, 1, {},
                   {{2, 1}}, {"JUMP : ラベル *there ", Local(2, 0, 1)}},
        ScriptCase{"a jump back to an earlier label", {"$[3] = 3", "back:", "$[1]++", "if( $[1] < 2 ){", "@jump *back"},
                   4, {}, {{1, 2}, {3, 3}},
                   {Local(3, 0, 3), kUnknown + "(back:)", Local(1, 0, 1), kIf, kTrue, "JUMP : ラベル *back ", Local(1, 1, 2), kIf, kFalse,
                    "{に対応する}がありません。"},
                   {1}},
        ScriptCase{"a missing label goes on after the label token", {"@jump *nowhere", "$[1]++"}, 1, {}, {{1, 1}},
                   {"ERROR : ラベル *nowhere はスクリプトファイル SCP\\main.scp にありません。", Local(1, 0, 1)}},
        ScriptCase{"@load appends .scp and the new script runs from the next step", {"$[1]++", "@load next", "$[2]++"},
                   2, {}, {{1, 1}, {7, 7}}, {Local(1, 0, 1), "Load Script [next.scp]", Local(7, 0, 7)}, {}, {},
                   {"MarkReadText SCP\\main.scp 2"}},
        ScriptCase{"@load with .scp loads the same file", {"@load next.scp"}, 2, {}, {{7, 7}},
                   {"Load Script [next.scp]", Local(7, 0, 7)}, {}, {}, {"MarkReadText SCP\\main.scp 0"}},
        ScriptCase{"@load of a missing script leaves the end of a script", {"@load missing", "$[1]++"}, 3, {}, {},
                   {"ERROR: Load fail [missing.scp]"}, {}, {}, {"MarkReadText SCP\\main.scp 0"}},
        ScriptCase{"@QUIT_TO_OP records the read text and returns to the title", {"$[1]++", "@QUIT_TO_OP", "$[2]++"}, 1,
                   {}, {{1, 1}}, {Local(1, 0, 1)}, {}, {}, {"MarkReadText SCP\\main.scp 2", "ReturnToTitle"}},
        ScriptCase{"#if of a name the registry lacks runs the block", {"#if nothing", "$[1]++", "#endif", "$[2]++"}, 1,
                   {}, {{1, 1}, {2, 1}}, {"フラグのないファイル名です。 : nothing", Local(1, 0, 1), Local(2, 0, 1)}},
        ScriptCase{"#if of an unseen picture skips to #endif", {"#if cg02", "$[1]++", "#endif", "$[2]++"}, 1, {},
                   {{2, 1}}, {Local(2, 0, 1)}},
        ScriptCase{"#if of a seen picture runs the block", {"#if cg01", "$[1]++", "#endif", "$[2]++"}, 1, {},
                   {{1, 1}, {2, 1}}, {Local(1, 0, 1), Local(2, 0, 1)}},
        ScriptCase{"#if without #endif", {"#if cg02", "$[1]++"}, 1, {}, {}, {"#ifに対応する#endifがありません。"}},
        ScriptCase{"#cg_quit enters the CG gallery and leaves the title at its music step", {"#cg_quit", "$[1]++"}, 1,
                   {}, {}, {}, {}, {}, {"CGMODE_Enter", "SetFrameMode 8", "SetTitleState 20"}},
        ScriptCase{"a written EOF ends the step in story play, the script goes on after it", {"EOF", "$[1]++"}, 2, {},
                   {{1, 1}}, {Local(1, 0, 1)}},
        ScriptCase{"the end of a story script changes nothing, step after step", {"$[1]++"}, 5, {}, {{1, 1}},
                   {Local(1, 0, 1)}},
        ScriptCase{"line ends, empty tokens and unknown words", {"$[1]++ ", "@nothing here", "$[2]++"}, 1, {},
                   {{1, 1}, {2, 1}}, {Local(1, 0, 1), kUnknown + "(@nothing)", kUnknown + "(here)", Local(2, 0, 1)}},
        ScriptCase{"a token holding @text, anywhere is a page", {"x@text,1", "{", "line", "}", "$[1]++"}, 2, {},
                   {{1, 1}}, {Local(1, 0, 1)}, {}, {},
                   {"UpdateSceneRecord", "Backlog_Snapshot", "Backlog_Push -1 ", "Backlog_Push 0 line",
                    "MarkReadText SCP\\main.scp 4"}},
        ScriptCase{"@shadow takes its word and is an unknown command", {"@shadow on", "$[1]++"}, 1, {}, {{1, 1}},
                   {kUnknown + "(@shadow)", Local(1, 0, 1)}},
        ScriptCase{"] outside a clickable scope is an unknown command", {"]", "$[1]++"}, 1, {}, {{1, 1}},
                   {kUnknown + "(])", Local(1, 0, 1)}},
        ScriptCase{"@CALL_ZORBIT starts the stage and ends the step", {"@CALL_ZORBIT stage1", "$[1]++"}, 1, {}, {},
                   {}, {}, {}, {"StartActionGame stage1"}}));

// Later families' commands take the tokens of their syntax and log nothing, going on or ending
// the step as their commands do: one step runs up to the first that waits.
struct PendingCase {
  const char* command;
  // True when the command ends its step, which leaves the second increment for the next one.
  bool waits;
};

class PendingCommandTest : public ::testing::TestWithParam<PendingCase> {};

TEST_P(PendingCommandTest, TakesItsTokensSilently) {
  const PendingCase& c = GetParam();
  // The closing assignment gives a command that goes on a fixed place to stop, as an assignment
  // ends the step. With a waiting command, step one ends before $[2]++ and step two runs the rest;
  // otherwise step two finds just the end of the script.
  ScriptRun run({{"SCP\\main.scp", ScriptText({"$[1]++", c.command, "$[2]++", "$[3] = 1"})}});
  run.Steps(1);
  EXPECT_EQ(run.locals[1], 1);
  EXPECT_EQ(run.locals[2], c.waits ? 0 : 1) << c.command;
  run.Steps(1);
  EXPECT_EQ(run.locals[2], 1);
  // Both kinds must end with the same three messages. A token the command failed to take would be
  // read as a command of its own and add an unknown-command line here.
  EXPECT_EQ(run.Messages(), (Lines{Local(1, 0, 1), Local(2, 0, 1), Local(3, 0, 1)})) << c.command;
}

// Two rows carry a } before their real end: the second entry of @def_text, and the { } line of
// @text. Stopping at that first } would leave words such as off or line to be logged as unknown
// commands.
INSTANTIATE_TEST_SUITE_P(
    Families, PendingCommandTest,
    ::testing::Values(
        PendingCase{"@textwindow_fast show", true}, PendingCase{"@textwindow_fx1 hide", true},
        PendingCase{"@textwindow_fx2 show", true}, PendingCase{"@textwindow show", true}, PendingCase{"@text_cls", true},
        PendingCase{"@def_text\r\n{\r\n3 name FFFF on\r\n4 } 0 off\r\n}", false},
        PendingCase{"@text,3,v1,v2\r\n{ }\r\nline\r\n},nowait", true}, PendingCase{"@charname_window show", true},
        PendingCase{"@text_clear", true}, PendingCase{"@keywait", true}, PendingCase{"@wait 100", true},
        PendingCase{"@SET_COMMENT text", true}));

}  // namespace
