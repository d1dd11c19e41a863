/*
 * Keeps a page's voice names in a ring and starts one per PlayVoice call, on the next player in
 * turn. ClearVoices has to come before StoreVoices on a new page, since StoreVoices overwrites
 * just the entries its list reaches and the rest would keep old names. PlayVoice does not test the
 * request itself; that is left to its caller.
 */
#include "adv/play/VoiceQueue.h"

#include "framework/Log.h"
#include "framework/SjisString.h"
#include "framework/app/SoundChannels.h"
#include "framework/app/SystemSettings.h"
#include "framework/WindowClass.h"

namespace {

constexpr int kVoiceFadeType = 3;

}  // namespace

void ClearVoices(VoiceQueue& queue) {
  queue.readIndex = 0;
  for (std::string& name : queue.names) name.clear();
  for (int i = 0; i < kVoicePlayers; ++i) g_Voice[i].FadeOut(kVoiceFadeType);
}

void StoreVoices(VoiceQueue& queue, const std::string& list) {
  size_t start = list.starts_with(',') ? 1 : 0;
  // The <= lets a trailing comma give one more empty entry: after "a" in "a,", start is 2, the
  // list's size.
  for (size_t entry = 0; entry < queue.names.size() && start <= list.size(); ++entry) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(start, end - start);
    name.resize(CSjisString::CharBoundaryAtOrBefore(name, kVoiceNameBytes));
    queue.names[entry] = std::move(name);
    start = end + 1;
  }
  queue.request = true;
  queue.readIndex = 0;
}

void PlayVoice(VoiceQueue& queue, bool skipHeld) {
  const std::string& name = queue.names[static_cast<size_t>(queue.readIndex)];
  if (!name.empty() && g_Settings.voiceOn != 0) {
    // The player used last: index 0 gives (0 + 7) % 8 = 7. It fades even while skip is held.
    g_Voice[(queue.playerIndex + kVoicePlayers - 1) % kVoicePlayers].FadeOut(kVoiceFadeType);
    if (!skipHeld) {
      CStreamSound& player = g_Voice[queue.playerIndex];
      const int volume = VolumeForStep(kVoiceVolumeTable, g_Settings.voiceVolume);
      player.Stop();
      const std::string path = GetCurrentDir() + "\\SOUND\\VOICE\\" + name + ".ogg";
      if (player.Open(path) == 0) {
        Log(0, "voice play : " + path);
        player.SetVolume(volume);
        player.Play(false);
      } else {
        Log(2, "voice play failed. (HDD): " + path);
      }
    }
    // Skip and a failed open use up the turn too, so neither is tried again.
    queue.playerIndex = (queue.playerIndex + 1) % kVoicePlayers;
    queue.request = false;
  }
  queue.readIndex = (queue.readIndex + 1) % kVoiceQueueSize;
}
