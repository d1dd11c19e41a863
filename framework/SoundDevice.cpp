#include "framework/SoundDevice.h"

#include "platform/movie/Movie.h"

CSoundDevice::CSoundDevice() = default;

CSoundDevice::~CSoundDevice() { Release(); }

bool CSoundDevice::Create(const void* window) {
  if (m_secondary) m_secondary->Stop();
  Release();
  m_device = platform::SoundDevice::Create();
  if (!m_device) return false;
  m_device->SetCooperativeLevel(window, platform::kCooperativeNormal);
  m_window = window;
  // Movie sound tracks play on the game's device, as on the system's one output.
  platform::SetMovieSoundDevice(m_device.get());
  return true;
}

void CSoundDevice::Release() {
  if (m_device) platform::SetMovieSoundDevice(nullptr);
  m_device.reset();
}
