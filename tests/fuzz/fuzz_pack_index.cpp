// Any file handed to the package reader: opening and reading every entry stays in bounds.
// Entries that pass the index checks lie inside the file, so no read pauses.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/PackFile.h"
#include "platform/sys/Path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/velune-fuzz-" + std::to_string(getpid()) + ".pkd";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  CPackFile pack;
  if (pack.Open(platform::FromHostPath(path))) {
    for (const auto& [key, entry] : pack.Index()) {
      std::vector<char> buffer(static_cast<size_t>(pack.GetSize(key)) + 1);
      pack.Read(key, buffer.data());
    }
  }
  return 0;
}
