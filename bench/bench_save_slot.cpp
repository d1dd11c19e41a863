// One save slot with its thumbnail written and read back as the save/load screen does it (the
// folder made, the old thumbnail kept, both files through the crash-safe write; the record read
// and checked, the BMP read and its rows copied into a texture-sized image), beside writing and
// reading the same bytes with plain file calls.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/scene/SaveSlotFile.h"
#include "adv/scene/SceneRecord.h"
#include "adv/scene/SlotThumbnail.h"
#include "framework/Dib.h"
#include "framework/Image32.h"
#include "platform/sys/Path.h"

namespace {

namespace fs = std::filesystem;

// Compares the game's own save and load of a slot with plain file calls. Both benchmarks work in a
// temporary folder that BenchFolder makes the current one and later removes, and both start from
// the same filled record and noise screen. The slot benchmark captures, writes, reads and copies
// in every pass, while the plain one prepares its bytes beforehand and times file access alone.
class BenchFolder {
 public:
  // The process id in the name keeps runs going on at the same time apart. The slot calls are
  // given no folder, so the current one is switched here.
  BenchFolder() : path_(fs::temp_directory_path() / ("velune-bench-slot-" + std::to_string(getpid()))) {
    fs::create_directories(path_);
    saved_ = platform::GetCurrentFolder();
    platform::SetCurrentFolder(platform::FromHostPath(path_.string()));
  }
  ~BenchFolder() {
    // Goes back first, so the process does not stand in a folder that is being deleted.
    platform::SetCurrentFolder(saved_);
    fs::remove_all(path_);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  std::string saved_;
};

SceneRecord FilledRecord() {
  SceneRecord r;
  SetFixedText(r.scriptName, "SCP\\special01.scp");
  SetFixedText(r.bgmName, "title.ogg");
  for (size_t i = 0; i < r.vars.size(); ++i) r.vars[i] = static_cast<int32_t>(i * 7919);
  return r;
}

std::vector<uint32_t> Screen() {
  std::vector<uint32_t> screen(800 * 600);
  // Where size_t has 64 bits the shifted product can reach into the top byte, and the OR covers
  // that: pixel 2 gives 0x013C6EF3, stored as 0xFF3C6EF3.
  for (size_t i = 0; i < screen.size(); ++i) screen[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  return screen;
}

void BM_SaveAndLoadSlotWithThumbnail(benchmark::State& state) {
  BenchFolder folder;
  const SceneRecord record = FilledRecord();
  const std::vector<uint32_t> screen = Screen();
  CDIB canvas;
  CImage32 work;
  work.Create(256, 256);
  for (auto _ : state) {
    const std::string path = SlotThumbnailPath(3);
    CreateSaveFolder();
    // Must come before the thumbnail is written, as it keeps the file about to be replaced.
    const CKeptThumbnail kept(path);
    canvas.CreateCanvas(kThumbnailWidth, kThumbnailHeight);
    CaptureThumbnail(screen, canvas);
    // A failed thumbnail write skips the record write, and a failure of either puts the old
    // thumbnail back, so picture and record stay a pair.
    if (!WriteSlotThumbnail(path, canvas) || !WriteSaveSlotFile(3, record)) kept.PutBack();
    SceneRecord read;
    benchmark::DoNotOptimize(ReadSaveSlotFile(3, read));
    if (ReadSlotThumbnail(3, canvas)) {
      // Copied row by row because the strides differ: a row of the work image takes 256 * 4 = 1024
      // bytes, a canvas row kThumbnailWidth * 4.
      for (int row = 0; row < kThumbnailHeight; ++row)
        std::memcpy(work.GetPixels() + static_cast<size_t>(row) * 256 * 4,
                    canvas.GetBits() + static_cast<size_t>(row) * kThumbnailWidth * 4, kThumbnailWidth * 4);
    }
    benchmark::DoNotOptimize(work.GetPixels());
  }
  canvas.Release();
}
BENCHMARK(BM_SaveAndLoadSlotWithThumbnail)->Unit(benchmark::kMillisecond);

void WritePlain(const fs::path& file, const std::string& bytes, bool flush) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Hands the stdio buffer to the system; fsync covers only what has got that far.
  std::fflush(f);
  if (flush) fsync(fileno(f));
  std::fclose(f);
}

std::string ReadPlain(const fs::path& file, size_t size) {
  std::string bytes(size, '\0');
  std::FILE* f = std::fopen(file.c_str(), "rb");
  // Cut to the count really read, so a shorter file gives a shorter string.
  bytes.resize(std::fread(bytes.data(), 1, size, f));
  std::fclose(f);
  return bytes;
}

// Argument 1: each file flushed to the disk before it is closed, as the crash-safe write does.
void BM_PlainFileCallsOfTheSameBytes(benchmark::State& state) {
  const bool flush = state.range(0) != 0;
  BenchFolder folder;
  const auto image = FilledRecord().ToBytes();
  const std::string slot(image.begin(), image.end());
  CDIB canvas;
  canvas.CreateCanvas(kThumbnailWidth, kThumbnailHeight);
  CaptureThumbnail(Screen(), canvas);
  const std::string bmp = canvas.BmpBytes();
  canvas.Release();
  // Made once outside the timing, unlike the slot benchmark, which calls CreateSaveFolder in every
  // pass.
  fs::create_directories(folder.path() / "SAVE");
  for (auto _ : state) {
    WritePlain(folder.path() / "SAVE" / "3.bmp", bmp, flush);
    WritePlain(folder.path() / "SAVE" / "3.dat", slot, flush);
    benchmark::DoNotOptimize(ReadPlain(folder.path() / "SAVE" / "3.dat", slot.size()));
    benchmark::DoNotOptimize(ReadPlain(folder.path() / "SAVE" / "3.bmp", bmp.size()));
  }
}
BENCHMARK(BM_PlainFileCallsOfTheSameBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
