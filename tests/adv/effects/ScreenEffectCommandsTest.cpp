/*
 * Starts each fade, tile wipe and quake from a one or two line script and checks the values it
 * leaves in the state after a single interpreter step; the later progress of the effect is not
 * run. A started effect ends its step with ScriptState 4 and EffectBusy set, which the untouched
 * counter on the following script line confirms. Several tests first fill the state with stale
 * values, so that a field that is reset can be told from one that is left alone.
 */
#include <gtest/gtest.h>

#include "adv/script/ScriptFixture.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kBadNumber = "数値が異常です";

// Runs the command, then one step more: the command must end its step.
struct EffectRun {
  // Only the command's own step is run. The counter line is there to be caught: if the command let
  // the step go on, locals[1] would become 1 and Held would be false.
  explicit EffectRun(const std::string& command) : run({{"SCP\\main.scp", ScriptText({command, "$[1]++"})}}) {
    run.Steps(1);
  }
  bool Held() const {
    return run.state.ScriptState == 4 && run.state.EffectBusy && run.locals[1] == 0;
  }
  ScriptRun run;
};

TEST(FadeCommandTest, TheFadesStartAtZeroWithTheirTypeAndRate) {
  struct Case {
    std::string command;
    int32_t type;
    float rate;
  };
  // The rate is the full range divided by the time in ms, with 255 for white and 256 for black:
  // black_in 64 gives 256 / 64 = 4 per ms. An argument that is no number, such as x, ends up as 1
  // ms like zero does.
  const Case cases[] = {
      {"@effect_white_out 1000", 1, 255.0f / 1000}, {"@effect_white_in 500", 0, 255.0f / 500},
      {"@effect_black_out 1000", 3, 256.0f / 1000}, {"@effect_black_in 64", 2, 4.0f},
      // A time below 1 ms is taken as 1 ms, so that the fade ends at once instead of never.
      {"@effect_black_out 0", 3, 256.0f}, {"@effect_white_out 1", 1, 255.0f},
      {"@effect_white_in -300", 0, 255.0f}, {"@effect_black_in x", 2, 256.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ScriptRun run({{"SCP\\main.scp", ScriptText({c.command, "$[1]++"})}});
    // Leftovers of an earlier fade, which the command has to reset to zero.
    run.state.FadeValue = 300;
    run.state.FadeClock = 5;
    run.Steps(1);
    const AdvState& s = run.state;
    EXPECT_EQ(run.locals[1], 0);
    EXPECT_EQ(s.ScriptState, 4);
    EXPECT_TRUE(s.EffectBusy);
    EXPECT_TRUE(s.TransitionActive);
    EXPECT_EQ(s.TransitionType, c.type);
    EXPECT_EQ(s.FadeValue, 0);
    EXPECT_EQ(s.FadeClock, 0.0f);
    EXPECT_FLOAT_EQ(s.FadeRate, c.rate);
    // Only the negative time is logged; zero and x are corrected silently.
    EXPECT_EQ(run.Messages().size(), c.command.find('-') == std::string::npos ? 0u : 1u);
  }
}

TEST(FadeCommandTest, ANegativeTimeIsReportedWithTheNumberMessage) {
  // The line number in the message counts from zero, so the script's first line is reported as 0.
  EffectRun e("@effect_white_in -300");
  EXPECT_EQ(e.run.Messages(),
            Lines{"(SCP\\main.scp.SCP)0行目 : error : '@effect_white_in -300' :　" + kBadNumber});
}

// Tile (column, row) and its starting value.
struct Tile {
  int c;
  int r;
  float value;
};

TEST(TileWipeCommandTest, TheWipesFillTheTilesWithTheirPatternTimerAndSpeed) {
  struct Case {
    std::string command;
    int32_t type;
    float timer;
    float speed;
    std::vector<Tile> tiles;
  };
  // Neighbouring tiles differ by 10. The wipe3 pattern has three bands, rows 0 to 11, 12 to 25 and
  // 26 to 37, and the middle one runs the other way: for the out wipe, column 10 of row 11 is -490
  // + 100 = -390, while column 49 of row 25 is -490. The page pattern adds column and row: for the
  // in wipe, tile (5, 7) is 255 + 10 * 12 = 375. Speeds are 755 or 1135 divided by the time, which
  // is at least 1 ms.
  const Case cases[] = {
      {"@effect_wipe3_out 500", 5, 500, 755.0f / 500,
       {{0, 0, -490}, {49, 0, 0}, {10, 11, -390}, {0, 12, 0}, {49, 25, -490}, {3, 26, -460}, {49, 37, 0}}},
      {"@effect_wipe3_in 1000", 4, 1000, 0.755f,
       {{0, 0, 745}, {49, 0, 255}, {0, 12, 255}, {49, 25, 745}, {20, 37, 545}}},
      {"@effect_page_out 250", 7, 250, 1135.0f / 250, {{0, 0, 0}, {49, 0, -490}, {0, 37, -370}, {49, 37, -860}}},
      {"@effect_page_in 2000", 6, 2000, 1135.0f / 2000, {{0, 0, 255}, {5, 7, 375}, {49, 37, 1115}}},
      {"@effect_page_in 0", 6, 1, 1135, {{49, 37, 1115}}},
      {"@effect_wipe3_out -1", 5, 1, 755, {{0, 0, -490}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EffectRun e(c.command);
    const AdvState& s = e.run.state;
    EXPECT_TRUE(e.Held());
    EXPECT_TRUE(s.TransitionActive);
    EXPECT_EQ(s.TransitionType, c.type);
    EXPECT_FLOAT_EQ(s.EffectTimer, c.timer);
    EXPECT_FLOAT_EQ(s.TileSpeed, c.speed);
    // The table is indexed by row first, while Tile lists its column first.
    for (const Tile& t : c.tiles) EXPECT_EQ(s.TileAlpha[t.r][t.c], t.value) << t.c << "," << t.r;
  }
}

TEST(TileWipeCommandTest, TheUncoveringWipesSwitchTheBackgroundAndTheFadesAreLeftAlone) {
  struct Case {
    std::string command;
    int front;
    Lines calls;
  };
  // The in wipes flip to the other of channels 0 and 1, and only wipe3_in also sets the tile
  // alpha. The lists are compared whole, so an extra call or a changed order fails too.
  const Case cases[] = {
      {"@effect_wipe3_in 500", 0, {"SwitchFrontChannel 1", "SetTileAlpha 255"}},
      {"@effect_page_in 500", 1, {"SwitchFrontChannel 0"}},
      {"@effect_wipe3_out 500", 0, {}},
      {"@effect_page_out 500", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ScriptRun run({{"SCP\\main.scp", ScriptText({c.command})}});
    run.owner.front = c.front;
    // Values no wipe would produce by accident; they must survive, since wipes and fades keep
    // separate fields.
    run.state.FadeValue = 300;
    run.state.FadeClock = 12;
    run.state.FadeRate = 0.5f;
    run.Steps(1);
    EXPECT_EQ(run.owner.calls, c.calls);
    EXPECT_EQ(run.state.FadeValue, 300);
    EXPECT_EQ(run.state.FadeClock, 12.0f);
    EXPECT_EQ(run.state.FadeRate, 0.5f);
  }
}

TEST(QuakeCommandTest, TheShakeStartsWithItsDirectionLengthAndTwentyCycles) {
  struct Case {
    std::string command;
    int32_t before;
    int32_t type;
    int32_t length;
    size_t messages;
  };
  // The type before the command is the opposite of what ver (0) and hor (1) must set, so a command
  // that leaves it unchanged fails. The word side keeps the earlier type, hence its two rows with
  // different starts. Of the lengths raised to 1 ms, only the negative one is logged.
  const Case cases[] = {
      {"@effect_quake ver,500", 1, 0, 500, 0}, {"@effect_quake hor,1200", 0, 1, 1200, 0},
      {"@effect_quake side,300", 1, 1, 300, 0}, {"@effect_quake side,300", 0, 0, 300, 0},
      // A length below 1 ms would never end the shake: it is taken as 1 ms.
      {"@effect_quake ver,0", 1, 0, 1, 0}, {"@effect_quake hor,-40", 0, 1, 1, 1}, {"@effect_quake ver,", 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ScriptRun run({{"SCP\\main.scp", ScriptText({c.command, "$[1]++"})}});
    run.state.ShakeType = c.before;
    run.state.ShakeElapsed = 99;
    run.state.ShakeCycles = 3;
    run.Steps(1);
    const AdvState& s = run.state;
    EXPECT_TRUE(s.ShakeActive);
    EXPECT_EQ(s.ShakeType, c.type);
    EXPECT_EQ(s.ShakeLength, c.length);
    EXPECT_EQ(s.ShakeElapsed, 0);
    EXPECT_EQ(s.ShakeCycles, 20);
    EXPECT_EQ(s.ScriptState, 4);
    EXPECT_TRUE(s.EffectBusy);
    EXPECT_EQ(run.locals[1], 0);
    EXPECT_EQ(run.Messages().size(), c.messages);
  }
}

// The counter stays at 0 here as well, so it cannot tell this error from a started shake;
// ScriptState 0 and a clear EffectBusy show that the script is not left waiting for an effect.
TEST(QuakeCommandTest, WithoutACommaTheArgumentMessageEndsTheStepAndNothingShakes) {
  ScriptRun run({{"SCP\\main.scp", ScriptText({"@effect_quake ver500", "$[1]++"})}});
  run.Steps(1);
  EXPECT_FALSE(run.state.ShakeActive);
  EXPECT_FALSE(run.state.EffectBusy);
  EXPECT_EQ(run.state.ScriptState, 0);
  EXPECT_EQ(run.locals[1], 0);
  EXPECT_EQ(run.Messages(),
            Lines{"(SCP\\main.scp.SCP)0行目 : error : '@effect_quake ver500' :　コマンド引数に問題があります。"});
}

}  // namespace
