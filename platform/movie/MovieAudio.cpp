/*
 * Supplies the movie code with its sound device, its event queue and a looping buffer for audio
 * output. The caller asks FreeFrames how much fits, passes no more than that to Write, and reads
 * progress back from PlayedFrames. SoundBufferOut keeps running totals of frames written and
 * played, and derives ring positions and free space from them.
 */
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/movie/MovieInternal.h"
#include "platform/sound/Sound.h"

namespace platform {

namespace {
// Not owned. The atomic covers only the pointer, so whoever sets a device must keep it alive while
// movies use it.
std::atomic<SoundDevice*> g_movieSoundDevice{nullptr};
}  // namespace

void SetMovieSoundDevice(SoundDevice* device) { g_movieSoundDevice.store(device); }

namespace movie_detail {

SoundDevice* MovieSoundDevice() { return g_movieSoundDevice.load(); }

void EventQueue::Post(const Event& event) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    events_.push_back(event);
  }
  waiting_.Set();
}

// Looks in the queue, waits at most once, then looks again. A timeout of 0 only polls.
bool EventQueue::Take(Event* event, uint32_t timeoutMs) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      if (!events_.empty()) {
        *event = events_.front();
        events_.pop_front();
        // Reset under the lock, while the queue is known to be empty, so later callers wait again.
        if (events_.empty()) waiting_.Reset();
        return true;
      }
    }
    if (timeoutMs == 0 || attempt == 1) return false;
    waiting_.Wait(timeoutMs);
  }
  return false;
}

namespace {

// One second of sound ahead of the play cursor at most.
constexpr uint32_t kRingSeconds = 1;

class SoundBufferOut : public AudioOut {
 public:
  SoundBufferOut(std::unique_ptr<SoundBuffer> buffer, uint32_t frames, uint16_t blockAlign)
      : buffer_(std::move(buffer)), frames_(frames), blockAlign_(blockAlign) {}

  uint32_t FreeFrames() override {
    int64_t queued = written_ - PlayedFrames();
    // The play cursor loops on past the last written frame, so played can exceed written; that
    // counts as an empty queue.
    if (queued < 0) queued = 0;
    // One block stays between the writer and the play cursor.
    int64_t free = static_cast<int64_t>(frames_) - 1 - queued;
    return free > 0 ? static_cast<uint32_t>(free) : 0;
  }

  void Write(const int16_t* samples, uint32_t frames) override {
    const auto* bytes = reinterpret_cast<const uint8_t*>(samples);
    // Lock splits a range that crosses the end of the ring. With 44100 frames of 4 bytes, 44000
    // written and 300 more to write, the offset is 176000, n1 is 400 and n2 is 800.
    uint32_t offset = static_cast<uint32_t>(written_ % frames_) * blockAlign_;
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    uint32_t size = frames * blockAlign_;
    if (!Succeeded(buffer_->Lock(offset, size, &p1, &n1, &p2, &n2, 0))) return;
    std::memcpy(p1, bytes, n1);
    if (p2 != nullptr) std::memcpy(p2, bytes + n1, n2);
    buffer_->Unlock(p1, n1, p2, n2);
    written_ += frames;
  }

  void Start() override {
    buffer_->GetCurrentPosition(&lastPlay_, nullptr);
    buffer_->Play(kPlayLooping);
    started_ = true;
  }

  void Stop() override {
    // Adds the last stretch to played_ while started_ still lets the cursor be read.
    PlayedFrames();
    buffer_->Stop();
    started_ = false;
  }

  int64_t PlayedFrames() override {
    if (!started_) return played_;
    uint32_t play = 0;
    uint32_t write = 0;
    if (!Succeeded(buffer_->GetCurrentPosition(&play, &write))) return played_;
    uint32_t size = frames_ * blockAlign_;
    // Adding size handles a wrapped cursor: from 176000 to 400 in a ring of 176400 bytes is 800
    // bytes. A whole lap cannot be seen, so this must be called more than once per ring length.
    uint32_t moved = (play + size - lastPlay_) % size;
    lastPlay_ = play;
    played_ += moved / blockAlign_;
    return played_;
  }

  void SetVolume(int32_t level) override { buffer_->SetVolume(level); }

 private:
  std::unique_ptr<SoundBuffer> buffer_;
  uint32_t frames_;
  uint16_t blockAlign_;
  int64_t written_ = 0;
  int64_t played_ = 0;
  uint32_t lastPlay_ = 0;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<AudioOut> OpenAudioOut(SoundDevice& device, uint32_t rate, uint16_t channels) {
  BufferDesc desc;
  desc.flags = kBufferCtrlVolume | kBufferGetCurrentPosition2 | kBufferGlobalFocus;
  desc.format.channels = channels;
  desc.format.samplesPerSec = rate;
  desc.format.bitsPerSample = 16;
  desc.format.blockAlign = static_cast<uint16_t>(channels * 2);
  desc.format.avgBytesPerSec = rate * desc.format.blockAlign;
  uint32_t frames = rate * kRingSeconds;
  desc.bufferBytes = frames * desc.format.blockAlign;
  std::unique_ptr<SoundBuffer> buffer;
  if (!Succeeded(device.CreateBuffer(desc, &buffer))) return nullptr;
  return std::make_unique<SoundBufferOut>(std::move(buffer), frames, desc.format.blockAlign);
}

}  // namespace movie_detail
}  // namespace platform
