// One script-play frame of the demo's pictures on a headless window and the software device, as
// the application runs it (clear, the engine's frame, present): the full-screen background in a
// cross-fade, the message window with a speaker's name plate, three typed lines and the AUTO and
// SKIP buttons. Beside it, in the same run, the memory bandwidth of plain stores, and the frame
// rate those stores would allow for the bytes the frame writes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adv/Adv.h"
#include "adv/ScriptStates.h"
#include "framework/DeviceGlobal.h"
#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/Path.h"
#include "platform/text/Text.h"
#include "platform/window/Window.h"
#include "tests/support/PackBuilder.h"

namespace {

namespace fs = std::filesystem;

// Page text in UTF-8, turned into the Shift-JIS the scripts hold.
const char* const kScript[] = {
    "@def_text",
    "{",
    "0 語り FFFF off",
    "1 湊 FDEF on",
    "}",
    "@bg_load sky_dawn.png",
    "@bg_change 0",
    "@textwindow_fast show",
    "@bg_load harbour.png",
    "@text,1",
    "{",
    "岬の鐘が、朝の海に二度鳴った。",
    "ぼくは坂の上で立ちどまり、振りかえる。",
    "灯台の白い壁が、光をかえしていた。",
    "}",
};

// The demo's system.pkd with the benchmark's script as "SCP\main.scp", in a fresh folder beside
// the demo's bg.pkd. False when the demo has not been built.
bool MakeGameFolder(const fs::path& folder) {
  const fs::path demo = VELUNE_DEMO_DIR;
  CPackFile system;
  if (!fs::exists(demo / "bg.pkd") || !system.Open((demo / "system.pkd").string())) return false;
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [name, entry] : system.Index()) {
    std::string bytes(static_cast<size_t>(system.GetSize(name)), '\0');
    system.Read(name, bytes.data());
    entries.emplace_back(name, bytes);
  }
  std::string script;
  for (const char* line : kScript) script += platform::Utf8ToSjis(line).value_or("") + "\r\n";
  entries.emplace_back("SCP\\main.scp", script);
  fs::create_directories(folder);
  std::ofstream(folder / "system.pkd", std::ios::binary) << BuildPackage(entries);
  fs::copy_file(demo / "bg.pkd", folder / "bg.pkd", fs::copy_options::overwrite_existing);
  return true;
}

// Stores of a buffer far larger than the caches, in bytes a second: the best of a few passes.
double StoreBandwidth() {
  std::vector<uint8_t> buffer(256u << 20);
  double best = 0;
  for (int pass = 0; pass < 5; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    std::memset(buffer.data(), pass, buffer.size());
    benchmark::DoNotOptimize(buffer.data());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::max(best, static_cast<double>(buffer.size()) / took.count());
  }
  return best;
}

// The engine in script play over the page, made once for every run of the benchmark: the
// application's globals hold one game at a time.
struct ScriptPlay {
  ScriptPlay() {
    folder = fs::temp_directory_path() / ("velune-bench-play-" + std::to_string(getpid()));
    ready = MakeGameFolder(folder);
    if (!ready) return;
    setenv("VELUNE_HEADLESS", "1", 1);
    setenv("VELUNE_STEP_MS", "16", 1);  // the virtual clock: nothing waits for real time
    platform::SetCurrentFolder(platform::FromHostPath(folder.string()));
    g_SystemPack.Open("system.pkd");
    g_BgPack.Open("bg.pkd");
    ResetSettings(g_App.windowed, false);
    platform::RegisterWindowClass({"bench-play", MainWndProc, platform::Cursor::Arrow});
    window = platform::CreateWindow("bench-play", "bench-play", 0, 0, 0, 800, 600);
    g_Input.Init(nullptr, window);
    g_App.SetParts(nullptr, &adv);
    g_App.CreateDevice(window, true);
    g_Device = g_App.device;
    platform::ShowWindow(window, platform::kSwShow);
    g_App.Start();
    g_App.windowActive = 1;
    adv.ScriptReader().Load("SCP\\main.scp");
    adv.State().Mode = FrameMode::ScriptPlay;
    adv.State().ScriptState = 0;
    // Five seconds: the window shown and the page typed. A script waits for a change of picture
    // to end before its next page, so the fade (of fifteen minutes, still running throughout)
    // is started under the typed page.
    for (int i = 0; i < 300; ++i) Frame();
    typed = adv.State().ScriptState == ScriptStates::PageEnd && adv.TextBox().GetLineCount(2) > 0;
    adv.Background().StartChange(900000);
  }
  // One frame as the application runs it.
  void Frame() {
    platform::Device* device = g_App.device;
    device->Clear(0, nullptr, platform::kClearTarget | platform::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    device->SetFVF(platform::kFvfScreenVertex);
    adv.Update(16);
    device->EndScene();
    device->Present();
  }
  fs::path folder;
  bool ready = false, typed = false;
  platform::Window* window = nullptr;
  CADV adv;
};

void ScriptPlayFrame(benchmark::State& bench) {
  static ScriptPlay play;
  if (!play.ready) {
    bench.SkipWithError("the demo is not built: bash demo/build.sh build/bin build/demo");
    return;
  }
  for (auto _ : bench) play.Frame();
  bench.counters["fps"] = benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
  // The back buffer cleared and drawn over by both pictures of the fade, and presented once: four
  // full-screen writes of 32-bit pixels, the least the frame stores.
  const double frameBytes = 4.0 * 800 * 600 * 4;
  const double bandwidth = StoreBandwidth();
  bench.counters["frame_MB"] = frameBytes / 1e6;
  bench.counters["store_GBps"] = bandwidth / 1e9;
  bench.counters["fps_at_bandwidth"] = bandwidth / frameBytes;
  bench.SetLabel(!play.typed                               ? "the page was not typed"
                 : play.adv.Background().ChangeActive() ? "page typed, cross-fade running"
                                                        : "page typed, cross-fade ended");
}
BENCHMARK(ScriptPlayFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
