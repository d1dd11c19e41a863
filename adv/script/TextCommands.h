#pragma once
// The text and message-window commands.
#include "adv/script/CommandTable.h"

void AddTextCommands(CCommandTable& table);
