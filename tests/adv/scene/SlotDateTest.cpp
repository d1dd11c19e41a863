/*
 * Checks the date text of a save slot, first from fixed local times and then from the modification
 * time of a real slot file. The file tests pin the time zone to UTC, so the expected text does not
 * depend on the machine. A missing file must leave the caller's values alone and log one line.
 */
#include "adv/scene/SlotDate.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>

#include "adv/scene/SaveSlotFile.h"
#include "adv/scene/SceneFilesFixture.h"

namespace {

TEST(SlotDateTextTest, YearLessTwoThousandAndTheWeekday) {
  struct Case {
    platform::LocalTime time;
    std::string text;
  };
  // The last number is the weekday, counted from 0 for Sunday, and months count from 1. The year
  // 2000 gives "00", which also checks the zero padding.
  const Case cases[] = {
      {{2008, 3, 23, 14, 5, 9, 0}, "08/03/23 14:05:09(\x93\xFA)"},   // 日
      {{2026, 12, 31, 23, 59, 59, 4}, "26/12/31 23:59:59(\x96\xD8)"},  // 木
      {{2000, 1, 1, 0, 0, 0, 6}, "00/01/01 00:00:00(\x93\x79)"},     // 土
  };
  for (const Case& c : cases) EXPECT_EQ(SlotDateText(c.time), c.text) << c.text;
}

class SlotDateFileTest : public SceneFilesTest {
 protected:
  void SetUp() override {
    SceneFilesTest::SetUp();
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    // Copied into a string, since the pointer from getenv may not survive the setenv below.
    if (hadTz_) savedTz_ = tz;
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_) {
      setenv("TZ", savedTz_.c_str(), 1);
    } else {
      // A variable that was unset before is removed again, not left as an empty string.
      unsetenv("TZ");
    }
    tzset();
    SceneFilesTest::TearDown();
  }

 private:
  bool hadTz_ = false;
  std::string savedTz_;
};

TEST_F(SlotDateFileTest, DateOfTheSavedFile) {
  ASSERT_TRUE(WriteSaveSlotFile(12, SceneRecord{}));
  // Access and modification time, in that order; the expected text uses the second.
  const struct utimbuf times = {1206281109, 1206281109};  // Sunday 2008-03-23 14:05:09 UTC
  ASSERT_EQ(utime((dir_.path() / "SAVE" / "12.dat").c_str(), &times), 0);
  platform::FileStatus status;
  std::string text;
  ASSERT_TRUE(ReadSlotDate(12, status, text));
  EXPECT_EQ(text, "08/03/23 14:05:09(\x93\xFA)");
  EXPECT_EQ(status.modifiedTime, 1206281109);
  EXPECT_EQ(status.size, 6656);
}

TEST_F(SlotDateFileTest, MissingFileIsLoggedAndChangesNothing) {
  platform::FileStatus status;
  // Marker values: a failed read that wrote to either output would replace them.
  status.size = 5;
  std::string text = "old";
  EXPECT_FALSE(ReadSlotDate(4, status, text));
  EXPECT_EQ(status.size, 5);
  EXPECT_EQ(text, "old");
  ASSERT_EQ(NewLogLines().size(), 1u);
  EXPECT_EQ(NewLogLines()[0], "[CADV::UpdateSlotInfo : 0] SYSTEM ERROR: _stat failed.->" + SaveSlotPath(4) + "\n");
}

}  // namespace
