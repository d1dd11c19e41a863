// Looking entries up in a package index of many names, and reading (unscrambling) an entry.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/PackFile.h"
#include "platform/sys/Path.h"
#include "tools/pkd/PackWriter.h"

namespace {

class PackFixture {
 public:
  PackFixture() {
    const std::string dir = "/tmp/velune-bench-" + std::to_string(getpid());
    std::vector<PackSource> sources;
    for (int i = 0; i < 4000; ++i) {
      const std::string file = dir + "-" + std::to_string(i % 4 == 0 ? 0 : 1);
      sources.push_back({"BG\\picture" + std::to_string(i) + ".png", file});
    }
    WriteBlob(dir + "-0", 1 << 20);
    WriteBlob(dir + "-1", 64);
    std::string error;
    path_ = dir + ".pkd";
    WritePack(path_, sources, error);
    pack_.Open(platform::FromHostPath(path_));
    std::remove((dir + "-0").c_str());
    std::remove((dir + "-1").c_str());
  }
  ~PackFixture() { std::remove(path_.c_str()); }
  const CPackFile& pack() const { return pack_; }

 private:
  static void WriteBlob(const std::string& path, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::vector<char> bytes(size, 'x');
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string path_;
  CPackFile pack_;
};

const PackFixture& Fixture() {
  static PackFixture fixture;
  return fixture;
}

void BM_GetSize(benchmark::State& state) {
  const CPackFile& pack = Fixture().pack();
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(pack.GetSize("bg\\picture" + std::to_string(i++ % 4000) + ".png"));
}
BENCHMARK(BM_GetSize);

void BM_ReadMegabyte(benchmark::State& state) {
  const CPackFile& pack = Fixture().pack();
  std::vector<char> buffer((1 << 20) + 1);
  for (auto _ : state) benchmark::DoNotOptimize(pack.Read("BG\\picture0.png", buffer.data()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) << 20);
}
BENCHMARK(BM_ReadMegabyte);

}  // namespace
