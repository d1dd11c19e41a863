#pragma once
// Handlers for the commands whose families are not built yet: each takes the tokens its syntax
// gives it, so that the script goes on where it would, and does nothing else.
#include <string>

#include "adv/script/CommandTable.h"

// Takes count argument tokens, then goes on or ends the step.
CommandHandler TakeArguments(int count, CommandResult result);
// Finds the block's "{" and reads up to its closing token: a token equal to close, or holding
// it when closeInside is set; line ends and lines between are taken whole. The step ends.
CommandHandler TakeBlock(const std::string& close, bool closeInside);
