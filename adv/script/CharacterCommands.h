#pragma once
// The character and animation commands: pictures into the slots' hidden buffers, the slots'
// places and visibility, the character effects, and the frame animation over slots B and C.
#include "adv/script/CommandTable.h"

class CBackgroundLayers;
class CCharacterLayers;
class CCharacterSlots;
struct SceneRecord;

// The engine's parts the commands work on; they live as long as the table.
struct CharacterCommandParts {
  CCharacterSlots& slots;
  CCharacterLayers& layers;
  const CBackgroundLayers& background;  // the load stamps the load lines show
  SceneRecord& record;                  // each layer's picture name
};

void AddCharacterCommands(CCommandTable& table, const CharacterCommandParts& parts);
