#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

// scripts/deps.sh with a package missing, against stand-ins for dpkg-query, apt-get and sudo
// that record how apt-get was called: while another apt or dpkg holds the lock, apt-get waits for
// it only when told how long to.
TEST(DepsScriptTest, AptGetWaitsForThePackageManagersLock) {
  TempDir dir;
  const std::string bin = dir / "bin", calls = dir / "apt-calls";
  WriteFileBytes(dir.path() / "bin" / "dpkg-query", "#!/bin/sh\nexit 1\n");
  WriteFileBytes(dir.path() / "bin" / "apt-get", "#!/bin/sh\necho \"$*\" >> \"" + calls + "\"\n");
  WriteFileBytes(dir.path() / "bin" / "sudo", "#!/bin/sh\nexec \"$@\"\n");
  for (const char* tool : {"dpkg-query", "apt-get", "sudo"})
    std::filesystem::permissions(dir.path() / "bin" / tool, std::filesystem::perms::owner_all);
  ASSERT_EQ(RunCommand("PATH=" + bin + ":$PATH bash " + std::string(VELUNE_SOURCE_DIR) + "/scripts/deps.sh"), 0);
  const std::string lines = ReadFileBytes(dir.path() / "apt-calls");
  ASSERT_NE(lines.find("update"), std::string::npos) << lines;
  ASSERT_NE(lines.find("install"), std::string::npos) << lines;
  const auto count = [&lines](const std::string& what) {
    size_t n = 0;
    for (size_t at = lines.find(what); at != std::string::npos; at = lines.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\n"), 2u) << lines;
  EXPECT_EQ(count("-o DPkg::Lock::Timeout=300 "), 2u) << lines;
}

}  // namespace
