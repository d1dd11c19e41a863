// One scene record written and read: as its byte image, and as a save slot file on disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "adv/scene/SaveSlotFile.h"
#include "adv/scene/SceneRecord.h"
#include "platform/sys/Path.h"

namespace {

// Times a filled scene record on a round trip, first through memory alone and then through a slot
// file. Both benchmarks build the record once, outside the timing, so the gap between their
// results is mainly the cost of the file. The file benchmark runs in its own temporary folder.
SceneRecord FilledRecord() {
  SceneRecord r;
  SetFixedText(r.scriptName, "SCP\\startup.scp");
  SetFixedText(r.bgmName, "bgm01.ogg");
  for (size_t i = 0; i < r.vars.size(); ++i) r.vars[i] = static_cast<int32_t>(i * 7919);
  for (auto& s : r.speakers) SetFixedText(s.name, "speaker");
  return r;
}

void BM_SceneRecordImage(benchmark::State& state) {
  const SceneRecord record = FilledRecord();
  for (auto _ : state) {
    const auto bytes = record.ToBytes();
    SceneRecord read = SceneRecord::FromBytes(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_SceneRecordImage)->Unit(benchmark::kMicrosecond);

void BM_SaveSlotFile(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("velune-bench-scene-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string saved = platform::GetCurrentFolder();
  platform::SetCurrentFolder(platform::FromHostPath(folder.string()));
  const SceneRecord record = FilledRecord();
  SceneRecord read;
  for (auto _ : state) {
    // The read is tried only after a successful write. On failure the break leaves the loop but
    // not the function, so the clean-up below still runs.
    if (!WriteSaveSlotFile(0, record) || ReadSaveSlotFile(0, read) != SlotRead::Accepted) {
      state.SkipWithError("slot file not written or not read");
      break;
    }
    benchmark::DoNotOptimize(read);
  }
  // Restored before the removal, since the current folder is the one being deleted.
  platform::SetCurrentFolder(saved);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveSlotFile)->Unit(benchmark::kMicrosecond);

}  // namespace
