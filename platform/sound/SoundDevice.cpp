/*
 * Opens a sound device and makes buffers on it. A device pairs a mixer with the backend that
 * drives it: the clocked one when headless, under virtual time or capturing, otherwise SDL, with
 * the clocked one as fallback. CreateBuffer checks the description, adds a silent voice to the
 * mixer under its mutex and hands back a buffer that shares both mixer and voice.
 */
#include <cstdlib>

#include "platform/sound/Sound.h"
#include "platform/sound/SoundBackend.h"
#include "platform/sys/Clock.h"
#include "platform/sys/RunControl.h"

namespace platform {

using sound_detail::Mixer;
using sound_detail::Voice;

SoundDevice::SoundDevice(std::shared_ptr<Mixer> mixer, std::unique_ptr<Backend> backend)
    : mixer_(std::move(mixer)), backend_(std::move(backend)) {}

SoundDevice::~SoundDevice() = default;

std::unique_ptr<SoundDevice> SoundDevice::Create() {
  if (FaultFrame("nosound") >= 0) return nullptr;
  const char* capture = std::getenv("VELUNE_AUDIO_CAPTURE");
  std::string captureFile = capture ? capture : "";
  // A capture is written in step with the clock, so it takes the clocked device too.
  if (IsHeadless() || IsVirtualTime() || !captureFile.empty()) return CreateClocked(captureFile);
  auto mixer = std::make_shared<Mixer>();
  if (auto sdl = sound_detail::OpenSdlBackend(mixer))
    return std::unique_ptr<SoundDevice>(new SoundDevice(mixer, std::move(sdl)));
  // The clocked device gets a fresh mixer, so nothing from the failed SDL attempt carries over.
  return CreateClocked("");
}

std::unique_ptr<SoundDevice> SoundDevice::CreateClocked(const std::string& captureFile) {
  auto mixer = std::make_shared<Mixer>();
  auto backend = sound_detail::OpenClockedBackend(mixer, captureFile);
  return std::unique_ptr<SoundDevice>(new SoundDevice(mixer, std::move(backend)));
}

SoundResult SoundDevice::SetCooperativeLevel(const void* window, int level) {
  if (level != kCooperativeNormal) return SoundResult::InvalidParam;
  window_ = window;
  return SoundResult::Ok;
}

namespace {

bool FormatAccepted(const WaveFormat& f) {
  if (f.formatTag != kWaveFormatPcm) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  // 16-bit stereo must say 4. This also keeps zero out of the division in CreateBuffer.
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
  return f.samplesPerSec >= kMinBufferRate && f.samplesPerSec <= kMaxBufferRate;
}

}  // namespace

SoundResult SoundDevice::CreateBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>* buffer) {
  if (!buffer) return SoundResult::InvalidParam;
  // Cleared before the checks, so a refused description leaves the caller with no buffer.
  buffer->reset();
  if (!FormatAccepted(desc.format)) return SoundResult::InvalidParam;
  if (desc.bufferBytes < kMinBufferBytes || desc.bufferBytes > kMaxBufferBytes)
    return SoundResult::InvalidParam;
  auto voice = std::make_shared<Voice>();
  voice->format = desc.format;
  voice->flags = desc.flags;
  voice->size = desc.bufferBytes;
  voice->frames = desc.bufferBytes / desc.format.blockAlign;
  // 8-bit samples are unsigned around 128, so silence is 0x80 there and 0 in 16-bit data.
  voice->data.assign(desc.bufferBytes, desc.format.bitsPerSample == 8 ? 0x80 : 0);
  // Has to come before the lock: the clocked device's hook takes the same mutex, which a thread
  // cannot lock twice.
  mixer_->Sync();
  {
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    mixer_->Add(voice);
  }
  buffer->reset(new SoundBuffer(mixer_, std::move(voice)));
  return SoundResult::Ok;
}

bool SoundDevice::IsClocked() const { return backend_->IsClocked(); }

}  // namespace platform
