#include "platform/movie/MoviePacketsAhead.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <system_error>

#include "platform/movie/MoviePictureAhead.h"

namespace platform::movie_detail {

namespace {

// Video packets read ahead, so that their pictures are decoding while the ones before them are
// shown; packets of any kind at most, for files with little video.
constexpr size_t kVideoPacketsAhead = 4;
constexpr size_t kPacketsAhead = 32;

}  // namespace

PacketsAhead::PacketsAhead(AVFormatContext* demuxer, int videoStream, int soundStream, PictureAhead* pictures)
    : demuxer_(demuxer),
      videoStream_(pictures != nullptr ? videoStream : -1),
      soundStream_(soundStream),
      pictures_(pictures),
      read_(av_packet_alloc()) {
  try {
    reader_ = std::thread([this] { ReadLoop(); });
  } catch (const std::system_error&) {
    // Without the thread Next reads each packet itself.
  }
}

PacketsAhead::~PacketsAhead() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (reader_.joinable()) reader_.join();
  for (Packet& p : packets_) av_packet_free(&p.packet);
  av_packet_free(&read_);
}

bool PacketsAhead::Next(Packet* packet) {
  if (!reader_.joinable()) return !ended_ && ReadOne(packet);
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !packets_.empty() || ended_; });
  if (packets_.empty()) return false;
  *packet = packets_.front();
  packets_.pop_front();
  if (packet->video) --videoPackets_;
  lock.unlock();
  changed_.notify_all();
  return true;
}

void PacketsAhead::ReadLoop() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] {
        return stopping_ || (videoPackets_ < kVideoPacketsAhead && packets_.size() < kPacketsAhead);
      });
      if (stopping_) return;
    }
    Packet packet{};
    bool more = ReadOne(&packet);
    {
      std::lock_guard<std::mutex> hold(mutex_);
      if (more) {
        packets_.push_back(packet);
        if (packet.video) ++videoPackets_;
      }
    }
    changed_.notify_all();
    if (!more) return;
  }
}

bool PacketsAhead::ReadOne(Packet* packet) {
  for (;;) {
    if (read_ == nullptr || av_read_frame(demuxer_, read_) < 0) {
      if (pictures_ != nullptr) pictures_->Submit(nullptr);
      std::lock_guard<std::mutex> hold(mutex_);
      ended_ = true;
      return false;
    }
    bool video = read_->stream_index == videoStream_;
    bool sound = read_->stream_index == soundStream_;
    AVPacket* kept = video || sound ? av_packet_alloc() : nullptr;
    if (kept != nullptr) av_packet_move_ref(kept, read_);
    av_packet_unref(read_);
    if (kept == nullptr) continue;
    if (video) {
      pictures_->Submit(kept);
      kept = nullptr;
    }
    *packet = {video, kept};
    return true;
  }
}

}  // namespace platform::movie_detail
