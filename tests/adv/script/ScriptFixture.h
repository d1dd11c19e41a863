/*
 * Runs a test's scripts through a real CScriptInterpreter and leaves the results in public members
 * for the test to read. ScriptRun owns the interpreter, the layers and the two fakes, and points
 * the global package, settings and log at its own temporary folder. A test builds one with its
 * scripts, calls Steps, then compares the fakes' call lists, the variables or the log. Since those
 * globals and the current folder are shared by the process, two ScriptRun objects must not be
 * alive at once.
 */
#pragma once
// A script run through the interpreter as script play runs it: the scripts come from a package
// built by hand and opened as "system.pkd", the settings file lands in a fresh folder, and the
// engine's side is a fake that records what it was asked.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "adv/AdvState.h"
#include "adv/layers/BackgroundLayers.h"
#include "adv/layers/CharacterSlots.h"
#include "adv/play/ChoiceScreens.h"
#include "adv/scene/SceneRecord.h"
#include "adv/scene/UnlockData.h"
#include "adv/script/CommandFamilies.h"
#include "adv/script/EffectOwner.h"
#include "adv/script/ScriptHost.h"
#include "adv/script/ScriptInterpreter.h"
#include "framework/Log.h"
#include "framework/MoviePlayer.h"
#include "framework/PackFile.h"
#include "framework/TextBox.h"
#include "framework/TokenReader.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/Path.h"
#include "platform/text/Text.h"
#include "support/PackBuilder.h"
#include "support/QuietChoiceHost.h"
#include "support/TempDir.h"

class FakeScriptHost : public CScriptHost {
 public:
  void MarkReadText(const std::string& scriptName, int line) override {
    calls.push_back("MarkReadText " + scriptName + " " + std::to_string(line));
  }
  void ReturnToTitle() override { calls.push_back("ReturnToTitle"); }
  void CGMODE_Enter() override { calls.push_back("CGMODE_Enter"); }
  void OMOIDEMODE_Init() override { calls.push_back("OMOIDEMODE_Init"); }
  // A name the test has not put in registry gives -1; otherwise the result is the index stored
  // there.
  int FindCG(const std::string& name) override {
    const auto found = registry.find(name);
    return found == registry.end() ? -1 : found->second;
  }
  // Answers from seen alone. SetCGSeen only adds a line to calls, so a picture marked by a script
  // still counts as unseen here until the test inserts its index.
  bool IsCGSeen(int index) override { return seen.count(index) != 0; }
  void SetCGSeen(int index) override { calls.push_back("SetCGSeen " + std::to_string(index)); }
  void StartActionGame(const std::string& stage) override { calls.push_back("StartActionGame " + stage); }
  // The mode is recorded as its number and goes no further: the Mode in ScriptRun's state is not
  // touched from here.
  void SetFrameMode(FrameMode mode) override {
    calls.push_back("SetFrameMode " + std::to_string(static_cast<int>(mode)));
  }
  void SetTitleState(int32_t state) override { calls.push_back("SetTitleState " + std::to_string(state)); }
  CTEXTBOX& TextBox() override { return textBox; }
  SpeakerTable& Speakers() override { return speakers; }
  void UpdateSceneRecord() override { calls.push_back("UpdateSceneRecord"); }
  void StoreSpeakers() override { calls.push_back("StoreSpeakers"); }
  // Keeps the latest text only and leaves no line in calls.
  void SetSaveComment(const std::string& text) override { comment = text; }
  void Backlog_Snapshot() override { calls.push_back("Backlog_Snapshot"); }
  void Backlog_Push(int line, const std::string& text) override {
    calls.push_back("Backlog_Push " + std::to_string(line) + " " + text);
  }

  // Recorded calls in the order they came, arguments after the name with spaces between. The
  // queries, the two accessors and SetSaveComment add nothing.
  std::vector<std::string> calls;
  std::map<std::string, int> registry;
  std::set<int> seen;
  CTEXTBOX textBox;
  SpeakerTable speakers{};
  std::string comment;
};

// The layers' side of the effect commands: two background channels and the movie's player.
class FakeEffectOwner : public CEffectOwner {
 public:
  // Flips between 0 and 1 and returns the new channel: from the initial 0, the first call returns
  // 1 and records "SwitchFrontChannel 1".
  int SwitchFrontChannel() override {
    front = 1 - front;
    calls.push_back("SwitchFrontChannel " + std::to_string(front));
    return front;
  }
  void SetTileAlpha(int a) override { calls.push_back("SetTileAlpha " + std::to_string(a)); }
  // Hands out the member itself, so a command's write shows up in readStart with no line in calls.
  uint32_t& ReadStart() override { return readStart; }
  uint32_t& ReadEnd() override { return readEnd; }
  platform::Device* MovieDevice() override { return device; }
  std::unique_ptr<CMoviePlayer>& MoviePlayer() override { return player; }
  void SetMovieScale(float u, float v) override {
    scaleU = u;
    scaleV = v;
  }

  std::vector<std::string> calls;
  int front = 0;
  uint32_t readStart = 0;
  uint32_t readEnd = 0;
  // Null unless a test sets it, so by default MovieDevice offers no device.
  platform::Device* device = nullptr;
  std::unique_ptr<CMoviePlayer> player;
  float scaleU = 1;
  float scaleV = 1;
};

// Lines joined with CR LF, each line ended by one, as scripts are stored.
inline std::string ScriptText(const std::vector<std::string>& lines) {
  // {"@text", "EOF"} becomes "@text\r\nEOF\r\n"; an empty list gives an empty string.
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The engine's pieces the interpreter works on, with "SCP\main.scp" loaded.
class ScriptRun {
 public:
  explicit ScriptRun(const std::vector<std::pair<std::string, std::string>>& scripts) {
    // Taken before the folder changes, as the destructor returns to it.
    saved_ = platform::GetCurrentFolder();
    platform::SetCurrentFolder(platform::FromHostPath(dir_.path().string()));
    WriteFileBytes(dir_.path() / "system.pkd", BuildPackage(scripts));
    g_SystemPack.Open(platform::FromHostPath((dir_.path() / "system.pkd").string()));
    g_Settings = SystemSettings{};
    // Cleared after the package is opened and before the script is loaded, so Lines() holds only
    // what is logged from here on.
    g_LogQueue = CLogQueue{};
    AddCommandFamilies(interpreter.Commands(), CommandParts{{background, record},
                                                            choices.CommandParts(record, unlock),
                                                            {owner, record},
                                                            {slots, characters, background, record}});
    reader.Load("SCP\\main.scp");
  }
  // The body runs before the members are destroyed, so the package is replaced and the current
  // folder left while dir_ still exists.
  ~ScriptRun() {
    g_SystemPack = CPackFile{};
    g_Settings = SystemSettings{};
    g_LogQueue = CLogQueue{};
    platform::SetCurrentFolder(saved_);
  }

  // Makes exactly count calls with no check for the script's end; zero or less makes none.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) interpreter.Script_Exec();
  }

  // The log lines as UTF-8, without their line feed.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    // Each line is copied, so trimming it leaves the queue unchanged.
    for (std::string line : g_LogQueue.Lines()) {
      if (!line.empty() && line.back() == '\n') line.pop_back();
      out.push_back(platform::SjisToUtf8(line));
    }
    return out;
  }
  // The messages alone, after their "[source : line] ".
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    // Cuts at the first "] ", so "[a : 3] text" gives "text" and a later "] " stays in the
    // message.
    for (const std::string& line : Lines()) out.push_back(line.substr(line.find("] ") + 2));
    return out;
  }

  std::string SystemDat() const { return ReadFileBytes(dir_.path() / "system.dat"); }
  // A file that is already gone is no error.
  void RemoveSystemDat() const { std::filesystem::remove(dir_.path() / "system.dat"); }

  // Members are built in this order and later ones take references to earlier ones: background
  // needs state and record, slots needs characters and background, and interpreter needs reader,
  // locals and host. Keep it when adding or moving a member.
  TempDir dir_;
  AdvState state;
  CTokenReader reader;
  std::array<int32_t, kLocalVariableCount> locals{};
  std::array<int32_t, kAffectionVariableCount> affection{};
  FakeScriptHost host;
  FakeEffectOwner owner;
  SceneRecord record;
  UnlockData unlock;
  CBackgroundLayers background{state, record.bgRaster, record.chrRaster};
  CCharacterLayers characters;
  CCharacterSlots slots{state, characters, background, record.chrRaster};
  CScriptInterpreter interpreter{state, reader, ScriptVariables{locals, affection}, host};
  QuietChoiceHost choiceHost;
  ChoiceScreens choices{state, reader, choiceHost, locals[kLocalVariableCount - 1]};

 private:
  std::string saved_;
};
