/*
 * Carries out the script's sound commands on the effect channels and the music. Each handler reads
 * one token as its argument; the effect commands turn its channel number into a channel through
 * ScriptChannel, which has to accept the number before MarkChannel may use it. After acting on the
 * sound, the play, stop and fade handlers write the new state into the scene record. The two
 * commands that open files also time the read through the effect owner and return Yield, while the
 * others return GoOn.
 */
#include "adv/script/SoundCommands.h"

#include "adv/scene/SceneRecord.h"
#include "adv/script/CommandArguments.h"
#include "adv/script/EffectOwner.h"
#include "adv/script/EffectTexts.h"
#include "adv/script/ScriptInterpreter.h"
#include "adv/script/ScriptMessage.h"
#include "framework/TokenReader.h"
#include "framework/app/SoundChannels.h"
#include "platform/sys/Clock.h"

namespace {

constexpr char kSeFolder[] = "SOUND\\SE\\";
constexpr char kBgmFolder[] = "SOUND\\BGM\\";
// "@bgm_stop" modes: 0 stops at once, 1 to 3 fade out with the stream's types 0 to 2.
constexpr int32_t kBgmStopNow = 0;
constexpr int32_t kBgmLastFade = 3;

// The channel a number names, or null (after the number message) when the scene record keeps
// nothing for it.
CWaveSound* ScriptChannel(CScriptInterpreter& script, const std::string& command, const std::string& argument,
                          const std::string& number) {
  const int32_t channel = DecimalValue(number);
  // This check covers both g_ScriptSe here and the record's arrays in MarkChannel, which are
  // indexed with the same number.
  if (channel < 0 || channel >= kScriptSoundCount) {
    script.LogArgumentError(ArgumentError::BadNumber, command, argument);
    return nullptr;
  }
  return &g_ScriptSe[channel];
}

// Reads the number again without checking it, so call it only after ScriptChannel has accepted the
// same text: a negative number would turn into a huge index in the cast.
void MarkChannel(SceneRecord& record, const std::string& number, bool playing, bool looping) {
  const auto channel = static_cast<size_t>(DecimalValue(number));
  record.sePlaying[channel] = playing ? 1 : 0;
  record.seLooping[channel] = looping ? 1 : 0;
}

bool Skipping(const AdvState& state) { return state.SkipMode || state.SkipHeld; }

// "@se_load" channel "," file.
CommandResult LoadSe(CScriptInterpreter& script, const std::string& command, CEffectOwner& owner) {
  const std::string argument = script.Reader().NextToken();
  const CommaParts parts = SplitAtComma(argument);
  CWaveSound* channel = ScriptChannel(script, command, argument, parts.first);
  if (channel == nullptr) return CommandResult::Yield;
  // ReadStart and ReadEnd give references into the owner, so these assignments leave the times
  // there as well as feeding the log message.
  owner.ReadStart() = platform::GetTickMs();
  // The channel is silenced before its data is replaced; if the load then fails, it stays stopped.
  if (channel->IsPlaying()) channel->Stop();
  if (!channel->Load(kSeFolder + parts.second)) {
    script.LogScript(2, FormatScriptMessage(kTextSeLoadFailed, parts.second.c_str()));
    return CommandResult::Yield;
  }
  owner.ReadEnd() = platform::GetTickMs();
  const auto disk = static_cast<int>(owner.ReadEnd() - owner.ReadStart());
  script.LogScript(0, FormatScriptMessage(kTextSeLoaded, argument.c_str(), disk));
  return CommandResult::Yield;
}

// "@se_play" and "@se_loop": the channel counts as playing even when it has nothing to play.
CommandHandler PlaySe(bool loop, SceneRecord& record) {
  // One factory serves both commands: loop is copied into the handler, but the record is held by
  // reference and has to outlive it.
  return [loop, &record](CScriptInterpreter& script, const std::string& command) {
    const std::string argument = script.Reader().NextToken();
    // The whole token is the channel number here, so it serves both as the number and as the text
    // of the error message.
    CWaveSound* channel = ScriptChannel(script, command, argument, argument);
    if (channel == nullptr) return CommandResult::GoOn;
    if (channel->IsPlaying()) channel->Stop();
    const bool played = channel->Play(loop);
    const char* format = loop ? (played ? kTextSeLoop : kTextSeLoopFailed) : (played ? kTextSePlay : kTextSePlayFailed);
    script.LogScript(played ? 0 : 2, FormatScriptMessage(format, argument.c_str()));
    MarkChannel(record, argument, true, loop);
    return CommandResult::GoOn;
  };
}

CommandResult StopSe(CScriptInterpreter& script, const std::string& command, SceneRecord& record) {
  const std::string argument = script.Reader().NextToken();
  CWaveSound* channel = ScriptChannel(script, command, argument, argument);
  if (channel == nullptr) return CommandResult::GoOn;
  channel->Stop();
  script.LogScript(0, FormatScriptMessage(kTextSeStop, argument.c_str()));
  MarkChannel(record, argument, false, false);
  return CommandResult::GoOn;
}

// "@se_volume" channel "," level.
CommandResult SeVolume(CScriptInterpreter& script, const std::string& command) {
  const std::string argument = script.Reader().NextToken();
  const CommaParts parts = SplitAtComma(argument);
  CWaveSound* channel = ScriptChannel(script, command, argument, parts.first);
  // The level goes to the channel alone; the scene record is not touched.
  if (channel != nullptr) channel->SetFadeLevel(DecimalValue(parts.second));
  return CommandResult::GoOn;
}

// "@se_fade_out" channel "," type: skipping stops the sound at once.
CommandResult FadeOutSe(CScriptInterpreter& script, const std::string& command, SceneRecord& record) {
  const std::string argument = script.Reader().NextToken();
  const CommaParts parts = SplitAtComma(argument);
  CWaveSound* channel = ScriptChannel(script, command, argument, parts.first);
  if (channel == nullptr) return CommandResult::GoOn;
  if (Skipping(script.State())) {
    channel->Stop();
  } else {
    channel->FadeOut(DecimalValue(parts.second));
  }
  // The sound counts as stopped from the moment the fade begins, so a scene restored from a record
  // taken during the fade does not start it again.
  MarkChannel(record, parts.first, false, false);
  return CommandResult::GoOn;
}

// "@bgm_play" file: a file that cannot be opened leaves the channel silent.
CommandResult PlayBgm(CScriptInterpreter& script, CEffectOwner& owner, SceneRecord& record) {
  const std::string file = script.Reader().NextToken();
  // The measured time covers stopping the old music as well as opening the new file.
  owner.ReadStart() = platform::GetTickMs();
  g_Bgm.Stop();
  g_Bgm.Open(kBgmFolder + file);
  owner.ReadEnd() = platform::GetTickMs();
  const auto disk = static_cast<int>(owner.ReadEnd() - owner.ReadStart());
  script.LogScript(0, FormatScriptMessage(kTextBgmLoaded, file.c_str(), disk));
  // Play follows whatever Open gave, and the record is marked in either case, as PlaySe does for a
  // channel with nothing to play. Script music is started looping.
  g_Bgm.Play(true);
  record.bgmPlaying = 1;
  record.bgmLooping = 1;
  return CommandResult::Yield;
}

// "@bgm_stop" mode: skipping stops the music at once; a mode outside 0..3 leaves it playing.
CommandResult StopBgm(CScriptInterpreter& script, SceneRecord& record) {
  int32_t mode = DecimalValue(script.Reader().NextToken());
  // Skipping replaces the mode before it is looked at, so even a number outside the range then
  // stops the music.
  if (Skipping(script.State())) mode = kBgmStopNow;
  if (mode == kBgmStopNow) {
    g_Bgm.Stop();
  } else if (mode > kBgmStopNow && mode <= kBgmLastFade) {
    // The script's fades count from 1 and the stream's from 0: mode 1 gives FadeOut(0), mode 3
    // gives FadeOut(2).
    g_Bgm.FadeOut(mode - 1);
  }
  record.bgmPlaying = 0;
  record.bgmLooping = 0;
  return CommandResult::GoOn;
}

}  // namespace

void AddSoundCommands(CCommandTable& table, const EffectCommandParts& parts) {
  // The lambdas below capture the owner and the record themselves, not these local names, so the
  // handlers stay valid after this function returns for as long as those two objects live. The
  // parts structure is needed only during the call.
  CEffectOwner& owner = parts.owner;
  SceneRecord& record = parts.record;
  table.Add("@se_load", [&owner](CScriptInterpreter& s, const std::string& c) { return LoadSe(s, c, owner); });
  table.Add("@se_play", PlaySe(false, record));
  table.Add("@se_loop", PlaySe(true, record));
  table.Add("@se_stop", [&record](CScriptInterpreter& s, const std::string& c) { return StopSe(s, c, record); });
  table.Add("@se_volume", SeVolume);
  table.Add("@se_fade_out",
            [&record](CScriptInterpreter& s, const std::string& c) { return FadeOutSe(s, c, record); });
  table.Add("@bgm_play", [&owner, &record](CScriptInterpreter& s, const std::string&) {
    return PlayBgm(s, owner, record);
  });
  table.Add("@bgm_stop", [&record](CScriptInterpreter& s, const std::string&) { return StopBgm(s, record); });
}
