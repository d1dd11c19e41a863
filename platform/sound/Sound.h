#pragma once
// The sound device and its secondary buffers, with the semantics of the DirectSound 8 calls the
// game makes: PCM buffers at any rate, volume in hundredths of a decibel, lock and unlock of any
// region, looping play, cursors and position notifications. The device mixes at 44,100 Hz,
// 16-bit stereo, either in the SDL audio callback or, with no sound card, in headless runs and
// under virtual time, in step with the platform clock.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Event;

enum class SoundResult { Ok, InvalidParam, InvalidCall, ControlUnavailable, BufferLost, OutOfMemory };
inline bool Succeeded(SoundResult r) { return r == SoundResult::Ok; }

constexpr uint32_t kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;

// Levels in hundredths of a decibel; a level L scales amplitude by 10^(L / 2000).
constexpr int32_t kVolumeMin = -10000;  // silence
constexpr int32_t kVolumeMax = 0;

constexpr uint16_t kWaveFormatPcm = 1;

struct WaveFormat {
  uint16_t formatTag = kWaveFormatPcm;
  uint16_t channels = 0;       // 1 or 2
  uint32_t samplesPerSec = 0;  // kMinBufferRate..kMaxBufferRate
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;     // channels * bits / 8
  uint16_t bitsPerSample = 0;  // 8 (unsigned) or 16 (signed)
  uint16_t extraSize = 0;
};

constexpr uint32_t kMinBufferRate = 100;
constexpr uint32_t kMaxBufferRate = 200000;
constexpr uint32_t kMinBufferBytes = 4;
constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;

// Buffer capabilities, with DirectSound's bit values. Volume and notifications are refused
// (ControlUnavailable) on a buffer created without their flag; the others are accepted as hints.
constexpr uint32_t kBufferLocSoftware = 0x00000008;
constexpr uint32_t kBufferCtrlFrequency = 0x00000020;
constexpr uint32_t kBufferCtrlPan = 0x00000040;
constexpr uint32_t kBufferCtrlVolume = 0x00000080;
constexpr uint32_t kBufferCtrlPositionNotify = 0x00000100;
constexpr uint32_t kBufferGlobalFocus = 0x00008000;
constexpr uint32_t kBufferGetCurrentPosition2 = 0x00010000;

struct BufferDesc {
  uint32_t flags = 0;
  uint32_t bufferBytes = 0;
  WaveFormat format;
};

constexpr uint32_t kLockFromWriteCursor = 0x1;
constexpr uint32_t kLockEntireBuffer = 0x2;

constexpr uint32_t kPlayLooping = 0x1;

constexpr uint32_t kStatusPlaying = 0x1;
constexpr uint32_t kStatusBufferLost = 0x2;
constexpr uint32_t kStatusLooping = 0x4;

// A notification at this offset is signalled when the buffer stops (by Stop or at its end).
constexpr uint32_t kNotifyOnStop = 0xFFFFFFFFu;

struct PositionNotify {
  uint32_t offset;  // byte offset in the buffer, or kNotifyOnStop
  Event* event;     // not owned; must outlive the buffer's notifications
};

constexpr int kCooperativeNormal = 1;

namespace sound_detail {
class Mixer;
struct Voice;
}  // namespace sound_detail

class SoundBuffer {
 public:
  ~SoundBuffer();  // stops the buffer and leaves the mix
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // A region of bytes from offset (the write cursor with kLockFromWriteCursor; the whole buffer
  // with kLockEntireBuffer), in two parts when it wraps past the end. The parts hold the
  // buffer's bytes; what is written reaches the buffer at Unlock. One lock at a time.
  SoundResult Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                   uint32_t* bytes2, uint32_t flags);
  // The byte counts say how much of each part was written.
  SoundResult Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);

  // Plays from the current position, once or (kPlayLooping) round and round.
  SoundResult Play(uint32_t flags);
  SoundResult Stop();  // keeps the position
  SoundResult GetStatus(uint32_t* status);
  SoundResult SetCurrentPosition(uint32_t offset);
  SoundResult GetCurrentPosition(uint32_t* play, uint32_t* write);
  // Outside kVolumeMin..kVolumeMax: InvalidParam, and the level stays.
  SoundResult SetVolume(int32_t level);
  SoundResult GetVolume(int32_t* level);
  // Only while stopped; replaces the earlier set. An offset must lie inside the buffer.
  SoundResult SetNotificationPositions(const PositionNotify* positions, uint32_t count);
  // Our buffers are never lost; answers Ok.
  SoundResult Restore();

  const WaveFormat& Format() const;
  uint32_t Size() const;

 private:
  friend class SoundDevice;
  SoundBuffer(std::shared_ptr<sound_detail::Mixer> mixer, std::shared_ptr<sound_detail::Voice> voice);
  std::shared_ptr<sound_detail::Mixer> mixer_;
  std::shared_ptr<sound_detail::Voice> voice_;
  std::vector<uint8_t> lockArea_;
  uint32_t lockOffset_ = 0;
  bool locked_ = false;
};

class SoundDevice {
 public:
  // The default device: the SDL sound card, or the clocked device with VELUNE_HEADLESS=1,
  // VELUNE_STEP_MS, VELUNE_AUDIO_CAPTURE or when there is no sound card. Nothing when the
  // device cannot be created (VELUNE_FAULT=nosound).
  static std::unique_ptr<SoundDevice> Create();
  // The clocked device alone, writing its mix to captureFile (a host path) when not empty.
  static std::unique_ptr<SoundDevice> CreateClocked(const std::string& captureFile);
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // The window is kept as given; only kCooperativeNormal is offered.
  SoundResult SetCooperativeLevel(const void* window, int level);
  SoundResult CreateBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>* buffer);

  bool IsClocked() const;
  class Backend;

 private:
  SoundDevice(std::shared_ptr<sound_detail::Mixer> mixer, std::unique_ptr<Backend> backend);
  std::shared_ptr<sound_detail::Mixer> mixer_;
  std::unique_ptr<Backend> backend_;
  const void* window_ = nullptr;
};

// The amplitude factor of a level in 1/65536 (0 at kVolumeMin, 65536 at 0).
int32_t VolumeGainQ16(int32_t level);

}  // namespace platform
