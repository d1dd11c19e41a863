#pragma once
// Writes a "PACK" package from named files.
#include <string>
#include <vector>

struct PackSource {
  std::string entryName;  // Shift-JIS, "\" separators
  std::string hostPath;   // the file to store
};

// Writes the package; on failure answers false with a message in error.
bool WritePack(const std::string& hostOutPath, const std::vector<PackSource>& sources, std::string& error);
