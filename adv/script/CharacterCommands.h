#pragma once
// The character and animation commands.
#include "adv/script/CommandTable.h"

void AddCharacterCommands(CCommandTable& table);
