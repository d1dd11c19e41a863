#pragma once
// The choice, flow and flag commands: @select and @battle_select, the hand-over to the action
// game, the memories flags, rollback, the ending, and the "]" that ends a clickable area's block.
#include "adv/script/CommandTable.h"

class CChoiceMenu;
class CClickableAreas;
class CTimedChoice;
struct ChoiceEntries;
struct SceneRecord;
struct UnlockData;

// The engine's parts the commands work on; they live as long as the table.
struct FlowCommandParts {
  ChoiceEntries& entries;
  CChoiceMenu& menu;
  CTimedChoice& timedChoice;
  CClickableAreas& areas;
  SceneRecord& record;  // the rollback byte
  UnlockData& unlock;   // the memories flags, written to data.dat at once
};

void AddFlowCommands(CCommandTable& table, const FlowCommandParts& parts);
