// Any bytes as a scene record image, a save slot file and data.dat: nothing is read outside the
// input or a table, and an accepted record keeps every text inside its field and every index
// inside its table.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "adv/scene/GameFolderName.h"
#include "adv/scene/SaveSlotFile.h"
#include "adv/scene/SceneRecordCheck.h"
#include "adv/scene/UnlockData.h"
#include "framework/Log.h"
#include "platform/sys/Path.h"

namespace {

std::filesystem::path g_Folder;

void WriteInput(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

template <size_t N>
void RequireText(const FixedText<N>& field) {
  if (!HasTerminator(field) || GetFixedText(field).size() >= N) std::abort();
}

void RequireSound(const SceneRecord& r) {
  for (const auto& name : r.chrNames) RequireText(name);
  for (const auto& name : r.bgNames) RequireText(name);
  for (const auto& name : r.seNames) {
    RequireText(name);
    if (!IsInsideGameFolder(GetFixedText(name))) std::abort();
  }
  for (const auto& s : r.speakers) RequireText(s.name);
  RequireText(r.scriptName);
  RequireText(r.hitMapName);
  RequireText(r.bgmName);
  RequireText(r.movieName);
  RequireText(r.comment);
  if (r.version != kSceneRecordVersion || r.tokenIndex < 0 || r.bgFront < 0 || r.bgFront > 1 ||
      r.clickChosen < 0 || r.clickChosen >= kClickAreaCount) {
    std::abort();
  }
  for (int32_t f : r.chrFront) if (f < 0 || f >= kCharacterBufferCount) std::abort();
  for (int32_t p : r.chrPosition) if (p < 0 || p >= kCharacterPositionCount) std::abort();
  for (int32_t e : r.clickCurrent) if (e < 0 || e >= kClickEntryCount) std::abort();
  if (!IsInsideGameFolder(GetFixedText(r.bgmName)) || !IsInsideGameFolder(GetFixedText(r.hitMapName))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_Folder = std::filesystem::temp_directory_path() / ("velune-fuzz-scene-" + std::to_string(getpid()));
  std::filesystem::create_directories(g_Folder / "SAVE");
  platform::SetCurrentFolder(platform::FromHostPath(g_Folder.string()));
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_Folder, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SceneRecord image = SceneRecord::FromBytes(data, size);
  const auto bytes = image.ToBytes();
  if (!(SceneRecord::FromBytes(bytes.data(), bytes.size()) == image)) std::abort();
  if (CheckSceneRecord(image).fault == SceneRecordFault::None) RequireSound(image);

  WriteInput(g_Folder / "SAVE" / "0.dat", data, size);
  SceneRecord slot;
  if (ReadSaveSlotFile(0, slot) == SlotRead::Accepted) RequireSound(slot);

  // The input behind the right version and padded to a whole record, so that short inputs also
  // reach every check past the version and the size.
  std::string overlay("\xE8\x03\x00\x00", 4);  // 1000
  overlay.append(reinterpret_cast<const char*>(data), size);
  if (overlay.size() < kSceneRecordSize) overlay.resize(kSceneRecordSize, '\0');
  WriteInput(g_Folder / "SAVE" / "1.dat", reinterpret_cast<const uint8_t*>(overlay.data()), overlay.size());
  if (ReadSaveSlotFile(1, slot) == SlotRead::Accepted) RequireSound(slot);

  WriteInput(g_Folder / "data.dat", data, size);
  UnlockData unlock;
  LoadUnlockFile(unlock);
  IsInsideGameFolder(std::string(reinterpret_cast<const char*>(data), size));
  g_LogQueue = CLogQueue();  // refusals log a line each; keep the run's memory flat
  return 0;
}
