#pragma once
// The background and raster commands: loads into the hidden channel, the cross-fade, scroll,
// three-band wipe and raster distortions. Every one ends the interpreter step.
#include "adv/script/CommandTable.h"

class CBackgroundLayers;
struct SceneRecord;

// The engine's parts the commands work on; they live as long as the table.
struct BackgroundCommandParts {
  CBackgroundLayers& layers;
  SceneRecord& record;  // each channel's picture name
};

void AddBackgroundCommands(CCommandTable& table, const BackgroundCommandParts& parts);
