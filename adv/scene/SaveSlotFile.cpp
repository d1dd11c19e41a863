/*
 * Moves a scene record between memory and its slot file. Writing turns the record into its fixed
 * image and replaces the file; reading rebuilds a record from the image, has it checked and hands
 * it over only when no fault was found. A refusal is logged here, so the caller needs just the
 * SlotRead value.
 */
#include "adv/scene/SaveSlotFile.h"

#include <cstdio>

#include "adv/scene/SceneRecordCheck.h"
#include "adv/scene/SceneTexts.h"
#include "framework/Log.h"
#include "framework/WindowClass.h"
#include "platform/sys/File.h"
#include "platform/sys/FileReplace.h"

namespace {

constexpr const char kSource[] = "CADV::LoadSaveSlot";

// Log level 2 for each real fault; the text ends with the field or the name from the check, except
// for a version fault, which carries none.
void LogRefusal(const SceneRecordCheck& check) {
  switch (check.fault) {
    case SceneRecordFault::Version:
      LogAt(2, kTextSlotVersionDifferent, kSource, 0);
      break;
    case SceneRecordFault::Broken:
      LogAt(2, kTextSlotBroken + check.what, kSource, 0);
      break;
    case SceneRecordFault::OutsideFolder:
      LogAt(2, kTextSlotNameOutside + check.what, kSource, 0);
      break;
    case SceneRecordFault::None:
      break;
  }
}

}  // namespace

std::string SaveSlotPath(int slot) { return GetCurrentDir() + "\\SAVE\\" + std::to_string(slot) + ".dat"; }

bool WriteSaveSlotFile(int slot, const SceneRecord& record) {
  // Fails harmlessly when the folder exists.
  platform::CreateFolder(GetCurrentDir() + "\\SAVE");
  const std::array<uint8_t, kSceneRecordSize> bytes = record.ToBytes();
  return platform::WriteFileReplacing(SaveSlotPath(slot), std::string(bytes.begin(), bytes.end()));
}

SlotRead ReadSaveSlotFile(int slot, SceneRecord& record) {
  platform::FilePtr file = platform::OpenFile(SaveSlotPath(slot), "rb");
  if (!file) return SlotRead::Missing;
  std::array<uint8_t, kSceneRecordSize> bytes{};
  const size_t count = std::fread(bytes.data(), 1, bytes.size(), file.get());
  file.reset();
  // FromBytes fills what is missing with zeros, so the record alone does not show that the file
  // was short. A file cut inside the last fields would pass CheckSceneRecord, hence the test of
  // count before it.
  const SceneRecord read = SceneRecord::FromBytes(bytes.data(), count);
  // Every slot is written whole, so a shorter file is a damaged one.
  const SceneRecordCheck check =
      count < kSceneRecordSize ? SceneRecordCheck{SceneRecordFault::Broken, "size"} : CheckSceneRecord(read);
  if (check.fault != SceneRecordFault::None) {
    LogRefusal(check);
    return SlotRead::Refused;
  }
  // Assigned last, so a refused file leaves the caller's record as it was.
  record = read;
  return SlotRead::Accepted;
}
