#pragma once
// Reads a stage file, "STAGEDATA\<name>.conf" of system.pkd, into the game's state. A key the file
// leaves out keeps what the previous stage set. Values the tables cannot hold are refused with a
// log line and leave the state as it was.
#include <string>

#include "action/ActionState.h"

class CPackFile;
class CTokenReader;

// Stage numbers beyond one digit sprite and round numbers beyond the three-round sequence.
constexpr int kMaxStageNumber = 9;
constexpr int kMaxRound = 3;
// Steps an enemy may take per frame; a larger speed is clamped to it.
constexpr int kMaxEnemySpeed = 32;
// The largest "*TIME" whose milliseconds fit an int32; a larger one is clamped to it.
constexpr int kMaxStageSeconds = 2147483;
constexpr int kBossKinds = 7;
constexpr int kEnemyKinds = 8;
constexpr int kItemKinds = 10;

// What the file asks for beyond the state: pictures to load, music to start, a boss to set up.
struct StageRequests {
  bool pictures = false;
  std::string coverName;
  std::string pictureName;
  bool music = false;
  bool boss = false;
  int bossKind = 0;
};

class CStageReader {
 public:
  // Reads "STAGEDATA\<name>.conf" of the package; false (nothing changed) when it is missing or
  // empty.
  static bool Load(const CPackFile& pack, const std::string& name, ActionState& state, StageRequests& requests);
  // Applies the tokens of a loaded stage file; the requests come back for the caller to carry out.
  static void Apply(CTokenReader& reader, ActionState& state, StageRequests& requests);

 private:
  static bool ReadValue(CTokenReader& reader, const char* label, std::string& value);
  static bool BeginList(CTokenReader& reader, const char* label);
  static void ReadEnemies(CTokenReader& reader, ActionState& state);
  static void ReadItems(CTokenReader& reader, ActionState& state);
  static bool ParseEnemy(const std::string& token, CTokenReader& reader, EnemyRecord& enemy);
  static bool ParseItem(const std::string& token, CTokenReader& reader, ItemRecord& item);
};
