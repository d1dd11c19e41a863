/*
 * Builds a slot's date text from the modification time of its file, so the file has to be written
 * before ReadSlotDate is called.
 */
#include "adv/scene/SlotDate.h"

#include <cstdio>

#include "adv/scene/SaveSlotFile.h"
#include "adv/scene/SceneTexts.h"
#include "framework/Log.h"

std::string SlotDateText(const platform::LocalTime& time) {
  // Brings any value into 0..6 for the table: -1 becomes (-1 + 7) % 7 = 6, and 7 becomes 0.
  const int weekday = ((time.weekday % 7) + 7) % 7;
  char text[96];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d(%s)", time.year - 2000, time.month, time.day,
                time.hour, time.minute, time.second, kTextWeekdays[weekday]);
  return text;
}

bool ReadSlotDate(int slot, platform::FileStatus& status, std::string& text) {
  const std::string path = SaveSlotPath(slot);
  // A local status, so that a failed query leaves the caller's untouched.
  platform::FileStatus found;
  if (!platform::GetFileStatus(path, found)) {
    LogAt(2, kTextStatFailed + path, "CADV::UpdateSlotInfo", 0);
    return false;
  }
  status = found;
  text = SlotDateText(platform::ToLocalTime(found.modifiedTime));
  return true;
}
