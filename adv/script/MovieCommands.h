#pragma once
// The movie over the screen: prepared by name (which also unlocks it in the movie gallery),
// started, dropped.
#include "adv/script/CommandTable.h"
#include "adv/script/EffectCommands.h"

void AddMovieCommands(CCommandTable& table, const EffectCommandParts& parts);
