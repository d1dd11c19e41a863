#pragma once
// The effect, sound and movie commands: the shake and the full-screen transitions, the script
// sound channels and the music, the movie over the screen.
#include "adv/script/CommandTable.h"

class CEffectOwner;
struct SceneRecord;

// The engine's parts the commands work on; they live as long as the table.
struct EffectCommandParts {
  CEffectOwner& owner;
  SceneRecord& record;  // the movie's name
};

void AddEffectCommands(CCommandTable& table, const EffectCommandParts& parts);
