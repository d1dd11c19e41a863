#pragma once
// Whether a record read from a file can be applied: its version, every text ending inside its
// field, every index inside the table it picks from, and loose-file names inside the game folder.
#include <string>

#include "adv/scene/SceneRecord.h"

enum class SceneRecordFault { None, Version, Broken, OutsideFolder };

struct SceneRecordCheck {
  SceneRecordFault fault = SceneRecordFault::None;
  std::string what;  // the field (Broken) or the name (OutsideFolder)
};

SceneRecordCheck CheckSceneRecord(const SceneRecord& record);
