#pragma once
// The voices of the current page: the page command fills the queue, typing plays one entry a
// frame while the request is raised, over eight voice players taken in turn.
#include <array>
#include <cstdint>
#include <string>

constexpr int kVoiceQueueSize = 16;      // names beyond the sixteenth of a page are dropped
constexpr size_t kVoiceNameBytes = 63;   // a longer name is cut at a character boundary
constexpr int kVoicePlayers = 8;         // the first eight channels of g_Voice

struct VoiceQueue {
  std::array<std::string, kVoiceQueueSize> names;
  int32_t readIndex = 0;
  bool request = false;
  int32_t playerIndex = 0;
};

// A new page: every entry emptied, the read index back to 0, each player fading out.
void ClearVoices(VoiceQueue& queue);
// The comma-separated list of the page command: an empty first name before a leading comma is
// skipped, a later empty one is kept as empty. Raises the request.
void StoreVoices(VoiceQueue& queue, const std::string& list);
// One entry of the queue: plays it when it names a voice and voices are on (not while skip is
// held); an empty entry or voices off leave the request raised, so the next frame tries the next.
void PlayVoice(VoiceQueue& queue, bool skipHeld);
