// Reading every entry of a 64 MiB package of 2,000 entries through the package reader, beside a
// plain read of the same file in 1 MiB blocks; the counter "vs_plain_read" is the time ratio.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/PackFile.h"
#include "platform/sys/Path.h"
#include "tools/pkd/PackWriter.h"

namespace {

// Builds one package from generated entries, then times reading it entry by entry, reading the
// file without the reader, and looking up entry sizes by name. Fixture holds the single
// PackFixture that the benchmarks share, so they work on the same file. In BM_ReadEveryEntry the
// two kinds of read take turns, which puts both halves of the ratio under similar conditions.
constexpr int kEntries = 2000;
constexpr size_t kPackageBytes = 64u << 20;

class PackFixture {
 public:
  PackFixture() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("velune-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<PackSource> sources;
    // Rounds down: 67,108,864 / 2000 gives 33,554 bytes, so the entries together hold 864 bytes
    // less than kPackageBytes.
    const size_t entryBytes = kPackageBytes / kEntries;
    std::vector<char> bytes(entryBytes);
    for (int i = 0; i < kEntries; ++i) {
      // The entry number shifts the whole pattern, so neighbouring entries differ in every byte.
      for (size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<char>(b * 31 + static_cast<size_t>(i));
      const std::string file = (dir / ("e" + std::to_string(i))).string();
      std::FILE* f = std::fopen(file.c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
      sources.push_back({"BG\\picture" + std::to_string(i) + ".png", file});
    }
    // The package is placed beside the source directory, not in it, because that directory is
    // deleted once the package is written.
    path_ = (dir.parent_path() / ("velune-bench-" + std::to_string(getpid()) + ".pkd")).string();
    std::string error;
    WritePack(path_, sources, error);
    std::filesystem::remove_all(dir);
    pack_.Open(platform::FromHostPath(path_));
  }
  ~PackFixture() { std::remove(path_.c_str()); }
  const CPackFile& pack() const { return pack_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  CPackFile pack_;
};

const PackFixture& Fixture() {
  // Built on first use and destroyed at exit, when the destructor removes the package.
  static PackFixture fixture;
  return fixture;
}

double ReadEveryEntry(const CPackFile& pack, std::vector<char>& buffer) {
  const auto start = std::chrono::steady_clock::now();
  for (const auto& [key, entry] : pack.Index()) {
    // Leaves room for one byte more than the entry. The buffer never shrinks here and the caller
    // keeps it between iterations, so later passes do not allocate.
    if (buffer.size() < static_cast<size_t>(entry.size) + 1) buffer.resize(static_cast<size_t>(entry.size) + 1);
    benchmark::DoNotOptimize(pack.Read(key, buffer.data()));
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ReadPlain(const std::string& path, std::vector<char>& buffer) {
  const auto start = std::chrono::steady_clock::now();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  buffer.resize(1 << 20);
  while (std::fread(buffer.data(), 1, buffer.size(), f) > 0) benchmark::DoNotOptimize(buffer.data());
  std::fclose(f);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadEveryEntry(benchmark::State& state) {
  const PackFixture& fixture = Fixture();
  std::vector<char> buffer;
  double ours = 0, plain = 0;
  for (auto _ : state) {
    ours += ReadEveryEntry(fixture.pack(), buffer);
    // The plain read runs while the benchmark's timer is paused, so it stays out of the reported
    // time, but ReadPlain measures itself with its own clock for the ratio.
    state.PauseTiming();
    plain += ReadPlain(fixture.path(), buffer);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPackageBytes));
  state.counters["vs_plain_read"] = ours / plain;
}
BENCHMARK(BM_ReadEveryEntry)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
  const PackFixture& fixture = Fixture();
  std::vector<char> buffer;
  for (auto _ : state) ReadPlain(fixture.path(), buffer);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPackageBytes));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_GetSize(benchmark::State& state) {
  const CPackFile& pack = Fixture().pack();
  int i = 0;
  // The name is asked for with "bg" although the entries were written with "BG". The index wraps
  // after picture1999, and building the string is part of the measured time.
  for (auto _ : state) benchmark::DoNotOptimize(pack.GetSize("bg\\picture" + std::to_string(i++ % kEntries) + ".png"));
}
BENCHMARK(BM_GetSize);

}  // namespace
