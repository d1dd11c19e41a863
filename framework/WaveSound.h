#pragma once
// A sound channel that holds a whole PCM WAV file in one static buffer and fades it out on a
// thread of its own.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/PackFile.h"
#include "platform/sound/Sound.h"
#include "platform/sys/Thread.h"

// Tries at the length and at the contents of a WAV file before a load gives up.
constexpr int kWaveReadTries = 10;
// The most bytes of a "fmt " chunk that are taken into the format record; the rest is ignored.
constexpr size_t kWaveFormatRecordBytes = 18;
// How long Stop waits for a fade thread to end.
constexpr uint32_t kWaveStopWaitMs = 2000;
// A fade thread's pass interval and the time between two of its steps (more than this).
constexpr uint32_t kWaveFadePassMs = 8;
constexpr uint32_t kWaveFadeStepMs = 32;

class CWaveSound {
 public:
  CWaveSound();
  ~CWaveSound();
  CWaveSound(const CWaveSound&) = delete;
  CWaveSound& operator=(const CWaveSound&) = delete;

  void SetDevice(platform::SoundDevice* device) { m_device = device; }
  // A WAV file, relative to the current directory (Windows form).
  bool Load(const std::string& path);
  bool LoadFromPackage(const std::string& name, const CPackFile& package);
  bool Play(bool loop);
  bool Stop();
  // Type 0 (8 a step), 1 (3) or 2 (1); another keeps the previous step.
  void FadeOut(int type);
  void SetVolume(int n);
  // Fade position 100 - n (clamped to 0..100), applied at once.
  void SetFadeLevel(int n);
  bool IsPlaying();
  std::string GetName() const;

  platform::SoundBuffer* GetBuffer() const { return m_buffer.get(); }
  const platform::WaveFormat& GetFormat() const { return m_format; }
  float GetVolume() const { return m_volume.load(); }

 private:
  enum class ImageResult { Loaded, Unusable, BufferRefused };
  ImageResult LoadImage(const std::vector<uint8_t>& image, const std::string& name);
  bool CreateBuffer();
  void FadeThread();
  void EndFadeThread();

  std::unique_ptr<platform::SoundBuffer> m_buffer;
  platform::WaveFormat m_format;
  std::vector<uint8_t> m_data;
  std::unique_ptr<platform::Thread> m_fadeThread;
  std::string m_path;
  // Shared with the fade thread: written by the main thread, read once a pass there; the
  // thread writes the level, the fade position and the end state.
  std::atomic<float> m_volume{0.0f};
  platform::SoundDevice* m_device = nullptr;
  std::atomic<uint8_t> m_playing{0};
  uint8_t m_loaded = 0;
  std::atomic<float> m_level{0.0f};
  std::atomic<float> m_fadePosition{0.0f};
  std::atomic<int32_t> m_fadeStep{0};
  std::atomic<int32_t> m_fading{0};
  std::atomic<uint8_t> m_threadRunning{0};
  platform::Event m_fadeEvent{true, false};
  uint32_t m_lastStepMs = 0;  // the fade thread's own, seeded before it starts
};
