/*
 * Checks that the unlock flags survive a trip through data.dat, and what happens when the file is
 * missing, of the wrong length or cannot be written. SampleFlags and SampleImage describe the same
 * state, once as a block and once as its 120 bytes, and most checks compare one with the other.
 */
#include "adv/scene/UnlockData.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "adv/scene/SceneFilesFixture.h"
#include "adv/scene/SceneGolden.h"
#include "platform/sys/WriteFault.h"

namespace {

using UnlockDataTest = SceneFilesTest;

// Pictures 0 and 59, memories 1 and 20, movies 0 ("f1add") and 8 ("f9add").
UnlockData SampleFlags() {
  UnlockData d;
  d.pictureSeen[0] = 1;
  d.pictureSeen[59] = 1;
  d.memoryUnlocked[1 - 1] = 1;
  d.memoryUnlocked[20 - 1] = 1;
  d.movieSeen[0] = 1;
  d.movieSeen[8] = 1;
  return d;
}

// Written out by hand, so a layout error made alike in saving and loading still shows. Pictures
// start at byte 0, memory n lies at 59 + n and movies start at 90; bytes 59 and 60 are the last
// picture and the first memory, side by side.
std::string SampleImage() {
  std::string b(120, '\0');
  for (size_t i : {0, 59, 59 + 1, 59 + 20, 90 + 0, 90 + 8}) b[i] = 1;
  return b;
}

TEST_F(UnlockDataTest, SavedFileHoldsTheFlagsAtTheirBytes) {
  ASSERT_TRUE(SaveUnlockFile(SampleFlags()));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "data.dat"), SampleImage());
  // A single entry in the folder means that saving left no second file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
  UnlockData read;
  ASSERT_TRUE(LoadUnlockFile(read));
  EXPECT_EQ(read, SampleFlags());
}

TEST_F(UnlockDataTest, MissingFileLeavesTheBlockUnchanged) {
  UnlockData d = SampleFlags();
  EXPECT_FALSE(LoadUnlockFile(d));
  EXPECT_EQ(d, SampleFlags());
  EXPECT_EQ(g_UnlockData, UnlockData{});
}

TEST_F(UnlockDataTest, ShortLongAndRandomFilesReadOnlyTheBlock) {
  struct Case {
    const char* label;
    std::string file;
    std::string image;  // of a block that held SampleFlags before
  };
  std::string random(300, '\0');
  // A fixed pattern that repeats only after 256 bytes, so shifted data would not match.
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>(i * 37 + 11);
  // The block starts out filled, so bytes the file does not reach must keep their old flags: ten
  // bytes of 2 replace bytes 0 to 9, and byte 59 stays 1. An empty file still counts as loaded,
  // and bytes from 120 on are ignored.
  const Case cases[] = {
      {"empty", "", SampleImage()},
      {"ten bytes", std::string(10, '\x02'), std::string(10, '\x02') + SampleImage().substr(10)},
      {"random and long", random, random.substr(0, 120)},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir_.path() / "data.dat", c.file);
    UnlockData d = SampleFlags();
    ASSERT_TRUE(LoadUnlockFile(d)) << c.label;
    EXPECT_EQ(ImageText(d.ToBytes()), c.image) << c.label;
  }
}

TEST_F(UnlockDataTest, FailedWriteKeepsThePreviousFileAndIsReported) {
  ASSERT_TRUE(SaveUnlockFile(SampleFlags()));
  platform::FailNextWritesForTest(1);
  // An empty block, so even a partly replaced file would differ from the sample image.
  EXPECT_FALSE(SaveUnlockFile(UnlockData{}));
  platform::FailNextWritesForTest(0);
  EXPECT_EQ(ReadFileBytes(dir_.path() / "data.dat"), SampleImage());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

}  // namespace
