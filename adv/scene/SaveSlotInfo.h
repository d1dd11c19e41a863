#pragma once
// What the save slot list shows of each slot's file; the save/load screen keeps one per slot.
#include <string>

#include "platform/sys/FileStatus.h"

// Slots 0..24 are in use; the list has room for 48.
constexpr int kSaveSlotInfoCount = 48;

struct SaveSlotInfo {
  platform::FileStatus status{};  // its modification time is 0 until the file was found
  std::string text;               // the caption
  bool exists = false;            // holds a record of the current version
};
