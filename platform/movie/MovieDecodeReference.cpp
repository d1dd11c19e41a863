extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/movie/MovieDecodeReference.h"

namespace platform {

int DecodeAllFramesForBenchmark(const std::string& hostPath) {
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, hostPath.c_str(), nullptr, nullptr) < 0) return -1;
  // Stays -1 until a decoder has opened, so a file without a usable video stream gives -1 as well,
  // while an opened stream that yields no picture gives 0.
  int frames = -1;
  AVCodecContext* ctx = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  const AVCodec* codec = nullptr;
  int stream = -1;
  if (packet && frame && avformat_find_stream_info(fmt, nullptr) >= 0)
    stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream >= 0 && codec) ctx = avcodec_alloc_context3(codec);
  if (ctx) {
    ctx->thread_count = 1;
    ctx->flags |= AV_CODEC_FLAG_BITEXACT;
    if (avcodec_parameters_to_context(ctx, fmt->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(ctx, codec, nullptr) >= 0) {
      frames = 0;
      bool more = true;
      while (more) {
        more = av_read_frame(fmt, packet) >= 0;
        if (more && packet->stream_index != stream) {
          av_packet_unref(packet);
          continue;
        }
        // At the end of the file a null packet puts the decoder into draining, so the frames it
        // still holds back for reordering come out of the loop below and are counted.
        avcodec_send_packet(ctx, more ? packet : nullptr);
        av_packet_unref(packet);
        while (avcodec_receive_frame(ctx, frame) == 0) {
          ++frames;
          av_frame_unref(frame);
        }
      }
    }
  }
  // Every path after opening ends here; these calls accept pointers that are still null.
  avcodec_free_context(&ctx);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avformat_close_input(&fmt);
  return frames;
}

}  // namespace platform
