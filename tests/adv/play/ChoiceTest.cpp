// The choice menu, the timed choice, the clickable areas and the flow commands, run by script
// play on the engine with scripted clicks and keys.
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "adv/play/ChoiceMenu.h"
#include "adv/scene/UnlockData.h"
#include "PlayFixture.h"
#include "adv/ScriptStates.h"
#include "support/PngWriter.h"

namespace {

// A menu of count entries whose label Lk sets $[1] to 10 + k and waits.
std::vector<std::string> Menu(int count) {
  std::string block = "{";
  for (int k = 0; k < count; ++k) block += " c" + std::to_string(k) + ",*L" + std::to_string(k);
  std::vector<std::string> lines{"@select", block + " }", "@keywait"};
  for (int k = 0; k < count; ++k) {
    lines.push_back("L" + std::to_string(k) + ":");
    lines.push_back("$[1] = " + std::to_string(10 + k));
    lines.push_back("@keywait");
  }
  return lines;
}

struct ClickCase {
  int count, entry, dx, dy;  // the point from the box's top-left corner
  bool taken;
};

class ChoiceClickTest : public PlayTest, public testing::WithParamInterface<ClickCase> {};

// Each entry of 1- to 4-entry menus by a click inside its box; on the box's edges the click
// does not count.
TEST_P(ChoiceClickTest, ClickOnItsBox) {
  const ClickCase& c = GetParam();
  const int x = kChoiceBoxX + c.dx;
  const int y = kChoiceBoxY + CChoiceMenu::BoxOffset(c.count, c.entry) + c.dy;
  Start(Menu(c.count), "2 mouse " + std::to_string(x) + " " + std::to_string(y) +
                           "\n3 button left down\n4 button left up\n");
  Frame();
  ASSERT_EQ(State().ScriptState, ScriptStates::Choice);
  for (int f = 0; f < 5; ++f) Frame();
  EXPECT_EQ(adv_.Scene().vars[1], c.taken ? 10 + c.entry : 0);
  EXPECT_EQ(State().ScriptState, c.taken ? ScriptStates::PageEnd : ScriptStates::Choice);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ChoiceClickTest,
    testing::Values(ClickCase{1, 0, 256, 14, true}, ClickCase{2, 0, 1, 1, true}, ClickCase{2, 1, 511, 27, true},
                    ClickCase{3, 0, 256, 1, true}, ClickCase{3, 1, 256, 14, true}, ClickCase{3, 2, 256, 27, true},
                    ClickCase{4, 0, 256, 14, true}, ClickCase{4, 1, 256, 14, true}, ClickCase{4, 2, 256, 14, true},
                    ClickCase{4, 3, 256, 14, true}, ClickCase{4, 3, 0, 14, false}, ClickCase{4, 3, 512, 14, false},
                    ClickCase{4, 0, 256, 0, false}, ClickCase{1, 0, 256, 28, false}));

struct KeyCase {
  int count;
  std::string keys;  // presses before Return, one a frame
  int entry;
};

class ChoiceKeyTest : public PlayTest, public testing::WithParamInterface<KeyCase> {};

// Up and Down wrap at the ends; Return takes the cursor's entry wherever the pointer is.
TEST_P(ChoiceKeyTest, KeysMoveAndDecide) {
  const KeyCase& c = GetParam();
  std::string input = "1 mouse 5 5\n";
  int frame = 2;
  for (const char k : c.keys) {
    const std::string name = k == 'u' ? "UP" : "DOWN";
    input += std::to_string(frame) + " key " + name + " down\n" + std::to_string(frame + 1) + " key " + name + " up\n";
    frame += 2;
  }
  input += std::to_string(frame) + " key RETURN down\n" + std::to_string(frame + 1) + " key RETURN up\n";
  Start(Menu(c.count), input);
  for (int f = 0; f < frame + 4; ++f) Frame();
  EXPECT_EQ(adv_.Scene().vars[1], 10 + c.entry);
}

INSTANTIATE_TEST_SUITE_P(Keys, ChoiceKeyTest,
                         testing::Values(KeyCase{1, "", 0}, KeyCase{2, "d", 1}, KeyCase{3, "u", 2},
                                         KeyCase{4, "ddd", 3}, KeyCase{4, "dddd", 0}, KeyCase{4, "du", 0}));

// A timed choice that nobody decides beeps once as each of the segments 21 to 29 passes, then
// takes the timeout target once the time is passed.
TEST_F(PlayTest, TimedChoiceBeepsThroughItsSegmentsAndTimesOut) {
  Start({"@battle_select", "{ a,*A,0 b,*B,0 },1,*T", "A:", "$[1] = 1", "@keywait", "T:", "$[1] = 9", "@keywait"});
  Frame();
  ASSERT_EQ(State().ScriptState, ScriptStates::TimedChoice);
  const ChoiceEntries& entries = adv_.Choices().entries;
  std::vector<int> beeps;
  int frames = 0;
  while (State().ScriptState == ScriptStates::TimedChoice && frames < 200) {
    const int before = entries.lastBeep;
    Frame();
    ++frames;
    if (entries.lastBeep != before) beeps.push_back(entries.lastBeep);
  }
  EXPECT_EQ(beeps, (std::vector<int>{21, 22, 23, 24, 25, 26, 27, 28, 29}));
  // The choice runs from its command's own frame: the 63rd frame of 16 ms passes 1000 ms.
  EXPECT_EQ(frames + 1, 63);
  EXPECT_EQ(entries.cursor, kTimeoutEntry);
  Frame();
  EXPECT_EQ(adv_.Scene().vars[1], 9);
}

// Entries below $[99] are neither shown nor hovered; a click on one does not take it.
TEST_F(PlayTest, TimedChoiceOffersOnlyEntriesReachingTheThreshold) {
  Start({"$[99] = 5", "@battle_select", "{ a,*A,4 b,*B,5 },30,*T", "A:", "$[1] = 1", "@keywait", "B:", "$[1] = 2",
         "@keywait"},
        "2 mouse 400 236\n3 button left down\n4 button left up\n6 mouse 400 268\n7 button left down\n8 button left up\n");
  for (int f = 0; f < 6; ++f) Frame();
  EXPECT_EQ(adv_.Scene().vars[1], 0);
  for (int f = 0; f < 5; ++f) Frame();
  EXPECT_EQ(adv_.Scene().vars[1], 2);
}

struct BadBlockCase {
  const char* name;
  std::vector<std::string> script;
  int32_t state;  // after the first frame: a time of 0 or less has already run out
  std::string message;  // a line the log holds
};

void PrintTo(const BadBlockCase& c, std::ostream* os) { *os << c.name; }

class ChoiceBadInputTest : public PlayTest, public testing::WithParamInterface<BadBlockCase> {};

TEST_P(ChoiceBadInputTest, LogsAndNeverLeavesItsTables) {
  const BadBlockCase& c = GetParam();
  Start(c.script);
  Frame();
  EXPECT_EQ(State().ScriptState, c.state);
  EXPECT_TRUE(Logged(c.message)) << testing::PrintToString(Messages());
  for (int f = 0; f < 100; ++f) Frame();  // whatever follows runs without a fault
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ChoiceBadInputTest,
    testing::Values(
        BadBlockCase{"NoEntries", {"@select", "{ nocomma }", "@keywait"}, ScriptStates::Interpreter,
                     "@select : the block gives no entry: no choice is offered"},
        BadBlockCase{"FiveEntries", {"@select", "{ a,*x b,*x c,*x d,*x e,*x }", "x:", "@keywait"},
                     ScriptStates::Choice, "@select : a choice holds 4 entries: the entry 'e,*x' is left out"},
        BadBlockCase{"NoOpen", {"@select"}, ScriptStates::Interpreter, "not found { in @select"},
        BadBlockCase{"NoClose", {"@battle_select", "{ a,*x,1"}, ScriptStates::Interpreter,
                     "not found } in @battle_select"},
        BadBlockCase{"ShortEntry", {"@battle_select", "{ a,*x b,*x,1 },5,*x", "x:", "@keywait"},
                     ScriptStates::TimedChoice,
                     "(SCP\\main.scp.SCP)2行目 : error : '@battle_select a,*x' :　コマンド引数に問題があります。"},
        BadBlockCase{"ShortClosing", {"@battle_select", "{ a,*x,1 },5", "@keywait"}, ScriptStates::Interpreter,
                     "(SCP\\main.scp.SCP)2行目 : error : '@battle_select },5' :　コマンド引数に問題があります。"},
        BadBlockCase{"ZeroTime", {"@battle_select", "{ a,*x,1 },0,*x", "x:", "@keywait"}, ScriptStates::Interpreter,
                     "@battle_select : a time of 0 s runs out at once: the timeout target is taken"},
        BadBlockCase{"NegativeTime", {"@battle_select", "{ a,*x,1 },-3,*x", "x:", "@keywait"},
                     ScriptStates::Interpreter,
                     "@battle_select : a time of -3 s runs out at once: the timeout target is taken"},
        BadBlockCase{"LongCaption",
                     {"@select", "{ " + std::string(64, 'w') + ",*x }", "x:", "@keywait"}, ScriptStates::Choice,
                     "@select : the caption of entry 0 has 64 characters or more and is not shown: " +
                         std::string(64, 'w')}),
    [](const testing::TestParamInfo<BadBlockCase>& info) { return info.param.name; });

// Memories flags 1 and 20 are bytes 60 and 79 of data.dat; 0 and 21 are refused with nothing
// written. Rollback off and on reach the engine and the scene record.
TEST_F(PlayTest, MemoryFlagsAndRollback) {
  Start({"@OMOIDE_FLAG_SET 1", "@OMOIDE_FLAG_SET 20", "@OMOIDE_FLAG_SET 21", "@OMOIDE_FLAG_SET 0", "@rollback_off",
         "@keywait", "@rollback_on", "@keywait"});
  Frame();
  const std::string bytes = ReadFileBytes(dir_.path() / "data.dat");
  ASSERT_EQ(bytes.size(), kUnlockDataSize);
  for (size_t i = 0; i < kUnlockDataSize; ++i) EXPECT_EQ(bytes[i], i == 60 || i == 79 ? 1 : 0) << i;
  EXPECT_TRUE(Logged("思い出フラグ[20]を設定しました。"));
  EXPECT_TRUE(Logged("@OMOIDE_FLAG_SET に指定できる数値(1-20)ではありません。 -> 21"));
  EXPECT_TRUE(Logged("@OMOIDE_FLAG_SET に指定できる数値(1-20)ではありません。 -> 0"));
  EXPECT_FALSE(State().RollbackEnabled);
  EXPECT_EQ(adv_.Scene().rollback, 0);
  State().ScriptState = ScriptStates::Interpreter;
  Frame();
  EXPECT_TRUE(State().RollbackEnabled);
  EXPECT_EQ(adv_.Scene().rollback, 1);
  g_UnlockData = UnlockData{};
}

// A hit map beside the program: columns of ten pixels in the seven area colours, then red at
// alpha 128, then black.
class ClickableTest : public PlayTest {
 protected:
  void WriteHitMap() {
    const uint32_t colors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF, 0xFF0000, 0x000000};
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 90; ++x) {
        const uint32_t c = colors[x / 10];
        rgba.insert(rgba.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
                                 static_cast<uint8_t>(x / 10 == 7 ? 128 : 255)});
      }
    WriteFileBytes(map_, velune_test::MakePng(90, 10, PNG_COLOR_TYPE_RGBA, 8, rgba));
  }
  // A name of each test process's own: the tests run side by side in the one program folder.
  static std::string MapName() { return "choice-test-hitmap-" + std::to_string(getpid()) + ".png"; }
  void SetUp() override {
    PlayTest::SetUp();
    map_ = std::filesystem::path(platform::ToHostPath(platform::GetProgramFolder())) / MapName();
  }
  void TearDown() override {
    std::filesystem::remove(map_);
    PlayTest::TearDown();
  }
  std::filesystem::path map_;
};

TEST_F(ClickableTest, AreasAnswerByTheirColourAndRunTheirBlocks) {
  Start({"@keywait", "A0[", "$[1] = 1", "]", "A1[", "$[1] = 2", "]", "B0[", "$[1] = 3", "]"},
        "2 mouse 5 5\n3 button left down\n4 button left up\n"
        "8 button left down\n9 button left up\n12 mouse 15 5\n13 button left down\n14 button left up\n"
        "16 mouse 75 5\n17 button left down\n18 button left up\n");
  WriteHitMap();
  SceneRecord record;
  SetFixedText(record.hitMapName, MapName());
  record.clickScopeActive = 1;
  record.clickScopePos = 0;
  record.clickTable[0][1].value = 0;                         // A moves on to entry 1
  record.clickTable[1][1] = ClickEntry{0, 1};                // B jumps back to entry 0
  CClickableAreas& areas = adv_.Choices().areas;
  areas.Apply(record);
  ASSERT_TRUE(State().ClickableScopeActive);
  for (int column = 0; column < 9; ++column)
    EXPECT_EQ(adv_.HitMapRegion(10 * column + 5, 5), column < 7 ? column + 1 : 0) << column;
  for (const platform::Point p : {platform::Point{-1, 0}, {0, -1}, {90, 0}, {0, 10}})
    EXPECT_EQ(adv_.HitMapRegion(p.x, p.y), -1) << p.x << "," << p.y;

  State().ScriptState = ScriptStates::Clickable;
  for (int f = 0; f < 6; ++f) Frame();  // red, entry 0
  EXPECT_EQ(adv_.Scene().vars[1], 1);
  EXPECT_EQ(State().ScriptState, ScriptStates::Clickable);
  EXPECT_EQ(areas.CurrentEntry(0), 1);
  for (int f = 0; f < 5; ++f) Frame();  // red again, entry 1
  EXPECT_EQ(adv_.Scene().vars[1], 2);
  for (int f = 0; f < 5; ++f) Frame();  // green
  EXPECT_EQ(adv_.Scene().vars[1], 3);
  EXPECT_EQ(areas.ChosenArea(), 1);
  EXPECT_EQ(areas.CurrentEntry(1), 0);
  for (int f = 0; f < 5; ++f) Frame();  // the half-transparent red answers nothing
  EXPECT_EQ(adv_.Scene().vars[1], 3);
  EXPECT_EQ(State().ScriptState, ScriptStates::Clickable);
}

// The last entry has no next: "]" leaves the area on it; a label that is missing is logged.
TEST_F(ClickableTest, TheLastEntryStaysAndAMissingLabelIsLogged) {
  Start({"@keywait", "A31[", "]"}, "2 mouse 15 5\n3 button left down\n4 button left up\n"
                                   "6 mouse 5 5\n7 button left down\n8 button left up\n");
  WriteHitMap();
  SceneRecord record;
  SetFixedText(record.hitMapName, MapName());
  record.clickScopeActive = 1;
  record.clickCurrent[0] = 31;
  adv_.Choices().areas.Apply(record);
  State().ScriptState = ScriptStates::Clickable;
  for (int f = 0; f < 5; ++f) Frame();
  EXPECT_TRUE(Logged("@clickable : error : 指定されたラベル(B0)がありません。 [0行目]")) << testing::PrintToString(Messages());
  for (int f = 0; f < 5; ++f) Frame();
  EXPECT_EQ(adv_.Choices().areas.CurrentEntry(0), 31);
  EXPECT_EQ(State().ScriptState, ScriptStates::Clickable);
}

}  // namespace
