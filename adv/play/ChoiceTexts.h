#pragma once
// The log texts of the choices, the timed choice and the clickable areas, Shift-JIS; printf
// formats where they carry values.

// 選択肢①, 選択肢②, 選択肢③, 選択肢④: the captions until a choice sets them
constexpr const char* kTextCaptionPlaceholders[] = {
    "\x91I\x91\xF0\x8E\x88\x87@", "\x91I\x91\xF0\x8E\x88\x87" "A", "\x91I\x91\xF0\x8E\x88\x87" "B",
    "\x91I\x91\xF0\x8E\x88\x87" "C"};
// @clickable : error : 指定されたラベル(%c%d)がありません。 [%d行目]
constexpr const char kTextAreaLabelMissing[] =
    "@clickable : error : \x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83\x89\x83x\x83\x8B(%c%d)\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B [%d\x8Ds\x96\xDA]";
constexpr const char kTextAreaExecute[] = "@clickable : %c%d execute";
constexpr const char kTextAreaEntryOutside[] =
    "@clickable : area %c entry %d leads to %d, outside the table: the area stays at its entry";
constexpr const char kTextHitMapNameCut[] = "@clickable : the hit map's name is cut to %d bytes in the scene record: %s";
constexpr const char kTextHitMapUnreadable[] = "@clickable : the hit map %s cannot be read: no area answers";
