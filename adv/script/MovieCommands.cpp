/*
 * Prepares, starts and drops the movie player that the effect owner holds. Loading turns a file
 * name into a path, opens it and keeps the movie's length and scale; playing and stopping then
 * work on whatever player is left in the owner's slot, so a play with an empty slot does nothing.
 * The MoviePlaying flag in the state tells a running movie from one that is merely loaded.
 */
#include "adv/script/MovieCommands.h"


#include "adv/AdvState.h"
#include "adv/scene/SceneRecord.h"
#include "adv/galleries/GalleryConfig.h"
#include "adv/scene/UnlockData.h"
#include "adv/script/EffectOwner.h"
#include "adv/script/EffectTexts.h"
#include "adv/script/ScriptInterpreter.h"
#include "adv/script/ScriptMessage.h"
#include "framework/MoviePlayer.h"
#include "framework/TokenReader.h"
#include "framework/app/SoundChannels.h"
#include "framework/app/SystemSettings.h"
#include "platform/sys/File.h"
#include "platform/text/Text.h"

namespace {

constexpr size_t kExtensionBytes = 4;
constexpr char kFullMovieFolder[] = "DATA\\1\\";
constexpr char kLowMovieFolder[] = "DATA\\2\\";

std::wstring Wide(const std::string& sjis) {
  std::wstring wide;
  for (const char32_t c : platform::SjisToUtf32(sjis)) wide += static_cast<wchar_t>(c);
  return wide;
}

// A player that cannot be opened is not kept: started, it would never report its end.
void OpenMovie(CScriptInterpreter& script, CEffectOwner& owner, const std::string& path) {
  // This check comes before the reset, so a missing file leaves an earlier player and its flag as
  // they were.
  if (!platform::OpenFile(path, "rb")) return;
  std::unique_ptr<CMoviePlayer>& player = owner.MoviePlayer();
  player.reset();
  // The flag goes down with the old player; the new one does not count as playing until PlayMovie
  // has run it.
  script.State().MoviePlaying = false;
  player = std::make_unique<CMoviePlayer>();
  const auto volume = static_cast<float>(VolumeForStep(kMovieVolumeTable, g_Settings.movieVolume));
  if (platform::Failed(player->Open(owner.MovieDevice(), Wide(path), true, volume))) {
    player.reset();
    script.LogScript(2, FormatScriptMessage(kTextMovieOpenFailed, path.c_str()));
    return;
  }
  script.State().MovieLength = player->GetStopTime();
  float u = 1;
  float v = 1;
  player->GetScale(&u, &v);
  owner.SetMovieScale(u, v);
}

// "@movie_load" file: unlocked and recorded even when it cannot be opened.
CommandResult LoadMovie(CScriptInterpreter& script, const EffectCommandParts& parts) {
  const std::string file = script.Reader().NextToken();
  // The size is unsigned, so cutting four bytes from a shorter name would wrap around. A name of
  // exactly four bytes passes and leaves an empty one.
  if (file.size() < kExtensionBytes) {
    script.LogScript(2, FormatScriptMessage(kTextMovieNameShort, file.c_str()));
    return CommandResult::Yield;
  }
  CGalleryConfig::MarkMovieSeen(file, g_UnlockData);
  const std::string name = file.substr(0, file.size() - kExtensionBytes);
  // The path carries no extension: "abc.mpg" with movieSet on becomes "DATA\1\abc".
  OpenMovie(script, parts.owner, (g_Settings.movieSet ? kFullMovieFolder : kLowMovieFolder) + name);
  if (!SetFixedText(parts.record.movieName, name))
    script.LogScript(1, FormatScriptMessage(kTextMovieNameCut, static_cast<int>(kMovieNameSize - 1), name.c_str()));
  if (!SaveUnlockFile(g_UnlockData)) script.LogScript(2, kTextUnlockWriteFailed);
  return CommandResult::Yield;
}

// A player that refuses to run is dropped rather than waited for.
CommandResult PlayMovie(CScriptInterpreter& script, CEffectOwner& owner) {
  std::unique_ptr<CMoviePlayer>& player = owner.MoviePlayer();
  if (!player) return CommandResult::Yield;
  if (platform::Failed(player->Run())) {
    player.reset();
    script.LogScript(2, kTextMovieRunFailed);
    return CommandResult::Yield;
  }
  AdvState& state = script.State();
  state.MoviePlaying = true;
  // Cleared so that the end of an earlier movie is not taken for the end of this one.
  state.MovieFinished = false;
  return CommandResult::Yield;
}

CommandResult StopMovie(CScriptInterpreter& script, CEffectOwner& owner) {
  std::unique_ptr<CMoviePlayer>& player = owner.MoviePlayer();
  AdvState& state = script.State();
  // A player that is loaded but not yet started survives the stop and can still be played.
  if (player && state.MoviePlaying) player.reset();
  state.MoviePlaying = false;
  return CommandResult::Yield;
}

}  // namespace

void AddMovieCommands(CCommandTable& table, const EffectCommandParts& parts) {
  table.Add("@movie_load", [parts](CScriptInterpreter& s, const std::string&) { return LoadMovie(s, parts); });
  // The handlers keep a reference to the owner itself, so it must outlive the table.
  CEffectOwner& owner = parts.owner;
  table.Add("@movie_play", [&owner](CScriptInterpreter& s, const std::string&) { return PlayMovie(s, owner); });
  table.Add("@movie_stop", [&owner](CScriptInterpreter& s, const std::string&) { return StopMovie(s, owner); });
}
