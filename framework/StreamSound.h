#pragma once
// A sound channel that streams an Ogg Vorbis file: a thread of its own decodes it into a
// two-second looping buffer, half by half as the buffer's position notifications arrive, and
// runs the channel's fades.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound/Sound.h"
#include "platform/sys/Thread.h"

// Seconds of sound the buffer holds; each half is refilled while the other plays.
constexpr uint32_t kStreamBufferSeconds = 2;
// The buffer's format when the stream gives none.
constexpr int kStreamDefaultChannels = 2;
constexpr long kStreamDefaultRate = 32000;
// Bytes asked of the decoder at a time.
constexpr int kStreamDecodeBlock = 4096;
// How long Play waits for the thread to start and Stop for it to end.
constexpr uint32_t kStreamHandOverWaitMs = 2000;
constexpr uint32_t kStreamIdlePassMs = 8;
constexpr uint32_t kStreamRefillPauseMs = 1;
// Decoding errors in a row after which the stream is taken as ended rather than read for ever.
constexpr int kStreamMaxDecodeErrors = 64;

class CStreamSound {
 public:
  CStreamSound();
  ~CStreamSound();
  CStreamSound(const CStreamSound&) = delete;
  CStreamSound& operator=(const CStreamSound&) = delete;

  // 0, or -1 for no device.
  int SetDevice(platform::SoundDevice* device);
  // 0; -1 when busy, when the file cannot be opened or is not Ogg Vorbis; -2 when no buffer
  // could be made.
  int Open(const std::string& path);
  bool Play(bool loop);
  void Stop();
  // Type 0 (5 a step every 33 ms), 1 (2), 2 (1) or 3 (15 every 6 ms).
  void FadeOut(int type);
  // Only stored; the streaming thread applies it.
  void SetVolume(int n);
  bool IsPlaying() const { return m_state.load() != 0; }
  // The part of the last opened path after its last "\", or "" before any open.
  std::string GetName() const { return m_name; }

  platform::SoundBuffer* GetBuffer() const { return m_buffer.get(); }
  float GetVolume() const { return m_volume.load(); }

 private:
  int CreateBuffer();
  void ReleaseBuffer();
  bool ClearBuffer();
  void CloseDecoder();
  void StreamThread();
  struct Refill;
  bool RefillHalf(Refill& r, int half);
  void DecodeInto(Refill& r, uint32_t half);
  // The Ogg Vorbis decoder's state, known only to the implementation.
  struct Decoder;

  platform::SoundDevice* m_device = nullptr;
  platform::WaveFormat m_format;
  platform::BufferDesc m_desc;
  std::unique_ptr<platform::SoundBuffer> m_buffer;
  std::unique_ptr<platform::Thread> m_thread;
  std::unique_ptr<platform::Event> m_events[3];
  platform::PositionNotify m_notify[2] = {};
  // Shared with the streaming thread. The thread owns the decoder, the file and the buffer
  // while the state is 1; it sets the state back to 0 last, when it has let go of them.
  std::atomic<uint8_t> m_loop{0};
  std::atomic<int32_t> m_state{0};
  std::atomic<uint8_t> m_fileOpen{0};
  std::unique_ptr<Decoder> m_decoder;
  platform::Event m_threadStarted{true, false};
  platform::Event m_threadEnded{true, false};
  // Set at every end of the thread, also the ones that do not signal m_threadEnded, so that
  // Stop never waits out its time-out for a thread that has already gone.
  platform::Event m_threadGone{true, false};
  std::string m_path;
  std::string m_name;
  std::atomic<float> m_level{0.0f};
  std::atomic<float> m_fadePosition{0.0f};
  std::atomic<int32_t> m_fadeStep{0};
  std::atomic<int32_t> m_fadePeriodMs{0};
  std::atomic<uint8_t> m_fading{0};
  std::atomic<float> m_volume{0.0f};
  std::atomic<uint32_t> m_lastFadeMs{0};
  int m_channels = 0;
  long m_rate = 0;
};
