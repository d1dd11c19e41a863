#include "adv/script/EffectCommands.h"

#include "adv/script/PendingCommands.h"

void AddEffectCommands(CCommandTable& table) {
  for (const char* name : {"@effect_quake", "@effect_white_out", "@effect_white_in", "@effect_black_out",
                           "@effect_black_in", "@effect_wipe3_out", "@effect_wipe3_in", "@effect_page_out",
                           "@effect_page_in", "@se_load", "@bgm_play", "@movie_load"}) {
    table.Add(name, TakeArguments(1, CommandResult::Yield));
  }
  for (const char* name : {"@se_play", "@se_loop", "@se_stop", "@se_volume", "@se_fade_out", "@bgm_stop"}) {
    table.Add(name, TakeArguments(1, CommandResult::GoOn));
  }
  table.Add("@movie_play", TakeArguments(0, CommandResult::Yield));
  table.Add("@movie_stop", TakeArguments(0, CommandResult::Yield));
}
