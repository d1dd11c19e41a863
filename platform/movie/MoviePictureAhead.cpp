#include "platform/movie/MoviePictureAhead.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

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
  try {
    worker_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // Without the thread Take decodes each packet itself.
  }
}

PictureAhead::~PictureAhead() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
  for (AVPacket*& p : packets_) av_packet_free(&p);
  av_frame_free(&frame_);
  sws_freeContext(sws_);
  avcodec_free_context(&decoder_);
}

void PictureAhead::Submit(AVPacket* packet) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    packets_.push_back(packet);
    ++submitted_;
  }
  changed_.notify_all();
}

std::vector<DecodedPicture> PictureAhead::Take() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (taken_ == submitted_) return {};
  ++taken_;
  if (!worker_.joinable()) {
    AVPacket* packet = packets_.front();
    packets_.pop_front();
    lock.unlock();
    std::vector<DecodedPicture> pictures = Decode(packet);
    av_packet_free(&packet);
    return pictures;
  }
  changed_.wait(lock, [&] { return !results_.empty(); });
  std::vector<DecodedPicture> pictures = std::move(results_.front());
  results_.pop_front();
  picturesWaiting_ -= pictures.size();
  lock.unlock();
  changed_.notify_all();
  return pictures;
}

void PictureAhead::Recycle(std::vector<uint8_t> rows) {
  std::lock_guard<std::mutex> hold(mutex_);
  spareRows_.push_back(std::move(rows));
}

void PictureAhead::Work() {
  for (;;) {
    AVPacket* packet = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || (!packets_.empty() && picturesWaiting_ < kPicturesAhead); });
      if (stopping_) return;
      packet = packets_.front();
      packets_.pop_front();
    }
    std::vector<DecodedPicture> pictures = Decode(packet);
    av_packet_free(&packet);
    {
      std::lock_guard<std::mutex> hold(mutex_);
      picturesWaiting_ += pictures.size();
      results_.push_back(std::move(pictures));
    }
    changed_.notify_all();
  }
}

std::vector<DecodedPicture> PictureAhead::Decode(const AVPacket* packet) {
  std::vector<DecodedPicture> pictures;
  if (decoder_ == nullptr || frame_ == nullptr) return pictures;
  if (avcodec_send_packet(decoder_, packet) < 0 && packet != nullptr) return pictures;
  while (avcodec_receive_frame(decoder_, frame_) == 0) {
    DecodedPicture picture;
    picture.timestamp = frame_->best_effort_timestamp;
    picture.rows = FreshRows();
    picture.converted = Convert(frame_, picture.rows.data());
    pictures.push_back(std::move(picture));
    av_frame_unref(frame_);
  }
  return pictures;
}

std::vector<uint8_t> PictureAhead::FreshRows() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!spareRows_.empty()) {
      std::vector<uint8_t> rows = std::move(spareRows_.back());
      spareRows_.pop_back();
      return rows;
    }
  }
  return std::vector<uint8_t>(static_cast<size_t>(layout_.pitch) * layout_.height, 0);
}

// Rows as the agreed type lays them out.
bool PictureAhead::Convert(const AVFrame* f, uint8_t* rows) {
  uint8_t* row0 = rows;
  ptrdiff_t stride = layout_.pitch;
  if (layout_.bottomUp) {
    // A DIB's first row in memory is the picture's bottom row.
    row0 = rows + static_cast<size_t>(layout_.pitch) * (layout_.height - 1);
    stride = -layout_.pitch;
  }
  const auto pixel = static_cast<AVPixelFormat>(layout_.pixelFormat);
  if (pixel == AV_PIX_FMT_BGR24 && f->format == AV_PIX_FMT_YUV420P && f->width == layout_.width &&
      f->height == layout_.height && FastConvertHandles(layout_.width, layout_.height)) {
    Yuv420Picture picture{{f->data[0], f->data[1], f->data[2]},
                          {f->linesize[0], f->linesize[1], f->linesize[2]},
                          f->width,
                          f->height};
    ConvertYuv420ToBgr24(BestConvertPath(), picture, row0, stride);
    return true;
  }
  sws_ = sws_getCachedContext(sws_, f->width, f->height, static_cast<AVPixelFormat>(f->format), layout_.width,
                              layout_.height, pixel, PlayerSwscaleFlags(), nullptr, nullptr, nullptr);
  if (sws_ == nullptr) return false;
  uint8_t* dst[4] = {row0, nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(stride), 0, 0, 0};
  sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, strides);
  return true;
}

}  // namespace platform::movie_detail
