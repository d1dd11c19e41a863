/*
 * Runs the five families' add functions on one table, handing four of them their parts; where two
 * give the same text, the later call's row wins.
 */
#include "adv/script/CommandFamilies.h"

#include "adv/script/BackgroundCommands.h"
#include "adv/script/CharacterCommands.h"
#include "adv/script/EffectCommands.h"
#include "adv/script/FlowCommands.h"
#include "adv/script/TextCommands.h"

void AddCommandFamilies(CCommandTable& table, const CommandParts& parts) {
  AddTextCommands(table);
  AddBackgroundCommands(table, parts.background);
  AddCharacterCommands(table, parts.characters);
  AddEffectCommands(table, parts.effects);
  AddFlowCommands(table, parts.flow);
}
