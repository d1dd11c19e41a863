#include "tests/adv/layers/LayersFixture.h"

namespace layers_test {
namespace {

// "@bg_load" fills the hidden channel, logs its times, names the channel in the scene record
// and marks a CG of that name as seen; a missing picture is logged and the channel keeps what it
// showed.
TEST_F(LayersTest, BgLoadIntoTheHiddenChannel) {
  adv_.SubBGLoadFromPNG(0, "BG\\red.png");
  g_LogQueue = CLogQueue{};
  Run({"@bg_load cg01.png"});
  EXPECT_EQ(adv_.Background().Channel(1).name, "BG\\cg01.png");
  EXPECT_EQ(GetFixedText(adv_.Scene().bgNames[1]), "cg01.png");
  EXPECT_EQ(host_.seen, std::vector<int>{3});
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].rfind("@bg_load. channel1 : cg01.png (DISK ", 0), 0u);
  Run({"@bg_change 0"});
  Frame(16);
  EXPECT_EQ(At(5, 5), kBlue);

  g_LogQueue = CLogQueue{};
  Run({"@bg_load nothere.png"});  // into channel 0, which still holds red
  EXPECT_EQ(Messages()[0], "指定されたファイル BG\\nothere.png のロードに失敗");
  EXPECT_EQ(g_LogQueue.Lines()[0].rfind("[CADV::SubBGLoadFromPNG : 0] ", 0), 0u);
  EXPECT_EQ(GetFixedText(adv_.Scene().bgNames[0]), "nothere.png");
  EXPECT_EQ(adv_.Background().Channel(0).name, "BG\\red.png");
  Run({"@bg_change 1"});
  Frame(16);
  EXPECT_EQ(At(5, 5), kRed);
}

// Bad arguments: logged where the command's syntax is broken, and no effect can hold the script:
// a time of 0 ends the effect in its first frame, and a scroll that has no speed ends at once.
struct BadCase {
  const char* name;
  std::vector<std::string> script;
  bool logged;
  bool starts;  // state 4 and effect busy after the command
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadArgumentTest : public LayersTest, public testing::WithParamInterface<BadCase> {};

TEST_P(BadArgumentTest, EndsInItsFirstFrame) {
  const BadCase& c = GetParam();
  AdvState& state = adv_.State();
  g_LogQueue = CLogQueue{};
  Run(c.script);
  const std::string bad = "コマンド引数に問題があります。";
  const std::vector<std::string> messages = Messages();
  const bool logged = !messages.empty() && messages.back().find(bad) != std::string::npos;
  EXPECT_EQ(logged, c.logged);
  EXPECT_EQ(state.EffectBusy, c.starts);
  EXPECT_EQ(state.ScriptState, c.starts ? 4 : 0);
  for (int frameMs : {0, 16}) {
    Frame(frameMs);
    adv_.UpdateRasterClocks();
  }
  EXPECT_FALSE(state.EffectBusy);
  EXPECT_FALSE(state.ScrollRunning);
  EXPECT_FALSE(adv_.Background().ChangeActive());
  EXPECT_FALSE(adv_.Background().WipeActive());
  EXPECT_EQ(adv_.Scene().bgRaster, 0);
  EXPECT_EQ(adv_.Scene().chrRaster, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArgumentTest,
    testing::Values(BadCase{"RasterWithThreeFields", {"@bg_raster 1,2,3"}, true, false},
                    BadCase{"AllRasterWithOneField", {"@all_raster 5"}, true, false},
                    BadCase{"RasterTimeZero", {"@chr_raster 4,2,0,0"}, false, true},
                    BadCase{"ChangeZero", {"@bg_change 0"}, false, false},
                    BadCase{"ChangeNegative", {"@bg_change -40"}, false, false},
                    BadCase{"WipeZero", {"@bg_wipe3 0"}, false, true},
                    BadCase{"WipeNegative", {"@bg_wipe3 -5"}, false, true},
                    BadCase{"ScrollZero", {"@bg_scroll left,0"}, false, true},
                    BadCase{"ScrollNegative", {"@bg_scroll down,-100"}, false, true},
                    BadCase{"ScrollUnknownDirectionFirst", {"@bg_scroll sideways,1000"}, true, true},
                    BadCase{"ScrollWithoutComma", {"@bg_scroll up"}, true, true}),
    [](const testing::TestParamInfo<BadCase>& info) { return info.param.name; });

// An unknown direction after a scroll keeps its direction and speed.
TEST_F(LayersTest, UnknownDirectionKeepsTheLastScroll) {
  adv_.SubBGLoadFromPNG(0, "BG\\coded.png");
  Run({"@bg_load blue.png", "@bg_scroll left,100"});
  for (int f = 0; f < 8; ++f) Frame(16);
  EXPECT_FALSE(adv_.State().ScrollRunning);
  Run({"@bg_load coded.png", "@bg_scroll sideways,100000"});
  Frame(16);
  Frame(16);  // 8 pixels a ms, as before: 128 pixels, channel 0 coming in from the right
  EXPECT_EQ(At(800 - 128, 10), Coded(0, 10));
  EXPECT_EQ(At(800 - 129, 10), kBlue);
}

// "@bg_sync" waits while a scroll runs and lets the script go on otherwise.
TEST_F(LayersTest, SyncWaitsOnlyForARunningScroll) {
  AdvState& state = adv_.State();
  Run({"@bg_sync"});
  EXPECT_EQ(state.ScriptState, 0);
  EXPECT_FALSE(state.ScrollSync);
  Run({"@bg_scroll up,1000"});
  state.ScrollSync = false;
  state.ScriptState = 0;
  Run({"@bg_sync"});
  EXPECT_EQ(state.ScriptState, 4);
  EXPECT_TRUE(state.ScrollSync);
  // Effect speed 2 ends a synced scroll in its next frame.
  g_Settings.effectSpeed = 2;
  Frame(16);
  Frame(16);
  EXPECT_FALSE(state.ScrollRunning);
}

// Every command ends the step and takes exactly its tokens.
TEST_F(LayersTest, EveryCommandEndsTheStep) {
  for (const char* command : {"@bg_load red.png", "@bg_change 1", "@bg_scroll up,10", "@bg_sync", "@bg_wipe3 10",
                              "@bg_raster 1,2,3,4", "@chr_raster 1,2,3,4", "@all_raster 1,2,3,4"}) {
    locals_ = {};
    reader_.Tokenize(std::string(command) + "\r\n$[1]++\r\n");
    interpreter_.Script_Exec();
    EXPECT_EQ(locals_[1], 0) << command;
    interpreter_.Script_Exec();
    EXPECT_EQ(locals_[1], 1) << command;
  }
}

}  // namespace
}  // namespace layers_test
