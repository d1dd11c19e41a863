#pragma once
// Save slots: the scene record as the file "<current dir>\SAVE\<n>.dat".
#include <string>

#include "adv/scene/SceneRecord.h"

std::string SaveSlotPath(int slot);

// Creates the SAVE folder when missing and writes the record to a new file renamed over the old
// one; false, nothing logged, when it cannot be written whole (the previous file is then kept).
bool WriteSaveSlotFile(int slot, const SceneRecord& record);

enum class SlotRead { Missing, Refused, Accepted };

// Missing: the file cannot be opened. Refused: a file shorter than the record, another version,
// a broken record or a name outside the game folder, logged at level 2. Only an accepted record
// is stored into record. Bytes past the record are not read.
SlotRead ReadSaveSlotFile(int slot, SceneRecord& record);
