#pragma once
// The part of the sound device that both backends share: the buffers' state, their cursors and
// notifications, and the 32-bit mix. Time is counted in ticks of 1/441,000 s, so that a device
// frame (10 ticks) and a clock millisecond (441 ticks) are both whole numbers of ticks.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/sound/Sound.h"

namespace platform::sound_detail {

constexpr uint64_t kTicksPerSecond = 441000;
constexpr uint64_t kTicksPerFrame = kTicksPerSecond / kDeviceRate;
constexpr uint64_t kTicksPerMs = kTicksPerSecond / 1000;
// How far the write cursor runs ahead of the play cursor while a buffer plays.
constexpr uint32_t kWriteLeadMs = 10;

struct Voice {
  WaveFormat format;
  uint32_t flags = 0;
  uint32_t size = 0;    // bytes
  uint32_t frames = 0;  // whole frames in the buffer
  std::vector<uint8_t> data;
  int32_t level = 0;
  int32_t gain = 65536;
  bool playing = false;
  bool looping = false;
  uint32_t frame = 0;        // the position while stopped
  uint64_t startTick = 0;    // t0 of the current play
  uint32_t startFrame = 0;   // p0 of the current play
  int64_t lastCursor = 0;    // unwrapped byte cursor up to which notifications were given
  std::vector<PositionNotify> notify;
};

struct MixKernels;

// The code the mix runs: the plain loops, or their vector forms, which give the same samples.
enum class MixPath { Scalar, Sse2, Avx2 };

class Mixer {
 public:
  // Mixes with the fastest path the processor offers.
  Mixer();
  // Whether this processor can run the path.
  static bool Offers(MixPath path);
  // Mixes with the path from now on; it must be offered.
  void UsePath(MixPath path);

  // Guards every voice and the counters below; never held across a platform wait.
  std::mutex mutex;
  uint64_t nowTick = 0;      // the instant the buffers' cursors stand at
  uint64_t mixedFrames = 0;  // device frames mixed so far

  void Add(const std::shared_ptr<Voice>& voice);
  void Remove(const Voice* voice);

  // Mixes the next frames (from mixedFrames) into interleaved stereo and advances mixedFrames.
  void Mix(int16_t* out, uint32_t frames);
  // Moves the cursors to tick and collects the events of the notifications passed.
  void UpdateTo(uint64_t tick, std::vector<Event*>* signalled);
  // The first tick after nowTick at which a playing buffer passes a notification.
  std::optional<uint64_t> NextNotifyTick() const;

  // Operations on one voice at nowTick; the caller holds the mutex.
  void Start(Voice& voice, bool looping, std::vector<Event*>* signalled);
  void Halt(Voice& voice, std::vector<Event*>* signalled);
  uint32_t PlayFrame(const Voice& voice) const;
  void Reposition(Voice& voice, uint32_t frame, std::vector<Event*>* signalled);

  // Brings nowTick up to the clock before a call on a buffer (the clocked device); not called
  // with the mutex held.
  void Sync();
  void SetSyncHook(std::function<void()> hook);

 private:
  void Update(Voice& voice, std::vector<Event*>* signalled);
  std::vector<std::shared_ptr<Voice>> voices_;
  std::vector<int32_t> accumulator_;
  const MixKernels* kernels_ = nullptr;  // none: the plain loops
  std::mutex hookMutex_;
  std::function<void()> syncHook_;
};

void SignalAll(const std::vector<Event*>& events);

}  // namespace platform::sound_detail
