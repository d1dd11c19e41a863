// The message history: the store of fifty pages, the screen's keys, wheel and knob, the jump back
// and its refusal.
#include <sstream>
#include <string>

#include "adv/scene/LiveSceneFixture.h"

namespace {

const std::string kA = "\x82\xa0";  // あ
const std::string kI = "\x82\xa2";  // い
const std::string kU = "\x82\xa4";  // う
const std::string kE = "\x82\xa6";  // え

std::vector<std::string> Page(const std::string& text) { return {"@text,1", "{", text, "}"}; }

std::vector<std::string> Pages(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The pages are typed in the first frames; the input's frames count from kLater on.
constexpr int kLater = 1000;

class BacklogTest : public LiveSceneTest {
 protected:
  void StartHistory(const std::vector<std::string>& script, const std::string& input) {
    std::istringstream in(input);
    std::string shifted;
    for (std::string line; std::getline(in, line);) {
      const size_t space = line.find(' ');
      shifted += std::to_string(std::stoi(line.substr(0, space)) + kLater) + line.substr(space) + "\n";
    }
    base_ = platform::CurrentFrame();
    StartScene(script, shifted);
  }
  // Frames through frame n of the input.
  void RunTo(int n) {
    ASSERT_LE(platform::CurrentFrame() - base_, n + kLater);
    while (platform::CurrentFrame() - base_ < n + kLater) Frame();
  }
  // The interpreter's protocol of one page.
  void PushPage(const std::string& name, const std::string& line) {
    adv_.Backlog_Snapshot();
    adv_.Backlog_Push(-1, name);
    adv_.Backlog_Push(0, line);
    ++State().BacklogCount;
  }
  const CBacklog& History() { return adv_.Backlog(); }

  int base_ = 0;
};

TEST_F(BacklogTest, FiftyEntriesShiftWithTheirSnapshots) {
  StartHistory({"@keywait"}, "");
  for (int page = 0; page <= kBacklogEntries; ++page) {
    adv_.Scene().vars[0] = page;
    Box().SetNameVisible(page % 2 == 1);
    PushPage("n" + std::to_string(page), "line " + std::to_string(page));
  }
  ASSERT_EQ(State().BacklogCount, 50);
  for (int i : {0, 1, 48, 49}) {
    EXPECT_EQ(GetFixedText(History().Entry(i).lines[0]), "line " + std::to_string(i + 1));
    EXPECT_EQ(GetFixedText(History().Entry(i).name), "n" + std::to_string(i + 1));
    EXPECT_EQ(History().Entry(i).nameShown, (i + 1) % 2);
    EXPECT_EQ(History().SnapshotOf(i).vars[0], i + 1);
  }
}

TEST_F(BacklogTest, LongLinesAndNames) {
  StartHistory({"@keywait"}, "");
  adv_.Backlog_Snapshot();
  adv_.Backlog_Push(-1, std::string(20, 'n'));
  adv_.Backlog_Push(0, std::string(60, 'a'));
  adv_.Backlog_Push(1, std::string(61, 'b'));
  adv_.Backlog_Push(2, "c");
  adv_.Backlog_Push(3, "ignored");
  const BacklogEntry& e = History().Entry(0);
  EXPECT_EQ(GetFixedText(e.lines[0]), std::string(60, 'a'));
  EXPECT_EQ(GetFixedText(e.lines[1]), "\x81\x9f\x95\xb6\x8e\x9a\x90\x94\x90\xa7\x8c\xc0\x83\x49\x81\x5b\x83\x6f\x81\x5b\x81\x9f");  // ◆文字数制限オーバー◆
  EXPECT_EQ(GetFixedText(e.lines[2]), "c");
  EXPECT_EQ(GetFixedText(e.name), std::string(15, 'n'));
}

// Four pages; the history opened by the wheel on the third, left by Page Down at the newest
// stored entry, opened again and paged by keys, the wheel and the knob, left by Escape.
TEST_F(BacklogTest, KeysWheelAndKnob) {
  StartHistory(Pages({Page(kA), Page(kI), Page(kU), Page(kE), {"@keywait"}}),
               "60 wheel 120\n70 key NEXT down\n71 key NEXT up\n"
               "80 key PRIOR down\n81 key PRIOR up\n90 key PRIOR down\n91 key PRIOR up\n"
               "100 key NUMPAD9 down\n101 key NUMPAD9 up\n110 wheel 120\n120 key NUMPAD3 down\n121 key NUMPAD3 up\n"
               "130 wheel -120\n140 mouse 768 470\n141 button left down\n142 button left up\n"
               "150 key ESCAPE down\n151 key ESCAPE up\n");
  UntilPageEnd();
  NextPage();
  NextPage();
  NextPage();
  ASSERT_EQ(State().BacklogCount, 4);
  const uint16_t pageColor = Box().GetColor();
  RunTo(61);
  ASSERT_EQ(State().Mode, FrameMode::History);
  EXPECT_EQ(History().Cursor(), 2);
  EXPECT_EQ(Box().GetLine(0), kU);
  EXPECT_EQ(Box().GetColor(), 0xFFF0);
  RunTo(71);  // at the newest stored entry: back to the page, as it was
  EXPECT_EQ(State().Mode, FrameMode::ScriptPlay);
  EXPECT_EQ(Box().GetLine(0), kE);
  EXPECT_EQ(Box().GetColor(), pageColor);
  RunTo(81);
  ASSERT_EQ(State().Mode, FrameMode::History);  // opened by Page Up
  EXPECT_EQ(History().Cursor(), 2);
  RunTo(91);
  EXPECT_EQ(History().Cursor(), 1);
  EXPECT_EQ(Box().GetLine(0), kI);
  RunTo(101);
  EXPECT_EQ(History().Cursor(), 0);
  RunTo(111);
  EXPECT_EQ(History().Cursor(), 0);  // the oldest stays
  EXPECT_EQ(Box().GetLine(0), kA);
  RunTo(121);
  EXPECT_EQ(History().Cursor(), 1);
  RunTo(131);
  EXPECT_EQ(History().Cursor(), 2);
  RunTo(142);  // the knob at its top picks the oldest entry
  EXPECT_EQ(History().Hover(), BacklogHover::ScrollBar);
  EXPECT_EQ(History().Cursor(), 0);
  EXPECT_EQ(Box().GetLine(0), kA);
  RunTo(151);
  EXPECT_EQ(State().Mode, FrameMode::ScriptPlay);
  EXPECT_EQ(Box().GetLine(0), kE);
}

// Page one red with $[3] 7, page two blue with $[3] 8; the jump from page one's entry.
TEST_F(BacklogTest, JumpBackRestoresTheScene) {
  StartHistory(Pages({{"$[3] = 7", "@bg_load red.png", "@bg_change 0"}, Page(kA),
                      {"$[3] = 8", "@bg_load blue.png", "@bg_change 0"}, Page(kI), {"@keywait"}}),
               "60 key PRIOR down\n61 key PRIOR up\n100 mouse 640 580\n101 button left down\n102 button left up\n");
  // The values of the last save go with every page after it.
  Game().progress = GameProgressRecord{1234, 2, 500, 3};
  ASSERT_TRUE(adv_.WriteSaveSlot(1));
  UntilPageEnd();
  NextPage();
  Game().progress = GameProgressRecord{5, 1, 7, 1};
  RunTo(61);
  ASSERT_EQ(State().Mode, FrameMode::History);
  RunTo(100);
  EXPECT_EQ(History().Phase(), 0);
  EXPECT_EQ(History().JumpX(), 576);
  EXPECT_EQ(History().CloseX(), 704);
  State().AutoMode = true;
  RunTo(101);
  EXPECT_EQ(State().Mode, FrameMode::ScriptPlay);
  EXPECT_FALSE(State().AutoMode);
  EXPECT_EQ(State().BacklogCount, 0);
  EXPECT_EQ(adv_.Scene().vars[3], 7);
  EXPECT_EQ(adv_.FrontBackgroundChannel(), 1);
  EXPECT_EQ(Game().progress, (GameProgressRecord{1234, 2, 500, 3}));
  UntilPageEnd();
  EXPECT_EQ(Pixel(100, 100), kSceneRed);
  EXPECT_EQ(Box().GetLine(0), kA);
  EXPECT_EQ(State().BacklogCount, 1);  // filling again from the restored page
}

// Page one after @rollback_off: no jump, neither by the pointer nor by Left and a decide.
TEST_F(BacklogTest, JumpRefusedWhereRollbackWasOff) {
  StartHistory(Pages({{"$[3] = 7", "@rollback_off"}, Page(kA), {"@rollback_on", "$[3] = 8"}, Page(kI), {"@keywait"}}),
               "60 key PRIOR down\n61 key PRIOR up\n100 mouse 640 580\n102 key LEFT down\n103 key LEFT up\n"
               "104 key RETURN down\n105 key RETURN up\n110 button left down\n111 button left up\n");
  UntilPageEnd();
  NextPage();
  RunTo(101);
  ASSERT_EQ(State().Mode, FrameMode::History);
  EXPECT_EQ(History().Hover(), BacklogHover::Close);  // the pointer cannot pick the jump
  RunTo(103);
  EXPECT_EQ(History().Hover(), BacklogHover::Jump);
  RunTo(112);
  EXPECT_EQ(State().Mode, FrameMode::History);
  EXPECT_EQ(State().BacklogCount, 2);
  EXPECT_EQ(adv_.Scene().vars[3], 8);
}

}  // namespace
