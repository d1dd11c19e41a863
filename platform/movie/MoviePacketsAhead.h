#pragma once
// The packets of a run, read from the demuxer on a thread of the movie layer's own a few ahead
// of the streaming thread, which takes them in the order of the file as if it read them itself.
// Every video packet goes on to the pictures' decoder as it is read, which is the order the run
// decodes them in; the thread never touches the clock, so virtual-time runs stay alike.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

struct AVFormatContext;
struct AVPacket;

namespace platform::movie_detail {

class PictureAhead;

class PacketsAhead {
 public:
  struct Packet {
    bool video;
    AVPacket* packet;  // a sound packet, taken over by the caller; null for a video packet
  };

  // Keeps the packets of the two streams (-1: none); the video ones go to `pictures`, then the
  // end of the stream.
  PacketsAhead(AVFormatContext* demuxer, int videoStream, int soundStream, PictureAhead* pictures);
  ~PacketsAhead();
  PacketsAhead(const PacketsAhead&) = delete;
  PacketsAhead& operator=(const PacketsAhead&) = delete;

  // The next packet of the file, waiting until it is read; false once the file has ended.
  bool Next(Packet* packet);

 private:
  void ReadLoop();
  // Reads until one packet is kept or the file ends; false at the end.
  bool ReadOne(Packet* packet);

  AVFormatContext* demuxer_;
  const int videoStream_;
  const int soundStream_;
  PictureAhead* pictures_;
  AVPacket* read_ = nullptr;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Packet> packets_;
  size_t videoPackets_ = 0;  // in packets_
  bool ended_ = false;
  bool stopping_ = false;
  std::thread reader_;
};

}  // namespace platform::movie_detail
