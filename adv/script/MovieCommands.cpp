#include "adv/script/MovieCommands.h"

#include <cstdio>

#include "adv/AdvState.h"
#include "adv/scene/SceneRecord.h"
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

// The movies the gallery lists: "f1add.mpg" to "f9add.mpg" unlock its flags 0 to 8.
constexpr int kGalleryMovies = 9;
// The extension the given name carries and the lookup drops.
constexpr size_t kExtensionBytes = 4;
constexpr char kFullMovieFolder[] = "DATA\\1\\";
constexpr char kLowMovieFolder[] = "DATA\\2\\";

std::string GalleryMovieName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "f%dadd.mpg", number);
  return name;
}

std::wstring Wide(const std::string& sjis) {
  std::wstring wide;
  for (const char32_t c : platform::SjisToUtf32(sjis)) wide += static_cast<wchar_t>(c);
  return wide;
}

void UnlockGalleryMovie(CScriptInterpreter& script, const std::string& file) {
  for (int i = 1; i <= kGalleryMovies; ++i) {
    if (file != GalleryMovieName(i)) continue;
    g_UnlockData.movieSeen[static_cast<size_t>(i - 1)] = 1;
    script.LogScript(1, FormatScriptMessage(kTextMovieOpened, file.c_str(), i - 1));
  }
}

// A player that cannot be opened is not kept: started, it would never report its end.
void OpenMovie(CScriptInterpreter& script, CEffectOwner& owner, const std::string& path) {
  if (!platform::OpenFile(path, "rb")) return;
  std::unique_ptr<CMoviePlayer>& player = owner.MoviePlayer();
  player.reset();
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
  if (file.size() < kExtensionBytes) {
    script.LogScript(2, FormatScriptMessage(kTextMovieNameShort, file.c_str()));
    return CommandResult::Yield;
  }
  UnlockGalleryMovie(script, file);
  const std::string name = file.substr(0, file.size() - kExtensionBytes);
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
  state.MovieFinished = false;
  return CommandResult::Yield;
}

CommandResult StopMovie(CScriptInterpreter& script, CEffectOwner& owner) {
  std::unique_ptr<CMoviePlayer>& player = owner.MoviePlayer();
  AdvState& state = script.State();
  if (player && state.MoviePlaying) player.reset();
  state.MoviePlaying = false;
  return CommandResult::Yield;
}

}  // namespace

void AddMovieCommands(CCommandTable& table, const EffectCommandParts& parts) {
  table.Add("@movie_load", [parts](CScriptInterpreter& s, const std::string&) { return LoadMovie(s, parts); });
  CEffectOwner& owner = parts.owner;
  table.Add("@movie_play", [&owner](CScriptInterpreter& s, const std::string&) { return PlayMovie(s, owner); });
  table.Add("@movie_stop", [&owner](CScriptInterpreter& s, const std::string&) { return StopMovie(s, owner); });
}
