/*
 * Runs small batch files through RunDeleteBatch and checks both the returned count and the files
 * left on disk. The fixture makes an install folder the working directory, because the batch and
 * the names inside it are given as relative names, while In() builds full paths for preparing and
 * checking files.
 */
#include "platform/sys/DeleteBatch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/TempDir.h"

namespace {

class DeleteBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::create_directories(dir_.path() / "install");
    std::filesystem::current_path(dir_.path() / "install");
  }
  // Leaves the install folder before dir_ is destroyed, so the process does not stay in a test's
  // temporary folder.
  void TearDown() override { std::filesystem::current_path(old_); }
  std::filesystem::path In(const std::string& name) const { return dir_.path() / "install" / name; }

  TempDir dir_;
  std::filesystem::path old_;
};

TEST_F(DeleteBatchTest, DeletesThePlainNamesAndItself) {
  WriteFileBytes(In("setup.exe"), "x");
  WriteFileBytes(In("save.dat"), "keep");
  WriteFileBytes(In("del_me.bat"), "DEL setup.exe\r\nDEL del_me.bat\r\n");
  // The count includes the batch's own line, hence 2.
  EXPECT_EQ(platform::RunDeleteBatch("del_me.bat"), 2);
  EXPECT_FALSE(std::filesystem::exists(In("setup.exe")));
  EXPECT_FALSE(std::filesystem::exists(In("del_me.bat")));
  EXPECT_TRUE(std::filesystem::exists(In("save.dat")));
}

TEST_F(DeleteBatchTest, RefusesEverythingButDelOfAPlainFileHere) {
  WriteFileBytes(dir_.path() / "outside.txt", "x");
  WriteFileBytes(In("a.txt"), "x");
  WriteFileBytes(In("b.txt"), "x");
  std::filesystem::create_directories(In("folder"));
  WriteFileBytes(In("folder/c.txt"), "x");
  WriteFileBytes(In("del_me.bat"),
                 "DEL ..\\outside.txt\r\nDEL ../outside.txt\r\nDEL *.txt\r\nDEL folder\r\nDEL folder\\c.txt\r\n"
                 "ERASE a.txt\r\nDEL \"a.txt\"\r\nrm b.txt\r\nDEL a.txt & DEL b.txt\r\nDEL C:a.txt\r\nDEL   \r\n");
  // The result is 0 and not -1, since the batch was found but none of its lines qualified. The
  // line with & must delete neither file, so a line is not split into several commands.
  EXPECT_EQ(platform::RunDeleteBatch("del_me.bat"), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "outside.txt"));
  EXPECT_TRUE(std::filesystem::exists(In("a.txt")));
  EXPECT_TRUE(std::filesystem::exists(In("b.txt")));
  EXPECT_TRUE(std::filesystem::exists(In("folder/c.txt")));
}

TEST_F(DeleteBatchTest, AMissingBatchOrFileIsNoFailure) {
  EXPECT_EQ(platform::RunDeleteBatch("del_me.bat"), -1);
  WriteFileBytes(In("del_me.bat"), "DEL gone.exe\r\nDEL SETUP.EXE\r\n");
  WriteFileBytes(In("setup.exe"), "x");
  // Only SETUP.EXE counts. The line for gone.exe finds nothing and does not stop the lines after
  // it.
  EXPECT_EQ(platform::RunDeleteBatch("del_me.bat"), 1);  // names match without regard to case
  EXPECT_FALSE(std::filesystem::exists(In("setup.exe")));
}

}  // namespace
