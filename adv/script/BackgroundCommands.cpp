#include "adv/script/BackgroundCommands.h"

#include "adv/script/PendingCommands.h"

void AddBackgroundCommands(CCommandTable& table) {
  for (const char* name : {"@bg_load", "@bg_change", "@bg_scroll", "@bg_wipe3", "@bg_raster", "@chr_raster",
                           "@all_raster"}) {
    table.Add(name, TakeArguments(1, CommandResult::Yield));
  }
  table.Add("@bg_sync", TakeArguments(0, CommandResult::Yield));
}
