// Any text as a running script, through many interpreter steps; the first byte picks the return
// mode, the clickable scope and the skip mode.
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "adv/AdvState.h"
#include "adv/layers/BackgroundLayers.h"
#include "adv/layers/CharacterSlots.h"
#include "adv/play/ChoiceScreens.h"
#include "adv/scene/SceneRecord.h"
#include "adv/scene/UnlockData.h"
#include "adv/script/CommandFamilies.h"
#include "adv/script/ScriptInterpreter.h"
#include "framework/Log.h"
#include "framework/TokenReader.h"
#include "tests/support/QuietChoiceHost.h"
#include "tests/support/QuietScriptHost.h"
#include "platform/sys/Path.h"

namespace {

// Steps per input: each may run up to the interpreter's bound of tokens.
constexpr int kStepsPerInput = 8;

// Knows some names as CGs and CG 0 as seen, so that the CG commands take both ways.
class FuzzHost final : public QuietScriptHost {
 public:
  int FindCG(const std::string& name) override { return static_cast<int>(name.size() % 3) - 1; }
  bool IsCGSeen(int index) override { return index == 0; }
};

}  // namespace

// The settings file that $SYS statements write lands in a folder of its own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "velune-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) platform::SetCurrentFolder(platform::FromHostPath(pattern));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  AdvState state;
  const uint8_t flags = data[0];
  state.ScriptReturnMode = (flags & 3) == 1 ? FrameMode::CgGallery : (flags & 3) == 2 ? FrameMode::MemoriesGallery : FrameMode::Title;
  state.ClickableScopeActive = (flags & 4) != 0;
  state.SkipMode = (flags & 8) != 0;

  CTokenReader reader;
  reader.Tokenize(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  std::array<int32_t, kLocalVariableCount> locals{};
  std::array<int32_t, kAffectionVariableCount> affection{};
  FuzzHost host;
  CScriptInterpreter interpreter(state, reader, ScriptVariables{locals, affection}, host);
  QuietEffectOwner owner;
  // Built once: the captions' glyph fonts are costly.
  static QuietChoiceHost choiceHost;
  static SceneRecord record;
  static UnlockData unlock;
  CBackgroundLayers background(state, record.bgRaster, record.chrRaster);
  CCharacterLayers characters;
  CCharacterSlots slots(state, characters, background, record.chrRaster);
  ChoiceScreens choices(state, reader, choiceHost, locals[kLocalVariableCount - 1]);
  AddCommandFamilies(interpreter.Commands(), CommandParts{{background, record},
                                                          choices.CommandParts(record, unlock),
                                                          {owner, record},
                                                          {slots, characters, background, record}});
  for (int i = 0; i < kStepsPerInput; ++i) interpreter.Script_Exec();
  g_LogQueue = CLogQueue{};
  return 0;
}
