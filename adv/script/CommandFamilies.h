#pragma once
// Every command family's rows, added to the interpreter's table when the engine is put together.
#include "adv/script/BackgroundCommands.h"
#include "adv/script/CharacterCommands.h"
#include "adv/script/CommandTable.h"
#include "adv/script/EffectCommands.h"
#include "adv/script/FlowCommands.h"

// The engine's parts that the families' commands work on.
struct CommandParts {
  BackgroundCommandParts background;
  FlowCommandParts flow;
  EffectCommandParts effects;
  CharacterCommandParts characters;
};

void AddCommandFamilies(CCommandTable& table, const CommandParts& parts);
