/*
 * Tests the two checks that stand between a stored record and its use: CheckSceneRecord, which
 * reports a kind of fault and a text that says where, and IsInsideGameFolder, which judges a
 * single file name. The record cases start from a record with fields at their upper limits that is
 * known to pass, and spoil one field each, so the reported fault can come from that field alone.
 * The name cases list accepted and refused spellings directly.
 */
#include "adv/scene/SceneRecordCheck.h"

#include <gtest/gtest.h>

#include <functional>

#include "adv/scene/GameFolderName.h"

namespace {

// Every index at the top of its table and every name filled to its last byte before the NUL.
SceneRecord FullRecord() {
  // These are the largest accepted values: bgFront and chrFront run from 0 to 1, chrPosition to 4,
  // clickCurrent to 31 and clickChosen to 6. The refusal cases below go one past them.
  SceneRecord r;
  r.tokenIndex = 0x7FFFFFFF;
  r.bgFront = 1;
  r.clickChosen = 6;
  r.chrFront.fill(1);
  r.chrPosition.fill(4);
  r.clickCurrent.fill(31);
  // 4 + 59 = 63 bytes, which leaves the last of the field's 64 for the NUL. The speaker names (17
  // of 18) and the comment (62 of 63) are filled the same way.
  SetFixedText(r.scriptName, "SCP\\" + std::string(59, 'a'));
  SetFixedText(r.bgmName, "bgm01.ogg");
  SetFixedText(r.hitMapName, "map.png");
  for (auto& name : r.seNames) SetFixedText(name, "SOUND\\SE\\se01.wav");
  for (auto& s : r.speakers) SetFixedText(s.name, std::string(17, 'n'));
  SetFixedText(r.comment, std::string(62, 'c'));
  return r;
}

TEST(SceneRecordCheckTest, FullRecordPasses) {
  EXPECT_EQ(CheckSceneRecord(FullRecord()).fault, SceneRecordFault::None);
  // A default record passes too, so empty names and zero indexes are valid.
  EXPECT_EQ(CheckSceneRecord(SceneRecord{}).fault, SceneRecordFault::None);
}

TEST(SceneRecordCheckTest, RefusesOtherVersionsBrokenFieldsAndNamesOutsideTheFolder) {
  struct Case {
    const char* label;
    std::function<void(SceneRecord&)> spoil;
    SceneRecordFault fault;
    // Depends on the fault: empty for a version, the field with its index for a broken one, and
    // the offending file name itself for a name outside the folder.
    std::string what;
  };
  // Filling a name array completely leaves no NUL in it, which is what makes it broken. A speaker
  // is reported as "speakers[127]", without the member's name.
  const Case cases[] = {
      {"version 999", [](SceneRecord& r) { r.version = 999; }, SceneRecordFault::Version, ""},
      {"version 0", [](SceneRecord& r) { r.version = 0; }, SceneRecordFault::Version, ""},
      {"script name", [](SceneRecord& r) { r.scriptName.fill('s'); }, SceneRecordFault::Broken, "scriptName"},
      {"character name", [](SceneRecord& r) { r.chrNames[5].fill('c'); }, SceneRecordFault::Broken, "chrNames[5]"},
      {"background name", [](SceneRecord& r) { r.bgNames[1].fill('b'); }, SceneRecordFault::Broken, "bgNames[1]"},
      {"hit map name", [](SceneRecord& r) { r.hitMapName.fill('h'); }, SceneRecordFault::Broken, "hitMapName"},
      {"sound name", [](SceneRecord& r) { r.seNames[7].fill('w'); }, SceneRecordFault::Broken, "seNames[7]"},
      {"music name", [](SceneRecord& r) { r.bgmName.fill('m'); }, SceneRecordFault::Broken, "bgmName"},
      {"speaker name", [](SceneRecord& r) { r.speakers[127].name.fill('n'); }, SceneRecordFault::Broken, "speakers[127]"},
      {"movie name", [](SceneRecord& r) { r.movieName.fill('v'); }, SceneRecordFault::Broken, "movieName"},
      {"comment", [](SceneRecord& r) { r.comment.fill('c'); }, SceneRecordFault::Broken, "comment"},
      {"token index", [](SceneRecord& r) { r.tokenIndex = -1; }, SceneRecordFault::Broken, "tokenIndex"},
      {"front channel 2", [](SceneRecord& r) { r.bgFront = 2; }, SceneRecordFault::Broken, "bgFront"},
      {"front channel -1", [](SceneRecord& r) { r.bgFront = -1; }, SceneRecordFault::Broken, "bgFront"},
      {"front buffer", [](SceneRecord& r) { r.chrFront[2] = 2; }, SceneRecordFault::Broken, "chrFront[2]"},
      {"position 5", [](SceneRecord& r) { r.chrPosition[0] = 5; }, SceneRecordFault::Broken, "chrPosition[0]"},
      {"position -1", [](SceneRecord& r) { r.chrPosition[1] = -1; }, SceneRecordFault::Broken, "chrPosition[1]"},
      {"area entry", [](SceneRecord& r) { r.clickCurrent[6] = 32; }, SceneRecordFault::Broken, "clickCurrent[6]"},
      {"chosen area", [](SceneRecord& r) { r.clickChosen = 7; }, SceneRecordFault::Broken, "clickChosen"},
      {"music upward", [](SceneRecord& r) { SetFixedText(r.bgmName, "..\\..\\x.ogg"); }, SceneRecordFault::OutsideFolder,
       "..\\..\\x.ogg"},
      {"sound absolute", [](SceneRecord& r) { SetFixedText(r.seNames[3], "\\etc\\passwd"); },
       SceneRecordFault::OutsideFolder, "\\etc\\passwd"},
      {"hit map drive", [](SceneRecord& r) { SetFixedText(r.hitMapName, "C:\\map.png"); },
       SceneRecordFault::OutsideFolder, "C:\\map.png"},
  };
  for (const Case& c : cases) {
    // A fresh record for each case, so that one spoiled field does not carry over into the next.
    SceneRecord r = FullRecord();
    c.spoil(r);
    const SceneRecordCheck check = CheckSceneRecord(r);
    EXPECT_EQ(check.fault, c.fault) << c.label;
    EXPECT_EQ(check.what, c.what) << c.label;
  }
}

TEST(SceneRecordCheckTest, NamesInsideTheGameFolder) {
  struct Case {
    std::string name;
    bool inside;
  };
  // Names are judged by their parts and not by where the path ends up: "SOUND/../x.wav" would
  // resolve inside the folder and is still refused. Both slashes separate parts. A part of two or
  // more dots, even with a space after them, is refused, while "." and "a..b" pass. A leading
  // separator or a colon anywhere refuses the name. In the two-byte cases 0x83 claims the
  // following 0x5C, so "\x83\x5C.." is one part; splitting at that byte would leave ".." and
  // refuse it.
  const Case cases[] = {
      {"", true},
      {"SOUND\\SE\\se01.wav", true},
      {"bgm01.ogg", true},
      {".\\map.png", true},
      {"a..b\\c", true},
      {"\x83\x5C..", true},   // "ソ..": its trail byte 0x5C is no separator
      {"\x83\x5C\\x", true},  // "ソ\x"
      {"..", false},
      {"..\\x.wav", false},
      {"SOUND\\..\\..\\x.wav", false},
      {"SOUND/../x.wav", false},
      {"SOUND\\...\\x.wav", false},
      {"SOUND\\.. \\x.wav", false},
      {"SOUND\\..", false},
      {"\\x.wav", false},
      {"/etc/passwd", false},
      {"C:\\x.wav", false},
      {"C:x.wav", false},
      {"x.wav:stream", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsInsideGameFolder(c.name), c.inside) << c.name;
}

}  // namespace
