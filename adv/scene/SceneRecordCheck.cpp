/*
 * Decides whether a record can be applied, stopping at the first fault. The version is compared
 * first, since the other fields are judged by the current version's rules, then texts and indexes,
 * and last the folder of the loose files. The helpers answer with the name of the offending field,
 * and an empty string means that none was found.
 */
#include "adv/scene/SceneRecordCheck.h"

#include "adv/scene/GameFolderName.h"

namespace {

std::string Indexed(const char* field, size_t i) { return std::string(field) + "[" + std::to_string(i) + "]"; }

SceneRecordCheck Broken(std::string what) { return {SceneRecordFault::Broken, std::move(what)}; }

// The upper bound is excluded: with a count of 5, 0 to 4 pass, and -1 and 5 do not.
bool InRange(int32_t v, int count) { return v >= 0 && v < count; }

template <class Array>
std::string UnterminatedIn(const char* field, const Array& texts) {
  // Answers with the first bad element only, such as "chrNames[3]".
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!HasTerminator(texts[i])) return Indexed(field, i);
  }
  return std::string();
}

template <class Array>
std::string OutOfRangeIn(const char* field, const Array& values, int count) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (!InRange(values[i], count)) return Indexed(field, i);
  }
  return std::string();
}

// Texts come before numbers, so a record with faults of both kinds is reported by its text field.
std::string FirstBrokenField(const SceneRecord& r) {
  if (!HasTerminator(r.scriptName)) return "scriptName";
  if (!HasTerminator(r.hitMapName)) return "hitMapName";
  if (!HasTerminator(r.bgmName)) return "bgmName";
  if (!HasTerminator(r.movieName)) return "movieName";
  if (!HasTerminator(r.comment)) return "comment";
  // All three arrays are examined before the loop starts; the loop then picks the first result
  // that is not empty.
  for (const std::string& what : {UnterminatedIn("chrNames", r.chrNames), UnterminatedIn("bgNames", r.bgNames),
                                  UnterminatedIn("seNames", r.seNames)}) {
    if (!what.empty()) return what;
  }
  for (size_t i = 0; i < r.speakers.size(); ++i) {
    if (!HasTerminator(r.speakers[i].name)) return Indexed("speakers", i);
  }
  if (r.tokenIndex < 0) return "tokenIndex";
  if (!InRange(r.bgFront, kBackgroundChannelCount)) return "bgFront";
  if (!InRange(r.clickChosen, kClickAreaCount)) return "clickChosen";
  for (const std::string& what : {OutOfRangeIn("chrFront", r.chrFront, kCharacterBufferCount),
                                  OutOfRangeIn("chrPosition", r.chrPosition, kCharacterPositionCount),
                                  OutOfRangeIn("clickCurrent", r.clickCurrent, kClickEntryCount)}) {
    if (!what.empty()) return what;
  }
  return std::string();
}

}  // namespace

SceneRecordCheck CheckSceneRecord(const SceneRecord& record) {
  if (record.version != kSceneRecordVersion) return {SceneRecordFault::Version, std::string()};
  std::string broken = FirstBrokenField(record);
  if (!broken.empty()) return Broken(std::move(broken));
  // Needs the terminator test above: GetFixedText reads an unterminated field as empty, and an
  // empty name passes the folder test. Music and hit map take places 0 and 1, the script sounds 2
  // to 9.
  std::string looseNames[kScriptSoundCount + 2] = {GetFixedText(record.bgmName), GetFixedText(record.hitMapName)};
  for (size_t i = 0; i < record.seNames.size(); ++i) looseNames[2 + i] = GetFixedText(record.seNames[i]);
  for (const std::string& name : looseNames) {
    if (!IsInsideGameFolder(name)) return {SceneRecordFault::OutsideFolder, name};
  }
  return {};
}
