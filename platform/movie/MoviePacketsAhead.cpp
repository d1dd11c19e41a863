/*
 * Moves a file's packets from the demuxer to the streaming thread through a bounded queue. The
 * reader thread loops over ReadOne, which hands video to the picture decoder, decodes sound on the
 * spot and drops the rest; Next pops the results in file order. The mutex guards the queue, its
 * counters and the end state, while the demuxer and the read packet belong to whichever thread
 * calls ReadOne. If the thread could not start, Next calls ReadOne directly.
 */
#include "platform/movie/MoviePacketsAhead.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <system_error>
#include <utility>

#include "platform/movie/MoviePictureAhead.h"

namespace platform::movie_detail {

namespace {

// Video packets read ahead, so that their pictures are decoding while the ones before them are
// shown; packets of any kind at most, for files with little video.
constexpr size_t kVideoPacketsAhead = 4;
constexpr size_t kPacketsAhead = 32;

}  // namespace

PacketsAhead::PacketsAhead(AVFormatContext* demuxer, int videoStream, int soundStream, PictureAhead* pictures,
                           SoundDecoder decodeSound)
    : demuxer_(demuxer),
      videoStream_(pictures != nullptr ? videoStream : -1),
      soundStream_(decodeSound ? soundStream : -1),
      pictures_(pictures),
      decodeSound_(std::move(decodeSound)),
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
  // The join comes before the free, since ReadOne may still be filling read_.
  if (reader_.joinable()) reader_.join();
  av_packet_free(&read_);
}

bool PacketsAhead::Next(Packet* packet) {
  if (!reader_.joinable()) {
    // Testing ended_ first keeps a later call from submitting a second flush.
    if (!ended_ && ReadOne(packet)) return true;
    packet->sound = std::move(endSound_);
    return false;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // Packets still queued go out before the end is reported, even when ended_ is already set.
  changed_.wait(lock, [&] { return !packets_.empty() || ended_; });
  if (packets_.empty()) {
    packet->sound = std::move(endSound_);
    return false;
  }
  *packet = std::move(packets_.front());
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
    // Reading and decoding run unlocked, so Next can take packets meanwhile.
    bool more = ReadOne(&packet);
    {
      std::lock_guard<std::mutex> hold(mutex_);
      if (more) {
        if (packet.video) ++videoPackets_;
        packets_.push_back(std::move(packet));
      }
    }
    changed_.notify_all();
    if (!more) return;
  }
}

bool PacketsAhead::ReadOne(Packet* packet) {
  for (;;) {
    if (read_ == nullptr || av_read_frame(demuxer_, read_) < 0) {
      // The flush is submitted before ended_ is set, so a caller told of the end can already Take
      // its pictures.
      if (pictures_ != nullptr) pictures_->Submit(nullptr);
      std::vector<int16_t> flushed;
      if (decodeSound_) decodeSound_(nullptr, &flushed);
      std::lock_guard<std::mutex> hold(mutex_);
      endSound_ = std::move(flushed);
      ended_ = true;
      return false;
    }
    if (read_->stream_index == soundStream_) {
      *packet = Packet{};
      decodeSound_(read_, &packet->sound);
      av_packet_unref(read_);
      return true;
    }
    AVPacket* kept = read_->stream_index == videoStream_ ? av_packet_alloc() : nullptr;
    if (kept != nullptr) av_packet_move_ref(kept, read_);
    av_packet_unref(read_);
    if (kept == nullptr) continue;
    // Submitted before the entry is queued, so each video entry from Next has its packet waiting
    // for Take.
    pictures_->Submit(kept);
    *packet = Packet{true, {}};
    return true;
  }
}

}  // namespace platform::movie_detail
