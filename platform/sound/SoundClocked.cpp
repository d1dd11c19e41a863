// The clocked device: no sound card; the buffers are mixed up to each instant the platform clock
// reaches, and the mix can be written to a WAV file.
#include <algorithm>
#include <cstdio>

#include "platform/sound/SoundBackend.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Thread.h"

namespace platform::sound_detail {
namespace {

constexpr uint32_t kMixChunkFrames = 4096;
// Under the real clock the device is moved on this often by a thread of its own.
constexpr uint32_t kRealTimeStepMs = 5;

// 44,100 Hz 16-bit stereo; the sizes in the header are rewritten after every block, so the file
// is complete whenever the process ends.
class CaptureWriter {
 public:
  bool Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
      std::fprintf(stderr, "sound: cannot write the audio capture %s\n", path.c_str());
      return false;
    }
    // Takes up the first 44 bytes with zero sizes, so the first samples land behind the header.
    WriteHeader();
    return true;
  }
  ~CaptureWriter() {
    if (file_) std::fclose(file_);
  }
  bool IsOpen() const { return file_ != nullptr; }

  void Append(const int16_t* samples, uint32_t frames) {
    std::vector<uint8_t> bytes(static_cast<size_t>(frames) * 4);
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) {
      uint16_t s = static_cast<uint16_t>(samples[i]);
      bytes[2 * i] = static_cast<uint8_t>(s & 0xFF);
      bytes[2 * i + 1] = static_cast<uint8_t>(s >> 8);
    }
    // Finish leaves the position just behind the header; without this seek the next block would
    // overwrite the first samples.
    std::fseek(file_, 0, SEEK_END);
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    dataBytes_ += static_cast<uint32_t>(bytes.size());
  }

  void Finish() {
    WriteHeader();
    std::fflush(file_);
  }

 private:
  static void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  }
  static void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void WriteHeader() {
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // This size leaves out the first 8 of the 44 header bytes: 4,096 frames are 16,384 bytes of
    // data, so 16,420 here.
    Put32(h + 4, 36 + dataBytes_);
    Put32(h + 16, 16);
    Put16(h + 20, kWaveFormatPcm);
    Put16(h + 22, kDeviceChannels);
    Put32(h + 24, kDeviceRate);
    Put32(h + 28, kDeviceRate * 4);
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    h[36] = 'd';
    h[37] = 'a';
    h[38] = 't';
    h[39] = 'a';
    Put32(h + 40, dataBytes_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, file_);
  }

  std::FILE* file_ = nullptr;
  uint32_t dataBytes_ = 0;
};

class ClockedBackend : public SoundDevice::Backend, public ClockListener {
 public:
  ClockedBackend(std::shared_ptr<Mixer> mixer, const std::string& captureFile) : mixer_(std::move(mixer)) {
    lastMs_ = NowMs();
    {
      std::lock_guard<std::mutex> hold(mixer_->mutex);
      mixer_->nowTick = lastMs_ * kTicksPerMs;
      // The capture starts at clock 0, so its frames stand at their instants.
      if (!captureFile.empty() && capture_.Open(captureFile)) {
        // A device opened at 2,000 ms writes 88,200 frames first; without a capture the count
        // jumps there unmixed.
        MixUpTo(mixer_->nowTick / kTicksPerFrame);
        capture_.Finish();
      } else {
        mixer_->mixedFrames = mixer_->nowTick / kTicksPerFrame;
      }
    }
    // AdvanceTo locks the mixer's mutex, so the hook has to run with that mutex free.
    mixer_->SetSyncHook([this] { AdvanceTo(NowMs()); });
    AddClockListener(this);
    if (!IsVirtualTime()) {
      // The wait on this event is also the pause between steps, so setting it ends the thread
      // without waiting out a step.
      stop_ = std::make_unique<Event>(true, false);
      pump_ = Thread::Create(
          [this] {
            while (stop_->Wait(kRealTimeStepMs) == WaitResult::Timeout) AdvanceTo(NowMs());
          },
          "sound clock");
    }
  }

  ~ClockedBackend() override {
    // The thread is joined while everything it uses still exists. Buffers share the mixer and can
    // outlive this object, so the hook, which captures this, has to be cleared.
    if (pump_) {
      stop_->Set();
      pump_->Join(kInfinite);
    }
    RemoveClockListener(this);
    mixer_->SetSyncHook(nullptr);
  }

  bool IsClocked() const override { return true; }

  // The mixer's hook and the thread both come here; the mutex puts them in turn, and a time not
  // past lastMs_ does nothing, so the device never moves back.
  void AdvanceTo(uint64_t nowMs) override {
    std::vector<Event*> signalled;
    {
      std::lock_guard<std::mutex> hold(mixer_->mutex);
      if (nowMs <= lastMs_) return;
      lastMs_ = nowMs;
      uint64_t tick = nowMs * kTicksPerMs;
      // The frame comes from the whole clock time, not from the step, so fractions do not add up
      // to a drift: 1 ms gives 44 frames, 10 ms gives 441.
      MixUpTo(tick / kTicksPerFrame);
      if (capture_.IsOpen()) capture_.Finish();
      mixer_->UpdateTo(tick, &signalled);
    }
    // Done after the mutex is released, so a woken thread can use the mixer without waiting for
    // this one.
    SignalAll(signalled);
  }

  std::optional<uint64_t> NextInstant() const override {
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    std::optional<uint64_t> tick = mixer_->NextNotifyTick();
    if (!tick) return std::nullopt;
    // Rounded up, since the millisecond before the tick would not reach it: one tick past 7 ms
    // gives 8. The result is also kept past lastMs_, an instant AdvanceTo ignores.
    uint64_t ms = (*tick + kTicksPerMs - 1) / kTicksPerMs;
    return std::max(ms, lastMs_ + 1);
  }

 private:
  // The mixer's mutex is held.
  void MixUpTo(uint64_t frame) {
    // Mix has to move mixedFrames on for this loop to end. A gap of 10,000 frames goes as 4,096,
    // 4,096 and 1,808.
    while (mixer_->mixedFrames < frame) {
      uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frame - mixer_->mixedFrames, kMixChunkFrames));
      mixer_->Mix(chunk_, n);
      if (capture_.IsOpen()) capture_.Append(chunk_, n);
    }
  }

  std::shared_ptr<Mixer> mixer_;
  uint64_t lastMs_ = 0;
  CaptureWriter capture_;
  int16_t chunk_[kMixChunkFrames * 2];
  std::unique_ptr<Event> stop_;
  std::unique_ptr<Thread> pump_;
};

}  // namespace

std::unique_ptr<SoundDevice::Backend> OpenClockedBackend(const std::shared_ptr<Mixer>& mixer,
                                                         const std::string& captureFile) {
  return std::make_unique<ClockedBackend>(mixer, captureFile);
}

}  // namespace platform::sound_detail
