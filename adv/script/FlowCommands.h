#pragma once
// The choice, flow and flag commands.
#include "adv/script/CommandTable.h"

void AddFlowCommands(CCommandTable& table);
