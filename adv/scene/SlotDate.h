#pragma once
// The date text a slot shows right after it was saved, from its file's modification time.
#include <string>

#include "platform/sys/Clock.h"
#include "platform/sys/FileStatus.h"

// "YY/MM/DD hh:mm:ss(<weekday>)" with the year less 2000.
std::string SlotDateText(const platform::LocalTime& time);

// The status of the slot's file and its date text; false, logged at level 2, when the file has
// no status (both are then left as they were).
bool ReadSlotDate(int slot, platform::FileStatus& status, std::string& text);
