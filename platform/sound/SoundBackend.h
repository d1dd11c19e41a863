#pragma once
// What a backend of the sound device is: it drives the shared mixer, from the SDL audio
// callback or in step with the platform clock.
#include <memory>
#include <string>

#include "platform/sound/Sound.h"
#include "platform/sound/SoundMixer.h"

namespace platform {

class SoundDevice::Backend {
 public:
  virtual ~Backend() = default;
  virtual bool IsClocked() const = 0;
};

namespace sound_detail {

// Nothing when there is no sound card to open.
std::unique_ptr<SoundDevice::Backend> OpenSdlBackend(const std::shared_ptr<Mixer>& mixer);
std::unique_ptr<SoundDevice::Backend> OpenClockedBackend(const std::shared_ptr<Mixer>& mixer,
                                                         const std::string& captureFile);

}  // namespace sound_detail
}  // namespace platform
