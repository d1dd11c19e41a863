// The sound card: SDL mixes the buffers in its audio callback.
#include <SDL.h>

#include "platform/sound/SoundBackend.h"

namespace platform::sound_detail {
namespace {

constexpr int kCallbackFrames = 1024;

class SdlBackend : public SoundDevice::Backend {
 public:
  explicit SdlBackend(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}

  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    // These SDL drivers play nothing audible, so they count as having no sound card and the caller
    // gets a null backend.
    if (!driver || SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "disk") == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kDeviceRate);
    want.format = AUDIO_S16SYS;
    want.channels = kDeviceChannels;
    want.samples = kCallbackFrames;
    want.callback = &SdlBackend::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Allowing no changes makes SDL convert for the hardware, so the callback can rely on 16-bit
    // stereo at kDeviceRate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // SDL opens a device paused; callbacks begin here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  // Closing the device ends the callbacks before mixer_ is released. After a failed Open device_
  // is 0 and the subsystem has already been quit, so nothing is undone twice.
  ~SdlBackend() override {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  bool IsClocked() const override { return false; }

 private:
  static void Callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SdlBackend*>(userdata);
    uint32_t frames = static_cast<uint32_t>(len) / (kDeviceChannels * sizeof(int16_t));
    std::vector<Event*> signalled;
    {
      std::lock_guard<std::mutex> hold(self->mixer_->mutex);
      self->mixer_->Mix(reinterpret_cast<int16_t*>(stream), frames);
      // Cursors move to the end of the block just mixed, so notifications can come up to a block
      // before their sound is heard.
      self->mixer_->UpdateTo(self->mixer_->mixedFrames * kTicksPerFrame, &signalled);
    }
    // Set after the mutex is released, so a woken thread can use the mixer without first blocking
    // on this callback.
    SignalAll(signalled);
  }

  std::shared_ptr<Mixer> mixer_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<SoundDevice::Backend> OpenSdlBackend(const std::shared_ptr<Mixer>& mixer) {
  auto backend = std::make_unique<SdlBackend>(mixer);
  if (!backend->Open()) return nullptr;
  return backend;
}

}  // namespace platform::sound_detail
