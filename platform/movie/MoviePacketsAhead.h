#pragma once
// The packets of a run, read from the demuxer on a thread of the movie layer's own a few ahead
// of the streaming thread, which takes them in the order of the file as if it read them itself.
// Every video packet goes on to the pictures' decoder as it is read, which is the order the run
// decodes them in; every sound packet is decoded there and then, as the run would decode it when
// it takes it. The thread never touches the clock, so virtual-time runs stay alike.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct AVFormatContext;
struct AVPacket;

namespace platform::movie_detail {

class PictureAhead;

class PacketsAhead {
 public:
  struct Packet {
    bool video = false;
    std::vector<int16_t> sound;  // what a sound packet, or at the end the flush, decoded to
  };
  // Appends what a packet (null: the flush) decodes to.
  using SoundDecoder = std::function<void(const AVPacket* packet, std::vector<int16_t>* samples)>;

  // Keeps the packets of the two streams (-1: none); the video ones go to `pictures`, then the
  // end of the stream; the sound ones to `decodeSound`, then the flush.
  PacketsAhead(AVFormatContext* demuxer, int videoStream, int soundStream, PictureAhead* pictures,
               SoundDecoder decodeSound);
  ~PacketsAhead();
  PacketsAhead(const PacketsAhead&) = delete;
  PacketsAhead& operator=(const PacketsAhead&) = delete;

  // The next packet of the file, waiting until it is read; false once the file has ended, the
  // first time with the sound of the flush.
  bool Next(Packet* packet);

 private:
  void ReadLoop();
  // Reads until one packet is kept or the file ends; false at the end.
  bool ReadOne(Packet* packet);

  AVFormatContext* demuxer_;
  const int videoStream_;
  const int soundStream_;
  PictureAhead* pictures_;
  SoundDecoder decodeSound_;
  AVPacket* read_ = nullptr;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Packet> packets_;
  size_t videoPackets_ = 0;  // in packets_
  bool ended_ = false;
  std::vector<int16_t> endSound_;
  bool stopping_ = false;
  std::thread reader_;
};

}  // namespace platform::movie_detail
