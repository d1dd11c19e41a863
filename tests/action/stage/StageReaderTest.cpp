/*
 * Runs stage file text through the tokenizer and the stage reader, then checks the action state,
 * the requests for pictures, music and boss, and the number of log lines added. Most tests go
 * through StageRun, which gives each run a state of its own; the last one loads entries from a
 * package written to a temporary folder. The log queue and the random state are globals shared by
 * the tests, so log lines are counted as a difference and the one test that checks drawn values
 * sets the random state first.
 */
#include "action/stage/StageReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/Random.h"
#include "framework/TokenReader.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace {

// A second Apply on the same run starts from the state the first one left, so independent inputs
// each take their own StageRun.
struct StageRun {
  std::unique_ptr<ActionState> state = std::make_unique<ActionState>();
  StageRequests requests;
  size_t logLines = 0;

  // Applies a file of CR LF lines; answers the log lines it added.
  size_t Apply(const std::string& text) {
    CTokenReader reader;
    reader.Tokenize(text);
    // Taken after Tokenize, so that only lines logged while the tokens are applied are counted.
    const size_t before = g_LogQueue.Lines().size();
    CStageReader::Apply(reader, *state, requests);
    return logLines = g_LogQueue.Lines().size() - before;
  }
};

TEST(StageReaderTest, ExampleFileSetsItsValuesAndDrawsRandomPositionsInOrder) {
  StageRun run;
  // The draws are used up in record order: x, y and the two directions of the first enemy, then
  // direction and angle of the second. One draw more or less would shift every value after it.
  g_RandomState = 1;  // draws 41, 18467, 6334, 26500, 19169, 15724
  EXPECT_EQ(run.Apply("STAGE:\r\n2\r\nROUND:\r\n1\r\nTIME:\r\n180\r\nTEKISET:\r\n0,rnd,rnd,2\r\n"
                      "7,200,150,1,40\r\n:ENDDATA\r\nITEMSET:\r\n1,120,100\r\n:ENDDATA\r\nBOSSHP:\r\nRESET\r\n"
                      "BOSSSET:\r\n0\r\n"),
            0u);
  const ActionState& s = *run.state;
  EXPECT_EQ(s.stageInfo.stage, 2);
  EXPECT_EQ(s.stageInfo.round, 1);
  // Round 1 sets the lives; a fresh state has 0, as the round 2 test further down shows.
  EXPECT_EQ(s.player.lives, 6);
  EXPECT_EQ(s.powerLevel, 0);
  // The file gives seconds and the state holds milliseconds: 180 becomes 180000.
  EXPECT_EQ(s.timeLeft, 180000);
  ASSERT_EQ(s.enemyCount, 2);
  const EnemyRecord& a = s.enemies[0];
  EXPECT_EQ(a.kind, 0);
  // 41 % 200 + 100 = 141, and below 18467 % 150 + 75 = 92.
  EXPECT_EQ(a.x, 41 % 200 + 100);
  EXPECT_EQ(a.y, 18467 % 150 + 75);
  EXPECT_EQ(a.x0, a.x);
  EXPECT_EQ(a.speed, 2);
  EXPECT_EQ(a.dx, 1);  // 6334 is even
  EXPECT_EQ(a.dy, 1);  // 26500 is even
  const EnemyRecord& b = s.enemies[1];
  EXPECT_EQ(b.kind, 7);
  EXPECT_EQ(b.dx, -1);  // 19169 is odd
  // The fifth field goes to dy and also moves the start: y = 150 + 40 = 190, while y0 keeps the
  // 150 of the file.
  EXPECT_EQ(b.dy, 40);
  EXPECT_EQ(b.x0, 200);
  EXPECT_EQ(b.y0, 150);
  EXPECT_EQ(b.y, 190);
  // A multiple of ten degrees below 360: 15724 % 36 = 28, so 280.
  EXPECT_EQ(b.angle, 15724 % 36 * 10);
  ASSERT_EQ(s.itemCount, 1);
  EXPECT_EQ(s.items[0].kind, 1);
  EXPECT_EQ(s.items[0].x, 120);
  EXPECT_EQ(s.items[0].y, 100);
  EXPECT_EQ(s.items[0].active, 1);
  EXPECT_TRUE(s.bossRefill);
  EXPECT_TRUE(run.requests.boss);
  EXPECT_EQ(run.requests.bossKind, 0);
  EXPECT_FALSE(run.requests.pictures);
  EXPECT_FALSE(run.requests.music);
}

TEST(StageReaderTest, AbsentKeysKeepThePreviousStage) {
  StageRun run;
  ActionState& s = *run.state;
  // Every field starts with a recognisable value, so a key that wrongly cleared or replaced one
  // would show. The time and the boss refill are the exceptions checked here: they are set anew
  // even without their keys.
  s.stageInfo = {4, 2, "pic", "next.scp", "over.scp", "m.ogg"};
  s.player.lives = 3;
  s.powerLevel = 2;
  s.enemyCount = 5;
  s.itemCount = 7;
  s.timeLimit = 999000;
  s.timeLeft = 12;
  s.bossRefill = false;
  EXPECT_EQ(run.Apply("STAGE:\r\n5\r\n"), 0u);
  EXPECT_EQ(s.stageInfo.stage, 5);
  EXPECT_EQ(s.stageInfo.round, 2);
  EXPECT_EQ(s.stageInfo.pictureName, "pic");
  EXPECT_EQ(s.stageInfo.nextScript, "next.scp");
  EXPECT_EQ(s.stageInfo.gameOverScript, "over.scp");
  EXPECT_EQ(s.stageInfo.musicName, "m.ogg");
  EXPECT_EQ(s.player.lives, 3);
  EXPECT_EQ(s.powerLevel, 2);
  EXPECT_EQ(s.enemyCount, 5);
  EXPECT_EQ(s.itemCount, 7);
  EXPECT_EQ(s.timeLeft, 999000);  // no *TIME: the time limit
  EXPECT_TRUE(s.bossRefill);      // no *BOSSHP: RESET
  EXPECT_FALSE(run.requests.boss);
}

TEST(StageReaderTest, NamesListsAndLabelsInAnyOrder) {
  StageRun run;
  ActionState& s = *run.state;
  run.Apply("NEXTSCP:\r\nnext.scp\r\nBGSET:\r\ncover1,pict1\r\nROUND:\r\n2\r\nBGMSET:\r\nbgm1.ogg\r\n"
            "GAMEOVERSCP:\r\nover.scp\r\nBOSSHP:\r\nCONTINUE\r\n");
  EXPECT_EQ(s.stageInfo.round, 2);
  EXPECT_EQ(s.player.lives, 0);  // round 2 keeps lives and power
  EXPECT_EQ(s.stageInfo.nextScript, "next.scp");
  EXPECT_EQ(s.stageInfo.gameOverScript, "over.scp");
  // Of the two names in BGSET the second is the picture, kept in the stage info and also
  // requested; the first is the cover.
  EXPECT_EQ(s.stageInfo.pictureName, "pict1");
  EXPECT_EQ(s.stageInfo.musicName, "bgm1.ogg");
  EXPECT_TRUE(run.requests.pictures);
  EXPECT_EQ(run.requests.coverName, "cover1");
  EXPECT_EQ(run.requests.pictureName, "pict1");
  EXPECT_TRUE(run.requests.music);
  EXPECT_FALSE(s.bossRefill);
}

TEST(StageReaderTest, ValueOnTheLabelsLineIsDiscarded) {
  StageRun run;
  run.Apply("STAGE: 5\r\n3\r\n");
  EXPECT_EQ(run.state->stageInfo.stage, 3);
  StageRun next;
  next.Apply("STAGE: 5\r\nROUND:\r\n1\r\n");  // the next label converts to 0
  EXPECT_EQ(next.state->stageInfo.stage, 0);
}

TEST(StageReaderTest, ListWithoutEndRunsToTheEndOfTheFile) {
  StageRun run;
  // The item label and record become enemy records, which are refused; the item list is then
  // found behind the cursor.
  EXPECT_EQ(run.Apply("TEKISET:\r\n0,100,100,1\r\nITEMSET:\r\n1,120,100\r\n"), 2u);
  EXPECT_EQ(run.state->enemyCount, 1);
  EXPECT_EQ(run.state->itemCount, 1);
  StageRun last;
  // No label follows this open list, so both records are taken and the end of the tokens closes
  // it.
  last.Apply("ITEMSET:\r\n2,50,60\r\n3,70,80\r\n");
  EXPECT_EQ(last.state->itemCount, 2);
}

// In each case the records in the text equal logs + enemies + items: a record is either taken or
// refused with one line.
struct RefusedCase {
  const char* text;
  size_t logs;
  int enemies;
  int items;
};

class RefusedRecords : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedRecords, AreLeftOutWithALogLine) {
  const RefusedCase c = GetParam();
  StageRun run;
  EXPECT_EQ(run.Apply(c.text), c.logs) << c.text;
  EXPECT_EQ(run.state->enemyCount, c.enemies) << c.text;
  EXPECT_EQ(run.state->itemCount, c.items) << c.text;
}

// Enemy kinds end at 7 and item kinds at 9. For an enemy position rnd and Rnd are taken but RND is
// refused, and an item takes no rnd at all. Positions must lie inside the field: 17,33 is taken,
// while x = 5 or 400 and y = 20 or 300 are not. An enemy needs four fields, kind 7 a fifth, an
// item three. A number too large for 32 bits refuses its record.
INSTANTIATE_TEST_SUITE_P(
    Tables, RefusedRecords,
    ::testing::Values(RefusedCase{"TEKISET:\r\n8,100,100,1\r\n-1,100,100,1\r\n0,100,100,1\r\n:ENDDATA\r\n", 2, 1, 0},
                      RefusedCase{"ITEMSET:\r\n10,100,100\r\n9,100,100\r\n:ENDDATA\r\n", 1, 0, 1},
                      RefusedCase{"TEKISET:\r\nRND,100,100,1\r\n0,RND,100,1\r\n0,rnd,Rnd,1\r\n:ENDDATA\r\n", 2, 1, 0},
                      RefusedCase{"TEKISET:\r\n0,400,100,1\r\n0,100,300,1\r\n0,5,100,1\r\n0,100,20,1\r\n"
                                  "0,17,33,1\r\n:ENDDATA\r\n",
                                  4, 1, 0},
                      RefusedCase{"ITEMSET:\r\n1,16,100\r\n1,100,298\r\n1,rnd,100\r\n:ENDDATA\r\n", 3, 0, 0},
                      RefusedCase{"TEKISET:\r\n0,100,100\r\n7,100,100,1\r\n:ENDDATA\r\nITEMSET:\r\n1,100\r\n"
                                  ":ENDDATA\r\n",
                                  3, 0, 0},
                      RefusedCase{"TEKISET:\r\n0,99999999999999,100,1\r\n:ENDDATA\r\n", 1, 0, 0}));

TEST(StageReaderTest, TablesKeepTheirCapacity) {
  std::string text = "TEKISET:\r\n";
  for (int i = 0; i < 20; ++i) text += "1,100," + std::to_string(100 + i) + ",1\r\n";
  text += ":ENDDATA\r\nITEMSET:\r\n";
  for (int i = 0; i < 70; ++i) text += "2,100," + std::to_string(100 + i) + "\r\n";
  text += ":ENDDATA\r\n";
  StageRun run;
  // 20 enemies for 16 places leave 4 refused, 70 items for 64 places leave 6.
  EXPECT_EQ(run.Apply(text), 4u + 6u);
  EXPECT_EQ(run.state->enemyCount, kEnemyCapacity);
  // The last place still holds the sixteenth record, y = 100 + 15, so the surplus is dropped and
  // does not overwrite it.
  EXPECT_EQ(run.state->enemies[15].y, 115);
  EXPECT_EQ(run.state->itemCount, kItemCapacity);
  EXPECT_EQ(run.state->items[63].y, 163);
}

// The expected values after the run; a speed of -1 means that the text has no enemy to check.
struct ValueCase {
  const char* text;
  size_t logs;
  int32_t stage, round, timeLeft, speed;
};

class SingleValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SingleValues, OutsideTheirRangesAreRefusedOrClamped) {
  const ValueCase c = GetParam();
  StageRun run;
  // Neither value is a default, so a refused STAGE or ROUND must leave exactly 4 and 2.
  run.state->stageInfo.stage = 4;
  run.state->stageInfo.round = 2;
  EXPECT_EQ(run.Apply(c.text), c.logs) << c.text;
  EXPECT_EQ(run.state->stageInfo.stage, c.stage) << c.text;
  EXPECT_EQ(run.state->stageInfo.round, c.round) << c.text;
  EXPECT_EQ(run.state->timeLeft, c.timeLeft) << c.text;
  if (c.speed >= 0) {
    EXPECT_EQ(run.state->enemies[0].speed, c.speed) << c.text;
  }
}

// STAGE and ROUND are refused outside their ranges, while time and speed are clamped; either way
// one line is logged. 2147483 s is the longest whole time whose milliseconds fit in an int32_t:
// 2147484 s would give 2147484000, above 2147483647, and becomes 2147483000.
INSTANTIATE_TEST_SUITE_P(
    Keys, SingleValues,
    ::testing::Values(ValueCase{"STAGE:\r\n10\r\n", 1, 4, 2, 180000, -1},
                      ValueCase{"STAGE:\r\n-1\r\n", 1, 4, 2, 180000, -1},
                      ValueCase{"STAGE:\r\n9\r\n", 0, 9, 2, 180000, -1},
                      ValueCase{"ROUND:\r\n0\r\n", 1, 4, 2, 180000, -1},
                      ValueCase{"ROUND:\r\n4\r\n", 1, 4, 2, 180000, -1},
                      ValueCase{"ROUND:\r\n3\r\n", 0, 4, 3, 180000, -1},
                      ValueCase{"TIME:\r\n2147483\r\n", 0, 4, 2, 2147483000, -1},
                      ValueCase{"TIME:\r\n2147484\r\n", 1, 4, 2, 2147483000, -1},
                      ValueCase{"TIME:\r\n-5\r\n", 1, 4, 2, 0, -1},
                      ValueCase{"TEKISET:\r\n1,100,100,1000000000\r\n", 1, 4, 2, 180000, kMaxEnemySpeed},
                      ValueCase{"TEKISET:\r\n1,100,100,-3\r\n", 1, 4, 2, 180000, 0},
                      ValueCase{"TEKISET:\r\n1,100,100,32\r\n", 0, 4, 2, 180000, 32}));

// The last boss kind is 6, one below the last enemy kind. A refused kind leaves the request unset.
TEST(StageReaderTest, BossKindOutsideItsTableIsRefused) {
  StageRun run;
  EXPECT_EQ(run.Apply("BOSSSET:\r\n7\r\n"), 1u);
  EXPECT_FALSE(run.requests.boss);
  StageRun six;
  EXPECT_EQ(six.Apply("BOSSSET:\r\n6\r\n"), 0u);
  EXPECT_TRUE(six.requests.boss);
  EXPECT_EQ(six.requests.bossKind, 6);
}

TEST(StageReaderTest, MissingOrEmptyFileChangesNothing) {
  TempDir dir;
  {
    // The inner block closes the stream, so the package is fully written before it is opened for
    // reading.
    std::ofstream out(dir / "system.pkd", std::ios::binary);
    out << BuildPackage({{"STAGEDATA\\empty.conf", ""}, {"STAGEDATA\\one.conf", "STAGE:\r\n7\r\n"}});
  }
  CPackFile pack;
  ASSERT_TRUE(pack.Open(dir / "system.pkd"));
  auto state = std::make_unique<ActionState>();
  state->stageInfo.stage = 3;
  StageRequests requests;
  EXPECT_FALSE(CStageReader::Load(pack, "missing", *state, requests));
  // An empty entry answers false just like an absent one, and the stage set above stays.
  EXPECT_FALSE(CStageReader::Load(pack, "empty", *state, requests));
  EXPECT_EQ(state->stageInfo.stage, 3);
  EXPECT_TRUE(CStageReader::Load(pack, "one", *state, requests));
  EXPECT_EQ(state->stageInfo.stage, 7);
}

}  // namespace
