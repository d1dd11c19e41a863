/*
 * Owns the platform sound device; Create drops the old one before making another, so a failed
 * Create leaves none.
 */
#include "framework/SoundDevice.h"

CSoundDevice::~CSoundDevice() { Release(); }

bool CSoundDevice::Create(const void* window) {
  if (m_secondary) m_secondary->Stop();
  Release();
  m_device = platform::SoundDevice::Create();
  if (!m_device) return false;
  m_device->SetCooperativeLevel(window, platform::kCooperativeNormal);
  m_window = window;
  return true;
}

void CSoundDevice::Release() { m_device.reset(); }
