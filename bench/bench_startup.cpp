// The time from starting the game to its first title frame presented and the process gone
// (VELUNE_MAX_FRAMES=1, headless, on the virtual clock), on the demo's packages without the
// opening movie (so the title is the first frame), beside the same start of an empty engine: the
// same program on the demo's package files without a picture or a sound (system.pkd keeps its
// scripts and settings, which start-up requires), so that it starts everything it starts on the
// demo (window, device, sound, fonts, the title's mode) and loads no picture.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/PackFile.h"
#include "tests/support/PackBuilder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The entries of a demo package that are no picture.
std::vector<std::pair<std::string, std::string>> EntriesWithoutPictures(const fs::path& package) {
  CPackFile pack;
  std::vector<std::pair<std::string, std::string>> entries;
  if (!pack.Open(package.string())) return entries;
  for (const auto& [name, entry] : pack.Index()) {
    if (name.ends_with(".png") || name.ends_with(".bmp")) continue;
    std::string bytes(static_cast<size_t>(pack.GetSize(name)), '\0');
    pack.Read(name, bytes.data());
    entries.emplace_back(name, bytes);
  }
  return entries;
}

// The demo's packages, sounds and settings in a fresh folder, without DATA (the opening); for the
// empty engine the packages without pictures and no sounds. False when the demo has not been
// built.
bool MakeGameFolder(const fs::path& folder, bool empty) {
  const fs::path demo = VELUNE_DEMO_DIR;
  if (!fs::exists(demo / "system.pkd")) return false;
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const fs::directory_entry& entry : fs::directory_iterator(demo)) {
    const std::string name = entry.path().filename().string();
    if (name == "DATA" || name == "velune") continue;
    if (empty && name == "SOUND") continue;
    if (empty && name.ends_with(".pkd"))
      std::ofstream(folder / name, std::ios::binary) << BuildPackage(EntriesWithoutPictures(entry.path()));
    else
      fs::copy(entry.path(), folder / name, fs::copy_options::recursive);
  }
  return true;
}

// One start of the game in the folder; false when it could not be started or failed.
bool RunOnce(const fs::path& folder) {
  const std::string program = std::string(VELUNE_BIN_DIR) + "/velune";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const char* set : {"VELUNE_HEADLESS=1", "VELUNE_STEP_MS=16", "VELUNE_MAX_FRAMES=1"}) env.emplace_back(set);
  env.emplace_back("XDG_RUNTIME_DIR=" + (folder / "run").string());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartToFirstTitleFrame(benchmark::State& bench) {
  const bool empty = bench.range(0) != 0;
  const fs::path folder =
      fs::temp_directory_path() / ("velune-bench-start-" + std::to_string(getpid()) + (empty ? "-empty" : ""));
  if (!MakeGameFolder(folder, empty)) {
    bench.SkipWithError("the demo is not built: bash demo/build.sh build/bin build/demo");
    return;
  }
  fs::create_directories(folder / "run");
  for (auto _ : bench)
    if (!RunOnce(folder)) {
      bench.SkipWithError("the game did not start and stop cleanly");
      break;
    }
  bench.SetLabel(empty ? "empty engine" : "demo");
  fs::remove_all(folder);
}
BENCHMARK(StartToFirstTitleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
