/*
 * Checks the registry calls together with the text file they keep. A value is one line of key,
 * name, type and hexadecimal bytes separated by tabs, and a key created without values is a line
 * of its own. The fixture points VELUNE_REGISTRY at a file in a fresh temporary folder, so tests
 * share no entries. Text() reads that file directly, which pins the stored format as well as the
 * answers of the calls.
 */
#include "platform/sys/Registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "support/TempDir.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("VELUNE_REGISTRY", file_.c_str(), 1); }
  void TearDown() override { unsetenv("VELUNE_REGISTRY"); }
  std::string Text() const { return ReadFileBytes(file_); }

  // Must stay declared before file_, whose initializer uses it.
  TempDir dir_;
  std::string file_ = dir_ / "conf/registry";
};

constexpr char kKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo";

TEST_F(RegistryTest, ValuesAreStoredAsTheirBytesInHexadecimal) {
  // The length is given because a plain literal would end at the first zero byte. The number 3 is
  // stored low byte first, as 03000000.
  ASSERT_TRUE(platform::RegSetValue(kKey, "INSTALL_NO", platform::RegValueType::Dword, std::string("\x03\0\0\0", 4)));
  // The ten bytes include the closing zero, which appears as the final 00 in the file and comes
  // back from the query.
  ASSERT_TRUE(platform::RegSetValue(kKey, "INSTALL_DIR", platform::RegValueType::Sz, std::string("\\opt\\Demo\0", 10)));
  EXPECT_EQ(Text(),
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\tINSTALL_NO\tREG_DWORD\t03000000\n"
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\tINSTALL_DIR\tREG_SZ\t5c6f70745c44656d6f00\n");
  platform::RegValueType type;
  std::string bytes;
  // Key and value name are matched without regard to case.
  ASSERT_TRUE(platform::RegQueryValue("hkey_local_machine\\software\\DEMO", "install_dir", &type, &bytes));
  EXPECT_EQ(type, platform::RegValueType::Sz);
  EXPECT_EQ(bytes, std::string("\\opt\\Demo\0", 10));
  EXPECT_FALSE(platform::RegQueryValue(kKey, "OTHER", &type, &bytes));
}

TEST_F(RegistryTest, SettingAValueAgainReplacesItInPlace) {
  ASSERT_TRUE(platform::RegSetValue(kKey, "A", platform::RegValueType::Dword, std::string("\x01\0\0\0", 4)));
  ASSERT_TRUE(platform::RegSetValue(kKey, "B", platform::RegValueType::Dword, std::string("\x02\0\0\0", 4)));
  // "a" finds the existing "A": the line keeps its position and its first spelling, and only the
  // data becomes 5.
  ASSERT_TRUE(platform::RegSetValue(kKey, "a", platform::RegValueType::Dword, std::string("\x05\0\0\0", 4)));
  EXPECT_EQ(Text(),
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\tA\tREG_DWORD\t05000000\n"
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\tB\tREG_DWORD\t02000000\n");
}

TEST_F(RegistryTest, KeysExistWhenCreatedOrAboveAStoredKey) {
  // The roots and SOFTWARE exist before anything has been stored.
  EXPECT_TRUE(platform::RegKeyExists("HKEY_LOCAL_MACHINE"));
  EXPECT_TRUE(platform::RegKeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE"));
  EXPECT_TRUE(platform::RegKeyExists("HKEY_CURRENT_USER"));
  EXPECT_FALSE(platform::RegKeyExists(kKey));
  EXPECT_FALSE(platform::RegKeyExists("HKEY_NOWHERE"));
  ASSERT_TRUE(platform::RegCreateKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Game"));
  // Only the full key is written. Its parent Maker gets no line and exists because a stored key
  // lies below it.
  EXPECT_EQ(Text(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Game\n");
  EXPECT_TRUE(platform::RegKeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\MAKER"));
  EXPECT_TRUE(platform::RegKeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Game\\"));
  // Parents match by whole components, so the beginning of a name is not a key.
  EXPECT_FALSE(platform::RegKeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Mak"));
  EXPECT_FALSE(platform::RegCreateKey("HKEY_NOWHERE\\X"));
}

TEST_F(RegistryTest, DeletingAKeyTakesItsValuesButNotAKeyWithSubkeys) {
  ASSERT_TRUE(platform::RegSetValue(kKey, "A", platform::RegValueType::Dword, std::string("\x01\0\0\0", 4)));
  ASSERT_TRUE(platform::RegSetValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Other", "A", platform::RegValueType::Sz, "x"));
  // Demo2 begins with the text of kKey, so deleting Demo must not take this line along. Demo2
  // itself has no line, only a subkey, and deleting it is refused.
  ASSERT_TRUE(platform::RegCreateKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo2\\Sub"));
  EXPECT_FALSE(platform::RegDeleteKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo2"));
  EXPECT_FALSE(platform::RegDeleteKey("HKEY_LOCAL_MACHINE\\SOFTWARE"));
  EXPECT_FALSE(platform::RegDeleteKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing"));
  EXPECT_TRUE(platform::RegDeleteKey(kKey));
  EXPECT_FALSE(platform::RegKeyExists(kKey));
  EXPECT_EQ(Text(),
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\tA\tREG_SZ\t78\n"
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo2\\Sub\n");
}

TEST_F(RegistryTest, AShiftJisTitleEndingInTrailByte5CIsOneComponent) {
  // "ソ" is 83 5C: its trail byte is no separator.
  const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\\x83\x5C";
  ASSERT_TRUE(platform::RegSetValue(key, "N", platform::RegValueType::Dword, std::string("\x07\0\0\0", 4)));
  EXPECT_EQ(Text(), key + "\tN\tREG_DWORD\t07000000\n");
  EXPECT_TRUE(platform::RegKeyExists(key));
  // If 5C were taken as a separator here, the lone 83 would look like a parent key and be found.
  EXPECT_FALSE(platform::RegKeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\\x83"));
  EXPECT_TRUE(platform::RegDeleteKey(key));
}

TEST_F(RegistryTest, LinesItCannotReadAreKeptAndTabsInNamesRefused) {
  WriteFileBytes(file_, "something odd\tx\n" + std::string(kKey) + "\tA\tREG_DWORD\t01000000\n");
  // A tab separates the fields of a line, so a name holding one could not be read back.
  EXPECT_FALSE(platform::RegSetValue(kKey, "B\tC", platform::RegValueType::Sz, "x"));
  ASSERT_TRUE(platform::RegDeleteKey(kKey));
  // Deleting the key removes its own line, while the line in an unknown form survives the rewrite.
  EXPECT_EQ(Text(), "something odd\tx\n");
}

TEST_F(RegistryTest, TheFileIsReplacedWhole) {
  ASSERT_TRUE(platform::RegSetValue(kKey, "A", platform::RegValueType::Sz, "x"));
  // No other file, such as a temporary one, may remain beside the registry after a write.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "conf"))
    EXPECT_EQ(entry.path().filename(), "registry");
}

TEST_F(RegistryTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteFileBytes(file_, std::string(kKey) + "\tA\tREG_DWORD\t01000000\n");
  std::filesystem::permissions(file_, std::filesystem::perms::none);
  // An unreadable file must not be treated as an empty one, or saving B would lose the stored A.
  EXPECT_FALSE(platform::RegSetValue(kKey, "B", platform::RegValueType::Sz, "x"));
  EXPECT_FALSE(platform::RegDeleteKey(kKey));
  EXPECT_FALSE(platform::RegKeyExists(kKey));
  // Access has to be restored before Text() can read the file.
  std::filesystem::permissions(file_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(Text(), std::string(kKey) + "\tA\tREG_DWORD\t01000000\n");
}

TEST_F(RegistryTest, AFolderInPlaceOfTheFileFailsEverything) {
  std::filesystem::create_directories(file_);
  EXPECT_FALSE(platform::RegSetValue(kKey, "B", platform::RegValueType::Sz, "x"));
  EXPECT_FALSE(platform::RegCreateKey(kKey));
  EXPECT_TRUE(std::filesystem::is_directory(file_));
}

TEST(RegistryPathTest, DefaultsToTheConfigFolder) {
  // The override must be gone for the default path to be used.
  unsetenv("VELUNE_REGISTRY");
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the pointer from getenv. Afterwards old only tells
  // whether the variable was set, so that an unset one is unset again.
  std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", "/tmp/velune-cfg", 1);
  EXPECT_EQ(platform::RegistryFilePath(), "/tmp/velune-cfg/velune/registry");
  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
