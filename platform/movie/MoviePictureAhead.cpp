/*
 * Turns compressed video packets into finished rows in two stages. Submit queues a packet,
 * DecodeLoop makes one Result of it, ConvertLoop fills in the rows picture by picture, and Take
 * hands out the oldest Result once all its pictures are converted. The stages share one mutex and
 * one condition variable, and decoding and conversion themselves run unlocked. Each packet gives
 * exactly one Result, even an empty one, which is what pairs calls of Take with calls of Submit.
 * If the threads cannot be started, Take does both stages itself.
 */
#include "platform/movie/MoviePictureAhead.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/movie/MovieYuvToRgb.h"

namespace platform::movie_detail {

namespace {

// Pictures made ahead of the streaming thread at most: enough to cover its copy and its waits.
constexpr size_t kPicturesAhead = 3;

}  // namespace

PictureAhead::PictureAhead(AVCodecContext* decoder, const PictureLayout& layout)
    : decoder_(decoder), layout_(layout), frame_(av_frame_alloc()) {
  // If only the second thread fails to start, the first is already waiting; Stop joins it and
  // threaded_ stays false.
  try {
    decodeThread_ = std::thread([this] { DecodeLoop(); });
    convertThread_ = std::thread([this] { ConvertLoop(); });
    threaded_ = true;
  } catch (const std::system_error&) {
    // Without the threads Take decodes and converts each packet itself.
    Stop();
  }
}

PictureAhead::~PictureAhead() {
  // Both threads must be gone before the decoder, the scaler and the leftover packets and frames
  // they use are freed.
  Stop();
  for (AVPacket*& p : packets_) av_packet_free(&p);
  for (Result& r : results_) FreeFrames(r);
  av_frame_free(&frame_);
  sws_freeContext(sws_);
  avcodec_free_context(&decoder_);
}

void PictureAhead::Stop() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // The joinable tests let Stop run twice, once from a failed constructor and again from the
  // destructor.
  if (decodeThread_.joinable()) decodeThread_.join();
  if (convertThread_.joinable()) convertThread_.join();
}

void PictureAhead::Submit(AVPacket* packet) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    packets_.push_back(packet);
    // The null packet counts too, so the flush has a Take of its own.
    ++submitted_;
  }
  changed_.notify_all();
}

std::vector<DecodedPicture> PictureAhead::Take() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Without this test a surplus call would wait for a result that nobody is going to make.
  if (requested_ == submitted_) return {};
  ++requested_;
  if (!threaded_) {
    AVPacket* packet = packets_.front();
    packets_.pop_front();
    // FreshRows locks the same mutex, which is not recursive, so it has to be released here.
    lock.unlock();
    Result result = Decode(packet);
    av_packet_free(&packet);
    for (size_t i = 0; i < result.pictures.size(); ++i) {
      DecodedPicture& picture = result.pictures[i];
      picture.rows = FreshRows();
      picture.converted = Convert(result.frames[i], picture.rows.get());
    }
    FreeFrames(result);
    return std::move(result.pictures);
  }
  // A packet that gave no picture passes at once, as 0 converted equals 0 pictures.
  changed_.wait(lock, [&] {
    return !results_.empty() && results_.front().converted == results_.front().pictures.size();
  });
  std::vector<DecodedPicture> pictures = std::move(results_.front().pictures);
  // The pop and the increment share one lock, so the front of results_ keeps the number taken_.
  results_.pop_front();
  ++taken_;
  picturesWaiting_ -= pictures.size();
  lock.unlock();
  changed_.notify_all();
  return pictures;
}

void PictureAhead::Recycle(std::unique_ptr<uint8_t[]> rows) {
  std::lock_guard<std::mutex> hold(mutex_);
  // Every buffer has the size of the one fixed layout, so it fits any later picture.
  spareRows_.push_back(std::move(rows));
}

void PictureAhead::DecodeLoop() {
  for (;;) {
    AVPacket* packet = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The limit is tested before decoding, so a packet giving several pictures can pass it.
      // Empty results do not count towards it.
      changed_.wait(lock, [&] { return stopping_ || (!packets_.empty() && picturesWaiting_ < kPicturesAhead); });
      if (stopping_) return;
      packet = packets_.front();
      packets_.pop_front();
    }
    Result result = Decode(packet);
    av_packet_free(&packet);
    {
      std::lock_guard<std::mutex> hold(mutex_);
      picturesWaiting_ += result.pictures.size();
      results_.push_back(std::move(result));
    }
    changed_.notify_all();
  }
}

// Results are converted in order; the streaming thread takes none before it is converted, so
// the one worked on stays in place.
void PictureAhead::ConvertLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Result* work = nullptr;
    changed_.wait(lock, [&] {
      // Results without pictures are taken without waiting for the converter.
      convertAt_ = std::max(convertAt_, taken_);
      // Result numbers become indices by subtracting taken_: with taken_ at 5 and convertAt_ at 7
      // the work is results_[2]. The max above keeps the unsigned difference from wrapping when
      // Take has gone past convertAt_.
      while (!stopping_ && convertAt_ - taken_ < results_.size()) {
        Result& r = results_[convertAt_ - taken_];
        if (r.converted < r.pictures.size()) {
          work = &r;
          return true;
        }
        ++convertAt_;
      }
      return stopping_;
    });
    if (stopping_) return;
    size_t i = work->converted;
    AVFrame* frame = work->frames[i];
    // DecodeLoop may append while this is unlocked; push_back on a deque leaves references to its
    // elements valid, so work still points at its result.
    lock.unlock();
    std::unique_ptr<uint8_t[]> rows = FreshRows();
    bool converted = Convert(frame, rows.get());
    av_frame_free(&frame);
    lock.lock();
    // The frame was freed through a local copy of the pointer; clearing this one keeps FreeFrames
    // from freeing it again.
    work->frames[i] = nullptr;
    work->pictures[i].rows = std::move(rows);
    work->pictures[i].converted = converted;
    // Once this reaches the number of pictures, Take may remove the result, so work is not used
    // after the unlock.
    ++work->converted;
    lock.unlock();
    changed_.notify_all();
    lock.lock();
  }
}

void PictureAhead::FreeFrames(Result& result) {
  for (AVFrame*& f : result.frames) av_frame_free(&f);
}

PictureAhead::Result PictureAhead::Decode(const AVPacket* packet) {
  Result result;
  if (decoder_ == nullptr || frame_ == nullptr) return result;
  // A refused packet gives an empty result, but a flush still goes on to collect the frames the
  // decoder holds back.
  if (avcodec_send_packet(decoder_, packet) < 0 && packet != nullptr) return result;
  while (avcodec_receive_frame(decoder_, frame_) == 0) {
    AVFrame* kept = av_frame_alloc();
    if (kept != nullptr) {
      av_frame_move_ref(kept, frame_);
      DecodedPicture picture;
      picture.timestamp = kept->best_effort_timestamp;
      // Picture and frame are added together, so one index serves both vectors.
      result.pictures.push_back(std::move(picture));
      result.frames.push_back(kept);
    }
    av_frame_unref(frame_);
  }
  return result;
}

// The converters write every pixel and never the padding at a row's end, which stays zero.
std::unique_ptr<uint8_t[]> PictureAhead::FreshRows() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!spareRows_.empty()) {
      std::unique_ptr<uint8_t[]> rows = std::move(spareRows_.back());
      spareRows_.pop_back();
      return rows;
    }
  }
  auto rows = std::make_unique_for_overwrite<uint8_t[]>(RowsBytes());
  const size_t used = static_cast<size_t>(layout_.width) * layout_.pixelBytes;
  // With width 5 and 3 bytes a pixel, 15 bytes are used of a pitch of 16, and the last byte of
  // each row is cleared.
  if (used < static_cast<size_t>(layout_.pitch)) {
    for (int32_t y = 0; y < layout_.height; ++y) {
      std::memset(rows.get() + static_cast<size_t>(y) * layout_.pitch + used, 0, layout_.pitch - used);
    }
  }
  return rows;
}

// Rows as the agreed type lays them out.
bool PictureAhead::Convert(const AVFrame* f, uint8_t* rows) {
  uint8_t* row0 = rows;
  ptrdiff_t stride = layout_.pitch;
  if (layout_.bottomUp) {
    // A DIB's first row in memory is the picture's bottom row.
    row0 = rows + static_cast<size_t>(layout_.pitch) * (layout_.height - 1);
    // With pitch 16 and height 4, row0 is at byte 48 and the rows go to 48, 32, 16 and 0.
    stride = -layout_.pitch;
  }
  const auto pixel = static_cast<AVPixelFormat>(layout_.pixelFormat);
  // The direct converter does not scale, so the sizes must match exactly; everything else goes
  // through swscale.
  if (pixel == AV_PIX_FMT_BGR24 && f->format == AV_PIX_FMT_YUV420P && f->width == layout_.width &&
      f->height == layout_.height && FastConvertHandles(layout_.width, layout_.height)) {
    Yuv420Picture picture{{f->data[0], f->data[1], f->data[2]},
                          {f->linesize[0], f->linesize[1], f->linesize[2]},
                          f->width,
                          f->height};
    ConvertYuv420ToBgr24(BestConvertPath(), picture, row0, stride);
    return true;
  }
  // Returns the old context while the parameters stay the same and otherwise replaces it, so the
  // result must be stored back.
  sws_ = sws_getCachedContext(sws_, f->width, f->height, static_cast<AVPixelFormat>(f->format), layout_.width,
                              layout_.height, pixel, PlayerSwscaleFlags(), nullptr, nullptr, nullptr);
  if (sws_ == nullptr) return false;
  uint8_t* dst[4] = {row0, nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(stride), 0, 0, 0};
  sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, strides);
  return true;
}

}  // namespace platform::movie_detail
