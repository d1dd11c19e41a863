/*
 * Builds a package as a plain header, a scrambled index and the scrambled contents in source
 * order. WritePack first reads every source into memory while filling the index, so a bad name, an
 * unreadable file or an oversized total is reported before the output is created or truncated.
 * Offsets count from the start of the package.
 */
#include "tools/pkd/PackWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "framework/PackFormat.h"

namespace {

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

void Scramble(std::vector<uint8_t>& bytes) {
  for (uint8_t& b : bytes) b = PackScramble(b);
}

}  // namespace

bool WritePack(const std::string& hostOutPath, const std::vector<PackSource>& sources, std::string& error) {
  std::vector<std::vector<uint8_t>> contents(sources.size());
  // Kept in 64 bits so that the limit check below sees the true sum. The first content starts
  // right after the last index record.
  uint64_t offset = kPackHeaderSize + sources.size() * kPackRecordSize;
  // The zero fill supplies the NUL padding after each name.
  std::vector<uint8_t> index(sources.size() * kPackRecordSize, 0);
  for (size_t i = 0; i < sources.size(); ++i) {
    const PackSource& source = sources[i];
    if (source.entryName.empty() || source.entryName.size() >= kPackNameFieldSize) {
      error = "entry name of " + std::to_string(source.entryName.size()) + " bytes for " + source.hostPath +
              ": names need 1 to " + std::to_string(kPackNameFieldSize - 1) + " bytes";
      return false;
    }
    if (source.entryName.find('\0') != std::string::npos) {
      error = "entry name for " + source.hostPath + " holds a NUL byte";
      return false;
    }
    if (!ReadWhole(source.hostPath, contents[i])) {
      error = "cannot read " + source.hostPath;
      return false;
    }
    // Checking the end of the entry keeps both its size and its offset within a signed 32-bit
    // field.
    if (offset + contents[i].size() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      error = "package would exceed 2 GiB at " + source.hostPath;
      return false;
    }
    uint8_t* record = index.data() + i * kPackRecordSize;
    std::memcpy(record, source.entryName.data(), source.entryName.size());
    WriteLe32(record + kPackNameFieldSize, static_cast<uint32_t>(contents[i].size()));
    WriteLe32(record + kPackNameFieldSize + 4, static_cast<uint32_t>(offset));
    offset += contents[i].size();
  }
  // Done once all records are complete, so the name padding is scrambled too.
  Scramble(index);

  std::ofstream out(hostOutPath, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot create " + hostOutPath;
    return false;
  }
  uint8_t header[kPackHeaderSize];
  std::memcpy(header, kPackMagic, sizeof kPackMagic);
  WriteLe32(header + 4, static_cast<uint32_t>(sources.size()));
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  out.write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
  for (auto& bytes : contents) {
    // One byte maps to one byte, so the sizes and offsets already in the index still hold.
    Scramble(bytes);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Closing flushes the buffer, and stream errors stick, so the one test below covers all the
  // writes. A failed write leaves the partial file behind.
  out.close();
  if (!out) {
    error = "cannot write " + hostOutPath;
    return false;
  }
  return true;
}
