/*
 * Writes and reads numbered slot files through WriteSaveSlotFile and ReadSaveSlotFile, with the
 * fixture's temporary folder as the current folder. Expected file bytes come from the record's own
 * ToBytes image, so these tests cover the file handling and not the field layout. A read ends as
 * Accepted, Missing or Refused, and the log tells the last two apart as well: a missing slot adds
 * no line, a refused one adds exactly one.
 */
#include "adv/scene/SaveSlotFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "adv/scene/SceneFilesFixture.h"
#include "adv/scene/SceneGolden.h"
#include "platform/sys/WriteFault.h"

namespace {

using SaveSlotFileTest = SceneFilesTest;

// Values sit at the ends of the vars and fav arrays and one is negative, so a copy that stops
// short or loses a sign no longer compares equal.
SceneRecord SampleRecord() {
  SceneRecord r;
  SetFixedText(r.scriptName, "SCP\\startup.scp");
  r.tokenIndex = 1234;
  SetFixedText(r.bgmName, "bgm01.ogg");
  r.bgmPlaying = 1;
  r.vars[99] = -7;
  r.fav[5] = 3;
  r.game = {123456789, 2, 36720, 3};
  return r;
}

std::string SlotImage(const SceneRecord& r) { return ImageText(r.ToBytes()); }

TEST_F(SaveSlotFileTest, WrittenSlotIsTheRecordImageAndReadsBack) {
  const SceneRecord r = SampleRecord();
  ASSERT_TRUE(WriteSaveSlotFile(24, r));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "SAVE" / "24.dat"), SlotImage(r));
  // A single directory entry shows that the write leaves no helper file beside the slot.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path() / "SAVE"), {}), 1);
  SceneRecord read;
  // The sample holds 0 in vars[0], so this 55 must be overwritten for the comparison to hold.
  read.vars[0] = 55;
  EXPECT_EQ(ReadSaveSlotFile(24, read), SlotRead::Accepted);
  EXPECT_EQ(read, r);
  EXPECT_TRUE(NewLogLines().empty());
}

TEST_F(SaveSlotFileTest, MissingSlotReadsNothingSilently) {
  SceneRecord r = SampleRecord();
  EXPECT_EQ(ReadSaveSlotFile(3, r), SlotRead::Missing);
  EXPECT_EQ(r, SampleRecord());
  EXPECT_TRUE(NewLogLines().empty());
}

TEST_F(SaveSlotFileTest, BadSlotFilesAreRefusedAndChangeNothing) {
  const std::string good = SlotImage(SampleRecord());
  // The 0 in these messages is not the slot number: the cases below read slot 7.
  const std::string kVersion = "[CADV::LoadSaveSlot : 0] Savedata version info is Different this version.\n";
  const std::string kSize = "[CADV::LoadSaveSlot : 0] Savedata is broken.->size\n";
  // Overwrites in place on a copy, so the image keeps its 6,656 bytes and gets past the size
  // check.
  auto at = [](std::string image, size_t off, const std::string& bytes) { return image.replace(off, bytes.size(), bytes); };
  struct Case {
    const char* label;
    std::string file;
    std::string log;
  };
  // The cases also fix the order of the checks: four bytes holding a valid version still report
  // the size, and a full-sized file of 0x5A bytes reports the version before any field. The music
  // case carries its own NUL because "..\x.ogg" is one byte shorter than "bgm01.ogg"; without it
  // the name would read "..\x.oggg".
  const Case cases[] = {
      {"empty", "", kSize},
      {"version only", std::string("\xE8\x03\x00\x00", 4), kSize},
      {"one byte short", good.substr(0, 6655), kSize},
      {"version 999", at(good, 0, std::string("\xE7\x03\x00\x00", 4)), kVersion},
      {"random", std::string(6656, '\x5A'), kVersion},
      {"script name without NUL", at(good, 0x004, std::string(64, 's')),
       "[CADV::LoadSaveSlot : 0] Savedata is broken.->scriptName\n"},
      {"position index 5", at(good, 0x1EC + 8, std::string("\x05\x00\x00\x00", 4)),
       "[CADV::LoadSaveSlot : 0] Savedata is broken.->chrPosition[2]\n"},
      {"area entry 32", at(good, 0x9C8, std::string("\x20\x00\x00\x00", 4)),
       "[CADV::LoadSaveSlot : 0] Savedata is broken.->clickCurrent[0]\n"},
      {"music above the folder", at(good, 0xC60, std::string("..\\x.ogg\0", 9)),
       "[CADV::LoadSaveSlot : 0] Savedata names a file outside the game folder.->..\\x.ogg\n"},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir_.path() / "SAVE" / "7.dat", c.file);
    const size_t before = g_LogQueue.Lines().size();
    SceneRecord r;
    EXPECT_EQ(ReadSaveSlotFile(7, r), SlotRead::Refused) << c.label;
    // The record must still equal a default one, so nothing is copied out before all checks have
    // passed.
    EXPECT_EQ(r, SceneRecord{}) << c.label;
    ASSERT_EQ(g_LogQueue.Lines().size(), before + 1) << c.label;
    EXPECT_EQ(g_LogQueue.Lines().back(), c.log) << c.label;
  }
}

TEST_F(SaveSlotFileTest, LongSlotStopsAtTheRecord) {
  const SceneRecord r = SampleRecord();
  const std::string image = SlotImage(r);
  SceneRecord read;
  WriteFileBytes(dir_.path() / "SAVE" / "0.dat", image + std::string(4096, '\xFF'));
  ASSERT_EQ(ReadSaveSlotFile(0, read), SlotRead::Accepted);
  EXPECT_EQ(read, r);
}

TEST_F(SaveSlotFileTest, FailedWriteKeepsThePreviousSlotAndIsReported) {
  const SceneRecord first = SampleRecord();
  ASSERT_TRUE(WriteSaveSlotFile(1, first));
  SceneRecord second = first;
  second.vars[0] = 99;
  platform::FailNextWritesForTest(1);
  EXPECT_FALSE(WriteSaveSlotFile(1, second));
  // Clears any fault still pending, so that the second write below can succeed.
  platform::FailNextWritesForTest(0);
  EXPECT_EQ(ReadFileBytes(dir_.path() / "SAVE" / "1.dat"), SlotImage(first));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path() / "SAVE"), {}), 1);

  EXPECT_TRUE(WriteSaveSlotFile(1, second));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "SAVE" / "1.dat"), SlotImage(second));
}

TEST_F(SaveSlotFileTest, WriteFailsWhenTheSaveFolderCannotBeMade) {
  // A plain file takes the folder's name, so the folder cannot be created; the failed write must
  // leave that file alone.
  WriteFileBytes(dir_.path() / "SAVE", "not a folder");
  EXPECT_FALSE(WriteSaveSlotFile(0, SampleRecord()));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "SAVE"), "not a folder");
}

}  // namespace
