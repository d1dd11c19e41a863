#pragma once
// Inside the movie layer: what the splitter found in a file, the event queue, the streaming
// thread and the sound track's way out.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/movie/Movie.h"
#include "platform/sys/Thread.h"

namespace platform::movie_detail {

struct DemuxerInput;

struct SplitterInfo {
  std::string hostPath;
  bool hasVideo = false;
  int32_t width = 0;
  int32_t height = 0;
  int64_t frameTime = 400000;  // 100 ns units
  bool hasAudio = false;
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  double durationSeconds = 0.0;
  // The demuxer the probe opened, until the first run takes it over.
  std::shared_ptr<DemuxerInput> probed;
};

// Opens the file with the demuxer and answers what the MPEG-1 splitter would see; null when
// the file is not an MPEG system stream with MPEG video or audio in it.
std::shared_ptr<SplitterInfo> ProbeSystemStream(const std::string& hostPath);

// The video of a file decoded as a run decodes it, with that many decoder threads; every
// picture's planes, rows packed, go to `picture` in turn. False when it cannot be decoded.
bool DecodeVideoPictures(const std::string& hostPath, int threads,
                         const std::function<void(const std::vector<uint8_t>&)>& picture);

struct Event {
  int32_t code;
  intptr_t param1;
  intptr_t param2;
};

class EventQueue {
 public:
  void Post(const Event& event);
  // False when none arrives within the time-out.
  bool Take(Event* event, uint32_t timeoutMs);

 private:
  std::mutex mutex_;  // never held across a wait
  std::deque<Event> events_;
  platform::Event waiting_{true, false};
};

// Where the sound track plays: a looping ring on a sound buffer, fed ahead of its play cursor.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual uint32_t FreeFrames() = 0;
  // Interleaved 16-bit frames, at most FreeFrames().
  virtual void Write(const int16_t* samples, uint32_t frames) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // Frames the device has played since Start.
  virtual int64_t PlayedFrames() = 0;
  virtual void SetVolume(int32_t level) = 0;
};

// Nothing when the device refuses the buffer.
std::unique_ptr<AudioOut> OpenAudioOut(SoundDevice& device, uint32_t rate, uint16_t channels);

// What a run plays: the file, the renderer and agreed type of the video (when the video
// reaches one) and whether the sound track reaches the sound renderer.
struct Pipeline {
  std::shared_ptr<SplitterInfo> info;
  std::shared_ptr<BaseFilter> videoRenderer;  // a BaseVideoRenderer, or null
  MediaType videoType;
  bool audio = false;
};

class Streamer {
 public:
  Streamer(Pipeline pipeline, EventQueue& events, std::atomic<int32_t>& volume);
  ~Streamer();  // stops
  bool Start();
  void Stop();

 private:
  void Body();

  Pipeline pipeline_;
  EventQueue& events_;
  std::atomic<int32_t>& volume_;
  std::atomic<bool> stopping_{false};
  platform::Event wake_{true, false};
  std::unique_ptr<Thread> thread_;
};

SoundDevice* MovieSoundDevice();

}  // namespace platform::movie_detail
