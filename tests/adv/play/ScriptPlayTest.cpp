#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "adv/ScriptStates.h"

namespace {

// A page of speaker 1 with five characters on one line.
const std::vector<std::string> kFiveCharacterPage = {"@text,1", "{", Sjis("あいうえお"), "}", "@keywait"};

// A speed setting and its delay in the table (ms).
struct SpeedCase {
  int32_t speed;
  int32_t delay;
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << "speed " << c.speed; }

// Characters are typed once the countdown, loaded with the speed's delay, has gone below 0 at
// the start of a frame: floor(delay / 16) + 1 frames waiting, then the typing frame reloads it.
class TypingTest : public PlayTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(TypingTest, FollowsTheSpeedTable) {
  const SpeedCase c = GetParam();
  Start(kFiveCharacterPage);
  g_Settings.textSpeed = c.speed;
  Frame();  // the interpreter starts the page
  ASSERT_EQ(State().ScriptState, ScriptStates::Typing);
  const int period = c.delay / kFrameMs + 2;
  std::vector<int> typedAt;
  for (int f = 1; f <= 5 * period && typedAt.size() < 5; ++f) {
    const int before = Box().GetTypedCount();
    Frame();
    if (Box().GetTypedCount() > before) typedAt.push_back(f);
  }
  EXPECT_EQ(typedAt, (std::vector<int>{period, 2 * period, 3 * period, 4 * period, 5 * period}));
  // The window answers "complete" at the next character step.
  EXPECT_EQ(FramesUntilState(ScriptStates::PageEnd), period);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TypingTest,
                         testing::Values(SpeedCase{0, 250}, SpeedCase{2, 100}, SpeedCase{3, 66}, SpeedCase{5, 15},
                                         SpeedCase{6, 5}));

TEST_F(PlayTest, TheLastSpeedTypesThePageInItsFirstFrame) {
  Start(kFiveCharacterPage);
  g_Settings.textSpeed = 7;
  Frame();
  Frame();
  EXPECT_EQ(Box().GetTypedCount(), 5);
  EXPECT_EQ(State().ScriptState, ScriptStates::PageEnd);
  EXPECT_TRUE(Box().IsWaitCursorShown());
}

// A complete page in auto mode waits past the auto table's delay, then the script goes on.
class AutoTest : public PlayTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(AutoTest, AdvancesAfterTheTablesDelay) {
  const SpeedCase c = GetParam();
  Start({"@text,1", "{", Sjis("あ"), "}", "$[1]++", "@keywait"});
  g_Settings.textSpeed = 7;
  g_Settings.autoSpeed = c.speed;
  State().AutoMode = true;
  Frame();
  Frame();
  ASSERT_EQ(State().ScriptState, ScriptStates::PageEnd);
  // The timer passes the delay on frame floor(delay / 16) + 1.
  EXPECT_EQ(FramesUntilState(ScriptStates::Interpreter), c.delay / kFrameMs + 1);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AutoTest, testing::Values(SpeedCase{0, 1000}, SpeedCase{2, 3000}, SpeedCase{7, 8000}));

// The page's voices are queued in order and played one a typing frame, over the players in turn.
TEST_F(PlayTest, VoicesOfAPageAreQueuedAndPlayedInTurn) {
  Start({"@text,1,v1,v2", "{", Sjis("あいう"), "}", "@keywait"});
  g_Settings.textSpeed = 0;
  Frame();
  EXPECT_EQ(State().Voices.names[0], "v1");
  EXPECT_EQ(State().Voices.names[1], "v2");
  EXPECT_EQ(State().Voices.names[2], "");
  EXPECT_TRUE(State().Voices.request);
  Frame();
  const std::string folder = GetCurrentDir() + "\\SOUND\\VOICE\\";
  EXPECT_TRUE(Logged("voice play failed. (HDD): " + platform::SjisToUtf8(folder) + "v1.ogg"));
  EXPECT_FALSE(State().Voices.request);
  EXPECT_EQ(State().Voices.playerIndex, 1);
  EXPECT_EQ(State().Voices.readIndex, 1);
}

TEST_F(PlayTest, EmptyEntriesAreWalkedOneAFrameAndVoicesOffPlayNothing) {
  Start({"@text,1,,v1", "{", Sjis("あいう"), "}", "@keywait"});
  g_Settings.textSpeed = 0;
  g_Settings.voiceOn = 0;
  Frame();
  EXPECT_EQ(State().Voices.names[0], "v1");  // the empty name before the leading comma is skipped
  for (int f = 0; f < 3; ++f) Frame();
  EXPECT_EQ(State().Voices.readIndex, 3);
  EXPECT_TRUE(State().Voices.request);
  EXPECT_EQ(State().Voices.playerIndex, 0);
}

// Cancel while typing hides the window at 2 alpha units a millisecond and keeps the text; a
// second cancel shows it again with the name plate as it was. The script's fades go at 1.
TEST_F(PlayTest, WindowFadesFollowTheirRates) {
  Start({"@def_text", "{", "1 " + Sjis("名前") + " FFFF on", "}", "@text,1", "{", Sjis("あいうえお"), "}",
         "@keywait"},
        "3 button right down\n4 button right up\n14 button right down\n15 button right up\n");
  g_Settings.textSpeed = 0;
  Frame();
  Frame();
  Frame();  // frame 3: the cancel
  ASSERT_EQ(State().ScriptState, ScriptStates::HideWindow);
  // The frame that starts a fade draws its first step: 255 - 32 x 8 < 0 on the eighth.
  EXPECT_EQ(FramesUntilState(ScriptStates::Typing), 7);
  EXPECT_TRUE(State().WindowHiddenByPlayer);
  EXPECT_FALSE(Box().IsNameVisible());
  while (State().ScriptState != ScriptStates::ShowWindow) Frame();
  EXPECT_EQ(FramesUntilState(ScriptStates::Typing), 8);  // 32 x 9 > 256
  EXPECT_FALSE(State().WindowHiddenByPlayer);
  EXPECT_TRUE(Box().IsNameVisible());
  EXPECT_EQ(Box().GetBoxAlpha(), 255);
}

TEST_F(PlayTest, TheScriptsWindowFadesTakeOneUnitAMillisecond) {
  Start({"@textwindow hide", "@textwindow show", "$[1]++"});
  Frame();
  ASSERT_EQ(State().ScriptState, ScriptStates::SlowHideWindow);
  EXPECT_EQ(FramesUntilState(ScriptStates::Interpreter), 15);  // 255 - 16 x 16 < 0, with the first frame's
  EXPECT_TRUE(State().WindowClosedByScript);
  Frame();
  ASSERT_EQ(State().ScriptState, ScriptStates::SlowShowWindow);
  EXPECT_EQ(FramesUntilState(ScriptStates::Interpreter), 16);  // 16 x 17 > 256
  EXPECT_FALSE(State().WindowClosedByScript);
}

TEST_F(PlayTest, TabHidesTheWindowAndBackspaceOpensTheSystemMenu) {
  Start(kFiveCharacterPage, "2 key TAB down\n3 key TAB up\n12 key BACK down\n13 key BACK up\n");
  g_Settings.textSpeed = 7;
  Frame();
  Frame();
  EXPECT_EQ(State().ScriptState, ScriptStates::HideWindow);
  EXPECT_EQ(State().WindowFadeReturn, ScriptStates::Typing);
  while (State().ScriptState == ScriptStates::HideWindow) Frame();
  // Decide shows the hidden window again; then Backspace is the menu button.
  State().WindowHiddenByPlayer = false;
  State().ScriptState = ScriptStates::PageEnd;
  State().LastPageResult = 1;
  for (int f = 0; f < 12 && !State().SystemMenuOpen; ++f) Frame();
  EXPECT_TRUE(State().SystemMenuOpen);
  EXPECT_EQ(State().SystemMenuPhase, 1);
  EXPECT_EQ(State().SystemMenuItemX[3], 2600.0f);
  EXPECT_FALSE(Box().IsWaitCursorShown());
}

// Skip mode passes pages whose line lies below the highest line read of their script and stops
// at the first one that does not.
TEST_F(PlayTest, SkipPassesReadTextAndStopsAtUnread) {
  Start({"@text,1", "{", Sjis("あ"), "}", "@text,1", "{", Sjis("い"), "}", "@text,1", "{", Sjis("う"), "}",
         "@keywait"});
  g_Settings.textSpeed = 0;
  adv_.MarkReadText("SCP\\main.scp", 9);  // the first two pages end on lines 4 and 8
  State().SkipMode = true;
  // Skip shows each page whole, but typing still waits out its countdown before the page ends.
  for (int f = 0; f < 200 && Box().GetLine(0) != Sjis("う"); ++f) Frame();
  EXPECT_EQ(Box().GetLine(0), Sjis("う"));
  for (int f = 0; f < 200; ++f) Frame();
  EXPECT_EQ(State().ScriptState, ScriptStates::PageEnd);
  EXPECT_EQ(Box().GetLine(0), Sjis("う"));
  EXPECT_TRUE(State().SkipMode);
}

TEST_F(PlayTest, TheThreeKeySwitchesSkipAndCtrlHeldPassesPages) {
  Start({"@text,1", "{", Sjis("あ"), "}", "@text,1", "{", Sjis("い"), "}", "@keywait"},
        "2 key 3 down\n3 key 3 up\n4 key 3 down\n5 key 3 up\n6 key LCONTROL down\n");
  g_Settings.textSpeed = 0;
  Frame();
  Frame();
  EXPECT_TRUE(State().SkipMode);
  Frame();
  Frame();
  EXPECT_FALSE(State().SkipMode);
  for (int f = 0; f < 60; ++f) Frame();
  EXPECT_TRUE(State().SkipHeld);
  EXPECT_EQ(Box().GetLine(0), Sjis("い"));
}

// The fade to the title after the ending: opaque after 64 ms, the title once past 300.
TEST_F(PlayTest, TheEndingFadeReturnsToTheTitle) {
  Start({"@keywait"}, "2 button right down\n3 button right up\n");
  State().Ending = true;
  Frame();
  Frame();
  ASSERT_EQ(State().ScriptState, ScriptStates::EndingFade);
  // The cancel's frame draws the first 64; 4 x 16 x 5 = 320 > 300 on the fourth after it.
  for (int f = 0; f < 3; ++f) Frame();
  EXPECT_EQ(State().Mode, FrameMode::ScriptPlay);
  Frame();
  EXPECT_EQ(State().Mode, FrameMode::Title);
  EXPECT_FALSE(State().Ending);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "text.dat"));
}

// Bad pages: the messages of the commands, three lines kept, speaker 0 used, names and lines cut.
TEST_F(PlayTest, BadPagesAreLoggedAndKeptInBounds) {
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string longLine;
  for (int i = 0; i < 31; ++i) longLine += Sjis("あ");
  Start({"@def_text", "{", "2 " + longName + " 00ff on", "300 x 1234 off", "}", "@text,200", "{", "a", "b", "c", "d",
         "}", "@text,2", "{", longLine, "}", "@keywait"});
  g_Settings.textSpeed = 9;
  Frame();
  EXPECT_TRUE(Logged("@def_text: errror SCP\\main.scp(4行): キャラ名番号が(0-127)の範囲にありません"));
  EXPECT_EQ(GetFixedText(adv_.Speakers()[2].name), longName.substr(0, 17));
  EXPECT_EQ(adv_.Speakers()[0].color, 0x1234);
  EXPECT_EQ(adv_.Speakers()[2].color, 0x00FF);
  EXPECT_TRUE(Logged("@text: errror SCP\\main.scp(6行): キャラ名番号が(0-127)の範囲にありません"));
  EXPECT_TRUE(Logged("テキストが3行以上設定されています。"));
  EXPECT_TRUE(Logged("text speed 9 is outside 0..7: 0 ms a character used"));
  EXPECT_EQ(Box().GetLine(2), "c");
  EXPECT_EQ(Box().GetName(), "x");
  for (int f = 0; f < 3; ++f) Frame();
  State().ScriptState = ScriptStates::Interpreter;
  Frame();
  EXPECT_EQ(Box().GetLine(0), kTextBoxLineOverflow);
  EXPECT_EQ(Box().GetName(), kTextBoxNameOverflow);  // 17 bytes are more than the plate's 7 characters
}

}  // namespace

namespace {

// The variables are the scene record's; a page brings the record's script, position, speakers
// and name plate up to date; the save comment is cut to 62 bytes with its backslashes as breaks.
TEST_F(PlayTest, TheSceneRecordFollowsTheScript) {
  const std::string comment = "a\\b" + std::string(70, 'c');
  Start({"$[3] = 7", "$FAV[2]++", "@SET_COMMENT " + comment, "@def_text", "{", "4 " + Sjis("名") + " 0abc on", "}",
         "@text,4", "{", Sjis("あ"), "}", "@keywait"});
  for (int f = 0; f < 6; ++f) Frame();
  const SceneRecord& record = adv_.Scene();
  EXPECT_EQ(record.vars[3], 7);
  EXPECT_EQ(record.fav[2], 1);
  EXPECT_EQ(GetFixedText(record.comment), "a\nb" + std::string(59, 'c'));
  EXPECT_EQ(GetFixedText(record.scriptName), "SCP\\main.scp");
  EXPECT_EQ(GetFixedText(record.speakers[4].name), Sjis("名"));
  EXPECT_EQ(record.speakers[4].color, 0x0ABC);
  EXPECT_EQ(record.namePlateShown, 0);  // as the page before left it
  adv_.ScriptReader().SetPos(record.tokenIndex);
  EXPECT_EQ(adv_.ScriptReader().NextToken(), "@text,4");
}

}  // namespace
