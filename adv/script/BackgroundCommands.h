#pragma once
// The background and raster commands.
#include "adv/script/CommandTable.h"

void AddBackgroundCommands(CCommandTable& table);
