// Any bytes as the registry file, then the installer's record read, written and deleted.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/sys/Registry.h"

namespace {

// Carries the process id, so fuzzers running side by side do not share a file.
std::string g_File;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_File = "/tmp/velune-fuzz-registry-" + std::to_string(getpid());
  // Points the registry at the scratch file before the first input runs.
  setenv("VELUNE_REGISTRY", g_File.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    // The inner block closes the stream, so the bytes are on disk before the registry reads them.
    std::ofstream out(g_File, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The key's tail has at most 15 bytes and no tab or line break: a break at index 20 gives 4, and
  // npos gives 15.
  const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\" + text.substr(0, text.find_first_of("\t\r\n") % 16);
  platform::RegValueType type;
  std::string bytes;
  platform::RegKeyExists(key);
  platform::RegQueryValue(key, "INSTALL_DIR", &type, &bytes);
  if (platform::RegSetValue(key, "INSTALL_NO", platform::RegValueType::Dword, std::string("\x01\0\0\0", 4))) {
    // A value reported as written must read back unchanged.
    if (!platform::RegQueryValue(key, "INSTALL_NO", &type, &bytes) || bytes != std::string("\x01\0\0\0", 4)) std::abort();
  }
  platform::RegDeleteKey(key);
  std::remove(g_File.c_str());
  return 0;
}
