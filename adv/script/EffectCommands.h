#pragma once
// The effect, sound and movie commands.
#include "adv/script/CommandTable.h"

void AddEffectCommands(CCommandTable& table);
