// The live scene record written to a save slot and read back from one.
#include "adv/Adv.h"
#include "adv/scene/SaveSlotFile.h"
#include "adv/scene/SlotDate.h"

bool CADV::WriteSaveSlot(int slot) { return WriteSaveSlotFile(slot, scene_); }

bool CADV::LoadSaveSlot(int slot) {
  SceneRecord read;
  if (ReadSaveSlotFile(slot, read) != SlotRead::Accepted) return false;
  scene_ = read;
  return true;
}

bool CADV::UpdateSlotInfo(int slot) {
  if (slot < 0 || slot >= kSaveSlotInfoCount) return false;
  SaveSlotInfo& info = saveSlots_[static_cast<size_t>(slot)];
  if (!ReadSlotDate(slot, info.status, info.text)) return false;
  info.exists = true;
  return true;
}
