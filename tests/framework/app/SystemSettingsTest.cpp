/*
 * Checks the byte layout of SystemSettings, the reset to defaults, and the saving and loading of
 * system.dat. SaveSystemData and LoadSystemData work on g_Settings and on the file in the current
 * folder, so the fixture makes a temporary folder current for each test. The window flag lives in
 * g_App.windowed: a save writes it to byte 0 and a load brings it back from there. The last two
 * tests break off a save and expect the earlier file to be untouched.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "framework/Log.h"
#include "framework/app/GameApp.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/Path.h"
#include "platform/sys/WriteFault.h"
#include "support/TempDir.h"

namespace {

std::string Bytes(const SystemSettings& s) {
  auto b = s.ToBytes();
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// Writes the low byte first: 5 at offset 0x04 becomes 05 00 00 00.
void Put32(std::string& b, size_t off, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[off + i] = static_cast<char>(v >> (8 * i));
}

// The defaults of the reset, at their offsets.
std::string DefaultBytes() {
  // Bytes not set below stay 0, which fits a reset of fresh settings; a test that starts from
  // other contents has to patch the bytes the reset leaves alone.
  std::string b(kSystemSettingsSize, '\0');
  b[0x00] = 1;
  Put32(b, 0x04, 5);
  Put32(b, 0x0C, 3);
  Put32(b, 0x10, 1);
  b[0x1E] = 1;
  Put32(b, 0x20, 8);
  b[0x24] = 1;
  Put32(b, 0x28, 8);
  b[0x2C] = 1;
  Put32(b, 0x30, 8);
  // Nine one-byte switches at 0x34 to 0x3C, then nine four-byte volumes from 0x40, the last at
  // 0x60.
  for (size_t i = 0; i < 9; ++i) b[0x34 + i] = 1;
  for (size_t i = 0; i < 9; ++i) Put32(b, 0x40 + 4 * i, 8);
  Put32(b, 0x68, 8);
  b[0x6D] = 1;
  b[0x6E] = 1;
  b[0x75] = 1;
  return b;
}

class SystemSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::GetCurrentFolder();
    // Stops the test if the folder can't be entered, or system.dat would be written wherever the
    // test program was started.
    ASSERT_TRUE(platform::SetCurrentFolder(platform::FromHostPath(dir_.path().string())));
    g_Settings = SystemSettings{};
    g_App.windowed = 0;
  }
  void TearDown() override {
    // dir_ is destroyed after TearDown, so the process has left the folder by then.
    platform::SetCurrentFolder(saved_);
    g_Settings = SystemSettings{};
    g_App.windowed = 0;
  }
  std::string saved_;
  TempDir dir_;
};

TEST_F(SystemSettingsTest, ResetGivesTheDefaultBytesAndAWindow) {
  ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
  EXPECT_EQ(g_App.windowed, 1);
  ASSERT_TRUE(SaveSystemData(g_App.windowed));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "system.dat"), DefaultBytes());
}

// Each case sets one field of zeroed settings and compares the whole image, so a field that is
// misplaced or spills into its neighbours shows up.
TEST_F(SystemSettingsTest, FieldsSitAtTheirOffsetsLittleEndian) {
  struct Case {
    size_t offset;
    void (*set)(SystemSettings&);
    std::string bytes;
  };
  // Byte strings containing zeros are given a length, because a plain literal would end at the
  // first zero. Array offsets follow from the element size: sys[32] is at 0x80 + 4 * 32 = 0x100.
  const Case cases[] = {
      {0x04, [](SystemSettings& s) { s.textSpeed = 0x11223344; }, "\x44\x33\x22\x11"},
      {0x0C, [](SystemSettings& s) { s.autoSpeed = -2; }, "\xFE\xFF\xFF\xFF"},
      {0x14, [](SystemSettings& s) { s.skipUnread = 0xA5; }, "\xA5"},
      {0x1D, [](SystemSettings& s) { s.choiceKeepsSkip = 7; }, "\x07"},
      {0x38, [](SystemSettings& s) { s.extraSwitches[4] = 9; }, "\x09"},
      {0x60, [](SystemSettings& s) { s.extraVolumes[8] = 0x0102; }, std::string("\x02\x01\x00\x00", 4)},
      {0x6D, [](SystemSettings& s) { s.movieSet = 0x42; }, "\x42"},
      {0x7C, [](SystemSettings& s) { s.padPreset = 2; }, std::string("\x02\x00\x00\x00", 4)},
      {0x80, [](SystemSettings& s) { s.sys[0] = 0x7F000001; }, std::string("\x01\x00\x00\x7F", 4)},
      {0x100, [](SystemSettings& s) { s.sys[32] = -1; }, "\xFF\xFF\xFF\xFF"},
  };
  for (const Case& c : cases) {
    SystemSettings s;
    c.set(s);
    std::string expected(kSystemSettingsSize, '\0');
    expected.replace(c.offset, c.bytes.size(), c.bytes);
    EXPECT_EQ(Bytes(s), expected) << "offset " << c.offset;
  }
}

TEST_F(SystemSettingsTest, RoundTripKeepsEveryByte) {
  std::string image(kSystemSettingsSize, '\0');
  // Multiplying by 7 makes neighbouring bytes differ and repeats only after 256 bytes, so swapped
  // or shifted bytes are noticed. Bytes that belong to no field are filled too and must survive.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7 + 3);
  SystemSettings s;
  s.FromBytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
  EXPECT_EQ(Bytes(s), image);
  EXPECT_EQ(s.textSpeed, 0x342D261F);  // bytes 0x04..0x07: 31, 38, 45, 52
  SystemSettings copy;
  // The array returned by ToBytes is a temporary; it lives until the end of this statement, long
  // enough for FromBytes to read it.
  copy.FromBytes(s.ToBytes().data(), kSystemSettingsSize);
  EXPECT_EQ(Bytes(copy), image);
}

// 100 bytes reach up to offset 0x63. Fields before that are overwritten, here textSpeed 6 by
// 0x02020202, while later ones keep what they held before the load.
TEST_F(SystemSettingsTest, ShortFileFillsOnlyItsBytes) {
  g_Settings.sys[32] = 12345;
  g_Settings.textSpeed = 6;
  g_Settings.movieVolume = 8;
  WriteFileBytes(dir_.path() / "system.dat", std::string(100, '\x02'));
  ASSERT_TRUE(LoadSystemData(g_App.windowed));
  EXPECT_EQ(g_App.windowed, 2);  // the window byte as the file holds it
  EXPECT_EQ(g_Settings.textSpeed, 0x02020202);
  EXPECT_EQ(g_Settings.effectSpeed, 0x02020202);
  EXPECT_EQ(g_Settings.movieVolume, 8);  // 0x68 lies past the 100 bytes
  EXPECT_EQ(g_Settings.padPreset, 0);
  EXPECT_EQ(g_Settings.sys[32], 12345);
  std::string bytes = Bytes(g_Settings);
  EXPECT_EQ(bytes.substr(0, 100), std::string(100, '\x02'));
}

TEST_F(SystemSettingsTest, MissingFileFailsToLoad) {
  EXPECT_FALSE(LoadSystemData(g_App.windowed));
}

TEST_F(SystemSettingsTest, ResetKeepsWhatItDoesNotReset) {
  // Filling every byte with 0x5A first makes the bytes the reset leaves alone stand out.
  std::string image(kSystemSettingsSize, '\x5A');
  g_Settings.FromBytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
  ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
  std::string expected = DefaultBytes();
  // The unused bytes, the switches that are not reset and $SYS[9] to $SYS[32] keep their bytes.
  for (size_t off : {0x01, 0x02, 0x03, 0x08, 0x09, 0x0A, 0x0B, 0x14, 0x15, 0x16, 0x17, 0x1C, 0x1D, 0x1F, 0x25, 0x26,
                     0x27, 0x2D, 0x2E, 0x2F, 0x3D, 0x3E, 0x3F, 0x64, 0x65, 0x66, 0x67, 0x6C, 0x6F, 0x70, 0x71, 0x72,
                     0x73, 0x74, 0x76, 0x77}) {
    expected[off] = '\x5A';
  }
  for (size_t off = 0xA1; off < kSystemSettingsSize; ++off) expected[off] = '\x5A';  // $SYS[8] loses its low byte only
  // Byte 0 is taken out of the comparison by putting 1 on both sides; the reset's own window
  // result goes to g_App.windowed.
  expected[0] = 1;
  g_Settings.windowMode = 1;
  EXPECT_EQ(Bytes(g_Settings), expected);
  EXPECT_EQ(g_Settings.skipUnread, 0x5A);
  EXPECT_EQ(g_Settings.sys[8], 0x5A5A5A00);
  EXPECT_EQ(g_Settings.sys[7], 0);
}

// The live flag is 0 and the stored windowMode 1, so a 0 in byte 0 proves that the save takes the
// flag it is passed. The load then turns g_App.windowed from 1 back to 0.
TEST_F(SystemSettingsTest, SaveCopiesTheLiveWindowFlag) {
  ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
  g_App.windowed = 0;
  g_Settings.windowMode = 1;
  ASSERT_TRUE(SaveSystemData(g_App.windowed));
  std::string file = ReadFileBytes(dir_.path() / "system.dat");
  ASSERT_EQ(file.size(), kSystemSettingsSize);
  EXPECT_EQ(file[0], 0);
  g_Settings = SystemSettings{};
  g_App.windowed = 1;
  ASSERT_TRUE(LoadSystemData(g_App.windowed));
  EXPECT_EQ(g_App.windowed, 0);
  EXPECT_EQ(Bytes(g_Settings), file);
}

TEST_F(SystemSettingsTest, AFailedWriteKeepsTheOldFileAndIsLogged) {
  ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
  ASSERT_TRUE(SaveSystemData(g_App.windowed));
  // Differs from the default 8, so a file that had been replaced would no longer equal
  // DefaultBytes.
  g_Settings.musicVolume = 2;
  const size_t logged = g_LogQueue.Lines().size();
  platform::FailNextWritesForTest(1);
  EXPECT_FALSE(SaveSystemData(g_App.windowed));
  // Clears the failure count, so that it can't reach a later test's save.
  platform::FailNextWritesForTest(0);
  EXPECT_EQ(ReadFileBytes(dir_.path() / "system.dat"), DefaultBytes());
  ASSERT_EQ(g_LogQueue.Lines().size(), logged + 1);
  EXPECT_NE(g_LogQueue.Lines().back().find("system.dat"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);  // nothing left beside it
}

// A process stopped in the middle of the write, here by a file-size limit of 0 (SIGXFSZ), as a
// kill or a full disk would stop it.
TEST_F(SystemSettingsTest, AWriteStoppedHalfwayLeavesThePreviousFileWhole) {
  ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
  ASSERT_TRUE(SaveSystemData(g_App.windowed));
  g_Settings.musicVolume = 2;
  // The signal ends the process that receives it, so the save runs in a child and the parent looks
  // at the file afterwards.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit none{0, 0};
    // With a limit of 0 the first byte written to a file raises SIGXFSZ, whose default action ends
    // the process.
    setrlimit(RLIMIT_FSIZE, &none);
    SaveSystemData(g_App.windowed);
    // Reached only if the save was not stopped, which the WIFSIGNALED check then reports. _exit
    // keeps the child from running the rest of the tests or the parent's exit handlers.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(ReadFileBytes(dir_.path() / "system.dat"), DefaultBytes());
  g_Settings = SystemSettings{};
  ASSERT_TRUE(LoadSystemData(g_App.windowed));
  // 8 is the default from the first save; 2 would mean that the stopped save had got through.
  EXPECT_EQ(g_Settings.musicVolume, 8);
}

}  // namespace
