#pragma once
// The game's one sound device.
#include <memory>

#include "platform/sound/Sound.h"

class CSoundDevice {
 public:
  CSoundDevice();
  ~CSoundDevice();
  CSoundDevice(const CSoundDevice&) = delete;
  CSoundDevice& operator=(const CSoundDevice&) = delete;

  // Replaces an earlier device; false when none can be created (the game then runs silent).
  bool Create(const void* window);
  platform::SoundDevice* GetDevice() const { return m_device.get(); }
  void Release();

 private:
  std::unique_ptr<platform::SoundDevice> m_device;
  // Never set: it would be stopped before a re-create.
  std::unique_ptr<platform::SoundBuffer> m_secondary;
  const void* m_window = nullptr;
};
