#pragma once
// The pictures of a run, decoded on one thread of the movie layer's own and converted to the
// renderer's rows on another while the streaming thread shows the ones before them. Every video
// packet comes in the order it was read, and the streaming thread later takes, packet by packet,
// the pictures each one gave, as if it had decoded them itself at that moment: decoding and
// conversion give the same bytes whenever they run, and neither thread touches the clock, so
// virtual-time runs stay alike.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace platform::movie_detail {

// The rows the renderer agreed to.
struct PictureLayout {
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  int32_t pixelBytes = 3;
  bool bottomUp = true;
  int pixelFormat = 0;  // an AVPixelFormat
};

struct DecodedPicture {
  int64_t timestamp = 0;   // best effort, in the stream's time base; AV_NOPTS_VALUE when unknown
  bool converted = false;  // false when the conversion was refused: the picture is not shown
  std::unique_ptr<uint8_t[]> rows;  // PictureAhead::RowsBytes() of them
};

class PictureAhead {
 public:
  // Takes over the open decoder.
  PictureAhead(AVCodecContext* decoder, const PictureLayout& layout);
  ~PictureAhead();
  PictureAhead(const PictureAhead&) = delete;
  PictureAhead& operator=(const PictureAhead&) = delete;

  // The next packet in decoding order, taken over; null ends the stream, flushing the decoder.
  void Submit(AVPacket* packet);
  // The pictures of the oldest packet submitted and not yet taken, waiting until they are made;
  // none when every submitted packet was taken.
  std::vector<DecodedPicture> Take();
  // The rows of a picture that was shown, for a later picture.
  void Recycle(std::unique_ptr<uint8_t[]> rows);
  size_t RowsBytes() const { return static_cast<size_t>(layout_.pitch) * layout_.height; }

 private:
  // The pictures of one packet; their frames are converted in order and freed as they go.
  struct Result {
    std::vector<DecodedPicture> pictures;
    std::vector<AVFrame*> frames;
    size_t converted = 0;
  };

  void Stop();
  void DecodeLoop();
  void ConvertLoop();
  Result Decode(const AVPacket* packet);
  bool Convert(const AVFrame* frame, uint8_t* rows);
  std::unique_ptr<uint8_t[]> FreshRows();
  static void FreeFrames(Result& result);

  AVCodecContext* decoder_;
  const PictureLayout layout_;
  AVFrame* frame_ = nullptr;
  SwsContext* sws_ = nullptr;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<AVPacket*> packets_;  // null: the end of the stream
  std::deque<Result> results_;     // the oldest is result number taken_
  size_t picturesWaiting_ = 0;     // in results_
  uint64_t submitted_ = 0;
  uint64_t requested_ = 0;  // calls of Take
  uint64_t taken_ = 0;      // results taken
  uint64_t convertAt_ = 0;  // the number of the result the converter works on
  std::vector<std::unique_ptr<uint8_t[]>> spareRows_;
  bool stopping_ = false;
  std::thread decodeThread_;
  std::thread convertThread_;
  bool threaded_ = false;
};

}  // namespace platform::movie_detail
