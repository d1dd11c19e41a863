// Any text as the running script of the engine's script play, run for a few hundred frames
// without a device; each frame takes its input from the next byte of the first 64 (decide,
// cancel, the cursor on the buttons or the icon), and the first byte sets the settings' speeds.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "adv/Adv.h"
#include "framework/Log.h"
#include "framework/app/GameApp.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/Path.h"

namespace {

constexpr int kFrames = 300;
constexpr size_t kInputBytes = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "velune-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) platform::SetCurrentFolder(platform::FromHostPath(pattern));
  g_App.windowActive = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t inputs = size < kInputBytes ? size / 2 : kInputBytes;
  g_Settings.textSpeed = static_cast<int8_t>(data[0]) % 9;
  g_Settings.autoSpeed = static_cast<int8_t>(data[0] >> 2) % 9;
  g_Settings.skipUnread = data[0] & 1;
  auto engine = std::make_unique<CADV>();
  engine->ScriptReader().Tokenize(std::string(reinterpret_cast<const char*>(data + inputs), size - inputs));
  AdvState& state = engine->State();
  state.Mode = FrameMode::ScriptPlay;
  state.AutoMode = (data[0] & 2) != 0;
  state.SkipMode = (data[0] & 4) != 0;
  for (int f = 0; f < kFrames && state.Mode == FrameMode::ScriptPlay; ++f) {
    const uint8_t in = data[static_cast<size_t>(f) % inputs];
    state.FrameTime = 1 + (in >> 5) * 7;
    state.LeftClick = (in & 1) != 0;
    state.RightClick = (in & 2) != 0;
    state.CursorInside = (in & 4) != 0;
    state.Cursor = (in & 8) != 0 ? platform::Point{700, 430} : (in & 16) != 0 ? platform::Point{760, 420} : platform::Point{10, 10};
    engine->Script_Proc();
    engine->Script_Flip();
  }
  g_LogQueue = CLogQueue{};
  return 0;
}
