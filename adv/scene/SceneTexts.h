#pragma once
// Log texts and captions of the scene record, the save slots and the unlock file.

constexpr const char kTextSlotVersionDifferent[] = "Savedata version info is Different this version.";
// Followed by the field that holds a name without its NUL or an index outside its table.
constexpr const char kTextSlotBroken[] = "Savedata is broken.->";
// Followed by the name: absolute, or with a ".." part.
constexpr const char kTextSlotNameOutside[] = "Savedata names a file outside the game folder.->";
// Followed by the path.
constexpr const char kTextStatFailed[] = "SYSTEM ERROR: _stat failed.->";

// 日 月 火 水 木 金 土 (Sunday first)
constexpr const char* const kTextWeekdays[7] = {"\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85",
                                                "\x96\xD8", "\x8B\xE0", "\x93\x79"};
