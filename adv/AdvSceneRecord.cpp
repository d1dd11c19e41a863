// The live scene record written to a save slot, and a slot or a history snapshot applied back to
// every part of the engine.
#include "adv/Adv.h"
#include "adv/scene/GameFolderName.h"
#include "adv/scene/SaveSlotFile.h"
#include "adv/scene/SceneTexts.h"
#include "adv/scene/SlotDate.h"
#include "framework/Log.h"
#include "framework/WindowClass.h"
#include "framework/app/GameApp.h"
#include "framework/app/SoundChannels.h"

namespace {

constexpr char kSource[] = "CADV::LoadSaveSlot";
constexpr char kBgFolder[] = "BG\\";
constexpr char kChrFolder[] = "CHR\\";
// Starts with a backslash because it is appended to the current directory; the two picture folders
// above prefix relative names instead.
constexpr char kBgmFolder[] = "\\SOUND\\BGM\\";

template <size_t N>
void DropIfOutside(FixedText<N>& field) {
  const std::string name = GetFixedText(field);
  if (IsInsideGameFolder(name)) return;
  // The name is logged before the field is blanked. A blanked sound name then counts as no sound
  // in ApplyScriptSounds, so nothing is loaded for it.
  LogAt(2, kTextSlotNameOutside + name, kSource, 0);
  field.fill('\0');
}

}  // namespace

bool CADV::WriteSaveSlot(int slot) {
  // The action game holds the live progress, so the record's copy is refreshed just before the
  // write. ApplyScene hands it back through ApplyProgress.
  scene_.game = g_App.ActionGame().Progress();
  return WriteSaveSlotFile(slot, scene_);
}

bool CADV::LoadSaveSlot(int slot) {
  // Read into a local record first: a slot that is not accepted leaves the running scene, its
  // pictures and its sounds untouched.
  SceneRecord read;
  if (ReadSaveSlotFile(slot, read) != SlotRead::Accepted) return false;
  ForgetPictureNames();
  g_Bgm.FadeOut(0);
  for (int i = 0; i < kScriptSoundCount; ++i) {
    if (g_ScriptSe[i].IsPlaying()) g_ScriptSe[i].FadeOut(0);
    if (g_Voice[i].IsPlaying()) g_Voice[i].FadeOut(0);
  }
  scene_ = read;
  ApplyScene(SceneSource::SaveSlot);
  return true;
}

void CADV::RestoreSnapshot(int entry) {
  // BacklogCount counts pages since the story started, not the entries kept, so the entry is
  // checked against the capacity as well.
  if (entry < 0 || entry >= state_.BacklogCount || entry >= kBacklogEntries) return;
  // Copied out before ApplyScene runs, because that clears the backlog the snapshot comes from.
  scene_ = backlog_.SnapshotOf(entry);
  ForgetPictureNames();
  ApplyScene(SceneSource::Snapshot);
}

// False for a slot out of range or a date that cannot be read. A failed read does not lower an
// exists flag set earlier.
bool CADV::UpdateSlotInfo(int slot) {
  if (slot < 0 || slot >= kSaveSlotInfoCount) return false;
  SaveSlotInfo& info = saveSlots_[static_cast<size_t>(slot)];
  if (!ReadSlotDate(slot, info.status, info.text)) return false;
  info.exists = true;
  return true;
}

// ApplyBackground and ApplyCharacters skip empty names in the record, so without this a layer the
// record leaves empty would keep the name of its old picture.
void CADV::ForgetPictureNames() {
  for (int channel = 0; channel < kBackgroundChannels; ++channel) background_.Channel(channel).name.clear();
  for (int slot = 0; slot < kCharacterSlots; ++slot)
    for (int buffer = 0; buffer < kCharacterBuffers; ++buffer) characters_.Layer(slot, buffer).name.clear();
}

void CADV::DropNamesOutsideFolder() {
  DropIfOutside(scene_.bgmName);
  DropIfOutside(scene_.hitMapName);
  for (FixedText<kSceneNameSize>& name : scene_.seNames) DropIfOutside(name);
}

void CADV::ApplyScene(SceneSource source) {
  // Comes first, since the steps below build file names from these fields.
  DropNamesOutsideFolder();
  ApplyBackground(source);
  ApplyCharacters();
  state_.WaitActive = false;
  state_.EffectBusy = false;
  ApplyMusic();
  ApplyScriptSounds(source);
  choices_.areas.Apply(scene_);
  scriptReader_.Load(GetFixedText(scene_.scriptName));
  // The position is a token index within the script just loaded, so Load has to come before it.
  scriptReader_.SetPos(scene_.tokenIndex);
  // A snapshot leaves the window flags, the text box's alpha and the rollback permission as they
  // are; only a slot sets them.
  if (source == SceneSource::SaveSlot) {
    state_.WindowClosedByScript = false;
    state_.WindowHiddenByPlayer = false;
    textBox_.SetAlpha(255);
    state_.RollbackEnabled = scene_.rollback != 0;
  }
  speakers_ = scene_.speakers;
  backlog_.Clear();
  // 0 is ScriptStates::Interpreter: play goes on by reading the script from the restored token,
  // not in the wait that was active before.
  state_.ScriptState = 0;
  g_App.ActionGame().ApplyProgress(scene_.game);
}

void CADV::ApplyBackground(SceneSource source) {
  background_.SetFrontChannel(scene_.bgFront);
  // A slot with bgFront 0 gives 0, while a snapshot with the same bgFront gives 255. The value is
  // applied only after a channel is loaded, so a record without background names leaves the tile
  // alpha alone.
  const int alpha = source == SceneSource::Snapshot || scene_.bgFront == 1 ? 255 : 0;
  for (int channel = 0; channel < kBackgroundChannels; ++channel) {
    const std::string name = GetFixedText(scene_.bgNames[static_cast<size_t>(channel)]);
    if (name.empty()) continue;
    SubBGLoadFromPNG(channel, kBgFolder + name);
    SetTileAlpha(alpha);
  }
  background_.StopTransitions();
}

void CADV::ApplyCharacters() {
  for (int slot = 0; slot < kCharacterSlots; ++slot) {
    const auto s = static_cast<size_t>(slot);
    characters_.front[s] = scene_.chrFront[s];
    characters_.position[s] = scene_.chrPosition[s];
    characters_.shown[s] = scene_.chrShown[s];
    for (int buffer = 0; buffer < kCharacterBuffers; ++buffer) {
      // The names lie in one flat array, buffers of a slot side by side: slot 2, buffer 1 is at 2
      // * kCharacterBuffers + 1.
      const std::string name = GetFixedText(scene_.chrNames[s * kCharacterBuffers + static_cast<size_t>(buffer)]);
      if (!name.empty()) SubChrLoadFromPNG(slot, buffer, kChrFolder + name);
    }
  }
  slots_.SetAnimationRunning(scene_.animeRunning != 0);
  slots_.StopEffects();
}

// The music's bytes in the record are the engine's flags: what is not restarted is not playing.
void CADV::ApplyMusic() {
  g_Bgm.Stop();
  g_Bgm.Open(GetCurrentDir() + kBgmFolder + GetFixedText(scene_.bgmName));
  if (scene_.bgmPlaying != 0) {
    g_Bgm.Play(scene_.bgmLooping != 0);
  } else {
    // bgmPlaying is already 0 on this path, so only the looping flag is left to clear.
    scene_.bgmLooping = 0;
  }
}

// Only a looping sound comes back; a one-shot sound is not played again.
void CADV::ApplyScriptSounds(SceneSource source) {
  for (int i = 0; i < kScriptSoundCount; ++i) {
    const auto c = static_cast<size_t>(i);
    CWaveSound& channel = g_ScriptSe[i];
    channel.Stop();
    g_Voice[i].Stop();
    const std::string name = GetFixedText(scene_.seNames[c]);
    // A snapshot keeps a sound the channel already holds under the same name; a slot loads it
    // again regardless.
    if (!name.empty() && (source == SceneSource::SaveSlot || name != channel.GetName())) channel.Load(name);
    const bool restart = scene_.sePlaying[c] != 0 && scene_.seLooping[c] != 0 &&
                         (source == SceneSource::Snapshot || !name.empty());
    if (restart) channel.Play(true);
    // Written back so the record matches what is heard: a one-shot saved with playing 1 and
    // looping 0 ends with both at 0.
    scene_.sePlaying[c] = restart ? 1 : 0;
    scene_.seLooping[c] = restart ? 1 : 0;
  }
}
