extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/movie/MovieInternal.h"
#include "platform/movie/MoviePacketsAhead.h"
#include "platform/movie/MoviePictureAhead.h"
#include "platform/sound/Sound.h"
#include "platform/sys/Clock.h"

namespace platform::movie_detail {

namespace {

// Decoded frames kept ahead of the clock; the sound track may pull the demuxer up to the cap.
constexpr size_t kVideoAhead = 4;
constexpr size_t kVideoCap = 64;
// The thread looks at the clock and the sound track at least this often.
constexpr uint32_t kMaxWaitMs = 20;
// Sound queued before the sound track starts playing: a fifth of a second.
constexpr uint32_t kPrefillDivisor = 5;
// Frame threads of a decoder.
constexpr int kDecoderThreads = 4;

void QuietLibraries() {
  // The log level is global to FFmpeg, so setting it once per process is enough.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

bool IsMpegVideo(AVCodecID id) { return id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO; }
bool IsMpegAudio(AVCodecID id) {
  return id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3;
}

// Rounds to the nearest microsecond: 3003 ticks of a 1/90000 base become 33367.
int64_t ToUs(int64_t ts, AVRational base) { return av_rescale_q(ts, base, AVRational{1, 1000000}); }

// The caller owns the context returned. Threading and flags are set before avcodec_open2, which is
// where they take effect; any failure gives null with nothing left allocated.
AVCodecContext* OpenDecoder(const AVStream* stream, int threads) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) return nullptr;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  if (ctx == nullptr) return nullptr;
  // The slices of a picture decode on FFmpeg's workers inside the decode call (MPEG video has no
  // frame threading): the pictures are the same as on one thread and no worker ever waits on the
  // clock, so virtual-time runs stay alike.
  ctx->thread_type = FF_THREAD_SLICE;
  ctx->thread_count = threads;
  // The same pictures and sound on every machine.
  ctx->flags |= AV_CODEC_FLAG_BITEXACT;
  if (avcodec_parameters_to_context(ctx, stream->codecpar) < 0 || avcodec_open2(ctx, codec, nullptr) < 0) {
    avcodec_free_context(&ctx);
    return nullptr;
  }
  return ctx;
}

}  // namespace

// An open file and the indices of its first usable video and audio streams, -1 for none. A failed
// Open needs no cleanup by the caller, because the destructor closes whatever was opened.
struct DemuxerInput {
  AVFormatContext* fmt = nullptr;
  int video = -1;
  int audio = -1;
  ~DemuxerInput() {
    if (fmt) avformat_close_input(&fmt);
  }
  bool Open(const std::string& hostPath) {
    QuietLibraries();
    if (avformat_open_input(&fmt, hostPath.c_str(), nullptr, nullptr) < 0) return false;
    // FFmpeg's name for its MPEG program stream demuxer, so elementary and transport streams are
    // refused even though their codecs would match.
    if (std::strcmp(fmt->iformat->name, "mpeg") != 0) return false;
    // Probing decodes a little too; in virtual time on one thread, like the decoders.
    std::vector<AVDictionary*> options(fmt->nb_streams, nullptr);
    if (IsVirtualTime()) {
      for (AVDictionary*& o : options) av_dict_set(&o, "threads", "1", 0);
    }
    // FFmpeg expects one dictionary per stream present before the call, and leaves in them the
    // options it did not use, so they are freed whatever the outcome.
    int found = avformat_find_stream_info(fmt, options.empty() ? nullptr : options.data());
    for (AVDictionary*& o : options) av_dict_free(&o);
    if (found < 0) return false;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
      const AVCodecParameters* par = fmt->streams[i]->codecpar;
      if (video < 0 && par->codec_type == AVMEDIA_TYPE_VIDEO && IsMpegVideo(par->codec_id) && par->width > 0 &&
          par->height > 0)
        video = static_cast<int>(i);
      if (audio < 0 && par->codec_type == AVMEDIA_TYPE_AUDIO && IsMpegAudio(par->codec_id) &&
          par->sample_rate > 0 && par->ch_layout.nb_channels > 0)
        audio = static_cast<int>(i);
    }
    return video >= 0 || audio >= 0;
  }
  // FFmpeg gives the container's start time in microseconds already, so it needs no rescaling.
  int64_t StartUs() const { return fmt->start_time == AV_NOPTS_VALUE ? 0 : fmt->start_time; }
};

std::shared_ptr<SplitterInfo> ProbeSystemStream(const std::string& hostPath) {
  auto probed = std::make_shared<DemuxerInput>();
  if (!probed->Open(hostPath)) return nullptr;
  const DemuxerInput& input = *probed;
  auto info = std::make_shared<SplitterInfo>();
  info->hostPath = hostPath;
  if (input.video >= 0) {
    AVStream* s = input.fmt->streams[input.video];
    info->hasVideo = true;
    info->width = s->codecpar->width;
    info->height = s->codecpar->height;
    AVRational rate = av_guess_frame_rate(input.fmt, s, nullptr);
    // Frame rate to 100 ns units: 25/1 gives 400000 and 30000/1001 gives 333667. An unknown rate
    // keeps the default.
    if (rate.num > 0 && rate.den > 0) info->frameTime = av_rescale(10000000, rate.den, rate.num);
  }
  if (input.audio >= 0) {
    const AVCodecParameters* par = input.fmt->streams[input.audio]->codecpar;
    info->hasAudio = true;
    info->sampleRate = static_cast<uint32_t>(par->sample_rate);
    info->channels = static_cast<uint16_t>(par->ch_layout.nb_channels);
  }
  if (input.fmt->duration != AV_NOPTS_VALUE && input.fmt->duration > 0)
    info->durationSeconds = static_cast<double>(input.fmt->duration) / AV_TIME_BASE;
  // The demuxer stays open inside the info, so the first run need not open and probe the file
  // again.
  info->probed = std::move(probed);
  return info;
}

bool DecodeVideoPictures(const std::string& hostPath, int threads,
                         const std::function<void(const std::vector<uint8_t>&)>& picture) {
  DemuxerInput input;
  if (!input.Open(hostPath) || input.video < 0) return false;
  AVCodecContext* ctx = OpenDecoder(input.fmt->streams[input.video], threads);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  bool decoded = ctx != nullptr && packet != nullptr && frame != nullptr;
  std::vector<uint8_t> planes;
  // If an allocation failed the loop is skipped, and the free calls below accept null.
  for (bool more = decoded; more;) {
    more = av_read_frame(input.fmt, packet) >= 0;
    if (more && packet->stream_index != input.video) {
      av_packet_unref(packet);
      continue;
    }
    // At the end of the file a null packet starts the drain; the inner loop then collects the
    // delayed pictures before the outer one stops.
    avcodec_send_packet(ctx, more ? packet : nullptr);
    av_packet_unref(packet);
    while (avcodec_receive_frame(ctx, frame) == 0) {
      planes.clear();
      const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
      for (int p = 0; p < 3 && frame->data[p] != nullptr; ++p) {
        int shift = p == 0 ? 0 : desc->log2_chroma_w;
        int rows = p == 0 ? frame->height : AV_CEIL_RSHIFT(frame->height, desc->log2_chroma_h);
        // Chroma sizes round up, so a 4:2:0 picture 353 wide has 177 chroma bytes a row.
        int bytes = AV_CEIL_RSHIFT(frame->width, shift);
        for (int y = 0; y < rows; ++y) {
          // Rows are copied one at a time because linesize may be larger than the visible row.
          const uint8_t* row = frame->data[p] + static_cast<ptrdiff_t>(y) * frame->linesize[p];
          planes.insert(planes.end(), row, row + bytes);
        }
      }
      picture(planes);
      av_frame_unref(frame);
    }
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  return decoded;
}

namespace {

// One run of the file, from its start, on the streaming thread.
class Playback {
 public:
  Playback(const Pipeline& pipeline, std::atomic<int32_t>& volume) : pipeline_(pipeline), volume_(volume) {}

  ~Playback() {
    // The order matters: the reader thread uses the picture decoder, the sound decoder, the
    // resampler and the demuxer, so it is joined first. The sound buffer goes before the device it
    // was opened on, and input_ closes last, as a member.
    packets_.reset();
    pictures_.reset();
    out_.reset();
    ownDevice_.reset();
    av_frame_free(&frame_);
    swr_free(&swr_);
    avcodec_free_context(&audio_);
  }

  // False when the file cannot be played; the run then completes at once.
  bool Open() {
    if (pipeline_.info == nullptr) return false;
    // The probe's demuxer gives the packets from the file's start, as a new one would.
    input_ = std::move(pipeline_.info->probed);
    // The info is shared between runs and the move emptied its pointer, so a later run comes here
    // and opens the file anew.
    if (input_ == nullptr) {
      input_ = std::make_shared<DemuxerInput>();
      if (!input_->Open(pipeline_.info->hostPath)) return false;
    }
    startUs_ = input_->StartUs();
    frame_ = av_frame_alloc();
    if (frame_ == nullptr) return false;
    if (pipeline_.videoRenderer != nullptr && input_->video >= 0) {
      AVCodecContext* decoder = OpenDecoder(input_->fmt->streams[input_->video], kDecoderThreads);
      const VideoInfoHeader& v = pipeline_.videoType.videoInfo;
      PictureLayout layout;
      layout.width = v.bmiHeader.width;
      // A negative height in a bitmap header marks rows stored top down: 240 is bottom up, -240 is
      // the same size top down.
      layout.height = v.bmiHeader.height < 0 ? -v.bmiHeader.height : v.bmiHeader.height;
      layout.bottomUp = v.bmiHeader.height > 0;
      // From 100 ns units to microseconds, 400000 giving 40000; without a frame time 25 pictures a
      // second are assumed.
      frameUs_ = v.avgTimePerFrame > 0 ? v.avgTimePerFrame / 10 : 40000;
      AVPixelFormat pixel = AV_PIX_FMT_BGR24;
      if (pipeline_.videoType.subType == kMediaSubtypeRgb32) {
        pixel = AV_PIX_FMT_BGR0;
      } else if (pipeline_.videoType.subType == kMediaSubtypeRgb565) {
        pixel = AV_PIX_FMT_RGB565LE;
      }
      layout.pixelFormat = pixel;
      // The padded count includes the unused byte of BGR0, so the three formats give 3, 4 and 2
      // bytes.
      int bytes = av_get_padded_bits_per_pixel(av_pix_fmt_desc_get(pixel)) / 8;
      // Rows are rounded up to a multiple of four bytes: 350 pixels of 3 bytes take 1050, so the
      // pitch is 1052.
      layout.pitch = (layout.width * bytes + 3) & ~3;
      layout.pixelBytes = bytes;
      if (decoder != nullptr) pictures_ = std::make_unique<PictureAhead>(decoder, layout);
    }
    if (pipeline_.audio && input_->audio >= 0) OpenSound();
    if (pictures_ || out_) {
      PacketsAhead::SoundDecoder decodeSound;
      if (out_) {
        decodeSound = [this](const AVPacket* packet, std::vector<int16_t>* samples) { DecodeAudio(packet, samples); };
      }
      // Created last, because its thread starts reading at once and needs the picture decoder, the
      // sound decoder and the resampler in place.
      packets_ = std::make_unique<PacketsAhead>(input_->fmt, input_->video, input_->audio, pictures_.get(),
                                                std::move(decodeSound));
    }
    // Taken after the set-up, so the time spent opening does not count as playing time.
    clockBaseMs_ = NowMs();
    return true;
  }

  // Until the movie has completed (true) or the stop came (false).
  bool Play(const std::atomic<bool>& stopping, platform::Event& wake) {
    // Each pass does at most one piece of picture or demuxer work and starts over, so sound is
    // topped up and the clock read again between any two of them. Due pictures come first, then
    // held packets, then reading; only when there is nothing to do does the thread wait.
    while (!stopping.load()) {
      ApplyVolume();
      FeedSound();
      int64_t now = ClockUs();
      // Late pictures are shown one after another rather than skipped.
      if (!videoQueue_.empty() && videoQueue_.front().us <= now) {
        Deliver(videoQueue_.front());
        pictures_->Recycle(std::move(videoQueue_.front().picture.rows));
        videoQueue_.pop_front();
        continue;
      }
      // Sound wants more while less than half a second is pending, 22050 frames at 44100 Hz.
      bool soundWants = out_ && !soundDone_ && !audioDrained_ && PendingFrames() < sampleRate_ / 2;
      bool videoWants = pictures_ && videoQueue_.size() < kVideoAhead;
      // Held packets come before newly read ones, which keeps the pictures in decoding order.
      if (videoWants && heldPackets_ > 0) {
        DecodeHeldPacket();
        continue;
      }
      // When sound alone drives the reading, video piles up as held packets; the cap bounds
      // decoded and held together, for example 4 and 60.
      if (!demuxEnded_ && (videoWants || soundWants) && videoQueue_.size() + heldPackets_ < kVideoCap) {
        ReadPacket();
        continue;
      }
      // The last picture keeps its full frame time on screen before the run may end. Without video
      // lastEndUs_ stays 0, so only the sound decides.
      bool pictureDone =
          (pictures_ == nullptr || (demuxEnded_ && videoQueue_.empty() && heldPackets_ == 0)) && now >= lastEndUs_;
      if (pictureDone && (out_ == nullptr || soundDone_)) return true;
      int64_t next = videoQueue_.empty() ? lastEndUs_ : videoQueue_.front().us;
      // Rounded up, so that the thread does not wake just before a picture is due: 1500 us become
      // 2 ms. The clamp turns zero or negative waits into 1 ms, which keeps the loop from
      // spinning.
      int64_t waitMs = (next - now + 999) / 1000;
      wake.Wait(static_cast<uint32_t>(std::clamp<int64_t>(waitMs, 1, kMaxWaitMs)));
    }
    return false;
  }

 private:
  struct Queued {
    DecodedPicture picture;
    int64_t us;
  };

  // Each early return leaves out_ null, and that alone makes the run silent: Open then passes no
  // sound decoder and ClockUs uses the platform clock.
  void OpenSound() {
    audio_ = OpenDecoder(input_->fmt->streams[input_->audio], 1);
    if (audio_ == nullptr) return;
    SoundDevice* device = MovieSoundDevice();
    if (device == nullptr) {
      // Held as a member because the buffer opened on it has to be gone before the device is.
      ownDevice_ = SoundDevice::Create();
      device = ownDevice_.get();
    }
    if (device == nullptr) return;  // no sound device: the picture runs on the platform clock
    sampleRate_ = static_cast<uint32_t>(audio_->sample_rate);
    // More than two channels are mixed down to stereo. The resampler changes only layout and
    // sample format, so frame counts stay those of the file's rate.
    channels_ = static_cast<uint16_t>(audio_->ch_layout.nb_channels > 1 ? 2 : 1);
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels_);
    if (swr_alloc_set_opts2(&swr_, &layout, AV_SAMPLE_FMT_S16, audio_->sample_rate, &audio_->ch_layout,
                            audio_->sample_fmt, audio_->sample_rate, 0, nullptr) < 0 ||
        swr_init(swr_) < 0)
      return;
    out_ = OpenAudioOut(*device, sampleRate_, channels_);
  }

  // A frame is one sample per channel: 8820 pending values in stereo are 4410 frames.
  uint32_t PendingFrames() const { return static_cast<uint32_t>((pcm_.size() - pcmPos_) / channels_); }

  void ApplyVolume() {
    int32_t level = volume_.load();
    if (out_ && level != appliedVolume_) {
      out_->SetVolume(level);
      appliedVolume_ = level;
    }
  }

  void FeedSound() {
    if (!out_ || soundDone_) return;
    uint32_t free = out_->FreeFrames();
    uint32_t n = std::min(free, PendingFrames());
    if (n > 0) {
      out_->Write(&pcm_[pcmPos_], n);
      pcmPos_ += static_cast<size_t>(n) * channels_;
      writtenFrames_ += n;
      free -= n;
    }
    // The buffer is emptied only when all of it is written; until then pcmPos_ advances, which
    // saves moving the remainder forward each time.
    if (pcmPos_ == pcm_.size()) {
      pcm_.clear();
      pcmPos_ = 0;
    }
    bool trackEnded = audioDrained_ && pcm_.empty();
    // After the last sound, silence, so that the ring never plays old sound again.
    if (trackEnded && free > 0) {
      // This silence is left out of writtenFrames_, which is how ClockUs recognises the end of the
      // real sound.
      std::vector<int16_t> silence(static_cast<size_t>(free) * channels_, 0);
      out_->Write(silence.data(), free);
    }
    // At 44100 Hz the start waits for 8820 frames; a shorter track starts as soon as it has ended.
    if (!soundStarted_ && (writtenFrames_ >= sampleRate_ / kPrefillDivisor || trackEnded)) {
      // ApplyVolume acts only on a change from its initial 0, so a level of 0 would otherwise not
      // reach the device before it starts.
      out_->SetVolume(appliedVolume_);
      out_->Start();
      soundStarted_ = true;
    }
  }

  // The sound track's position while it plays, then the platform clock from where it ended.
  int64_t ClockUs() {
    if (out_ && !soundDone_) {
      // Time stands still during the prefill, so only pictures due at 0 are shown.
      if (!soundStarted_) return 0;
      int64_t played = out_->PlayedFrames();
      // The track is over only when nothing more will be decoded, nothing is pending and the
      // device has played every frame written.
      if (audioDrained_ && pcm_.empty() && played >= writtenFrames_) {
        soundDone_ = true;
        out_->Stop();
        clockBaseUs_ = played * 1000000 / sampleRate_;  // the silence after it counts too
        clockBaseMs_ = NowMs();
        return clockBaseUs_;
      }
      // Capped at what was written, so the clock halts instead of running on when the sound falls
      // behind. 44100 frames at 44100 Hz are 1000000 us.
      return std::min(played, writtenFrames_) * 1000000 / sampleRate_;
    }
    return clockBaseUs_ + static_cast<int64_t>(NowMs() - clockBaseMs_) * 1000;
  }

  void ReadPacket() {
    PacketsAhead::Packet next{};
    if (packets_ == nullptr || !packets_->Next(&next)) {
      demuxEnded_ = true;
      // With packets still held, the flush would be taken too early here; DecodeHeldPacket then
      // does it after the last of them.
      if (pictures_ && heldPackets_ == 0) DecodeVideo();
      // At the end next.sound carries what the decoder's flush gave, which must be queued before
      // the track counts as drained.
      pcm_.insert(pcm_.end(), next.sound.begin(), next.sound.end());
      audioDrained_ = true;
      return;
    }
    if (next.video) {
      // Pictures the clock does not want yet wait as packets, the decoding thread making only a
      // few of them ahead: a decoded one is hundreds of times the size, and the sound track can
      // pull the demuxer far ahead.
      if (videoQueue_.size() >= kVideoAhead || heldPackets_ > 0) {
        // A count is enough, since the reader has already submitted the packet itself to
        // pictures_.
        ++heldPackets_;
      } else {
        DecodeVideo();
      }
    } else {
      pcm_.insert(pcm_.end(), next.sound.begin(), next.sound.end());
    }
  }

  // The decoder is flushed once the demuxer has ended and the last held picture is decoded.
  void DecodeHeldPacket() {
    --heldPackets_;
    DecodeVideo();
    if (demuxEnded_ && heldPackets_ == 0) DecodeVideo();
  }

  // The pictures of the next packet in decoding order (or of the flush after the last).
  void DecodeVideo() {
    AVRational base = input_->fmt->streams[input_->video]->time_base;
    // Take waits until this packet's pictures are converted and may give none, as the decoder
    // holds pictures back for reordering.
    for (DecodedPicture& picture : pictures_->Take()) {
      int64_t ts = picture.timestamp;
      // Times count from the file's start: 48003 ticks at 1/90000 are 533367 us, and with a start
      // of 500000 the picture is due at 33367. Without a timestamp it follows the previous picture
      // by one frame time.
      int64_t us = ts == AV_NOPTS_VALUE ? nextGuessUs_ : ToUs(ts, base) - startUs_;
      // Pictures stamped before the file's start are shown at 0.
      us = std::max<int64_t>(us, 0);
      nextGuessUs_ = us + frameUs_;
      videoQueue_.push_back({std::move(picture), us});
    }
  }

  // On the reading thread, which alone uses the sound decoder.
  void DecodeAudio(const AVPacket* packet, std::vector<int16_t>* samples) {
    // A packet the decoder refuses adds no sound; the null packet goes on to drain it.
    if (avcodec_send_packet(audio_, packet) < 0 && packet != nullptr) return;
    while (avcodec_receive_frame(audio_, frame_) == 0) {
      // An upper bound on the output, so the vector is enlarged to it first and cut back to the
      // real count below, or to nothing new when the conversion fails.
      int frames = swr_get_out_samples(swr_, frame_->nb_samples);
      if (frames > 0) {
        size_t at = samples->size();
        samples->resize(at + static_cast<size_t>(frames) * channels_);
        // Taken after the resize, which may have moved the samples.
        auto* dst = reinterpret_cast<uint8_t*>(&(*samples)[at]);
        int got = swr_convert(swr_, &dst, frames, const_cast<const uint8_t**>(frame_->extended_data),
                              frame_->nb_samples);
        samples->resize(at + static_cast<size_t>(std::max(got, 0)) * channels_);
      }
      av_frame_unref(frame_);
    }
  }

  void Deliver(const Queued& q) {
    // Such a picture does not move lastEndUs_ either, so it cannot prolong the run.
    if (!q.picture.converted) return;
    // Sample times are in 100 ns units, hence the factor of ten.
    MediaSample sample(q.picture.rows.get(), static_cast<int32_t>(pictures_->RowsBytes()), q.us * 10,
                       (q.us + frameUs_) * 10);
    static_cast<BaseVideoRenderer&>(*pipeline_.videoRenderer).DoRenderSample(&sample);
    lastEndUs_ = std::max(lastEndUs_, q.us + frameUs_);
  }

  Pipeline pipeline_;
  std::atomic<int32_t>& volume_;
  std::shared_ptr<DemuxerInput> input_;
  int64_t startUs_ = 0;
  AVFrame* frame_ = nullptr;
  bool demuxEnded_ = false;

  std::unique_ptr<PacketsAhead> packets_;

  std::unique_ptr<PictureAhead> pictures_;
  int64_t frameUs_ = 40000;
  int64_t nextGuessUs_ = 0;
  int64_t lastEndUs_ = 0;
  std::deque<Queued> videoQueue_;
  size_t heldPackets_ = 0;  // read, not yet decoded by the run

  AVCodecContext* audio_ = nullptr;
  SwrContext* swr_ = nullptr;
  std::unique_ptr<SoundDevice> ownDevice_;
  std::unique_ptr<AudioOut> out_;
  uint32_t sampleRate_ = 0;
  uint16_t channels_ = 1;
  // Decoded, interleaved samples; those before pcmPos_ are already written to the device.
  std::vector<int16_t> pcm_;
  size_t pcmPos_ = 0;
  // No more sound will be added to pcm_; soundDone_ follows later, once the device has played it
  // all.
  bool audioDrained_ = false;
  int64_t writtenFrames_ = 0;
  bool soundStarted_ = false;
  bool soundDone_ = false;
  int32_t appliedVolume_ = 0;

  // The movie time and the platform time at the same moment; ClockUs counts on from this pair when
  // no sound is playing.
  int64_t clockBaseUs_ = 0;
  uint64_t clockBaseMs_ = 0;
};

}  // namespace

// The queue and the volume are held by reference and must outlive the streamer.
Streamer::Streamer(Pipeline pipeline, EventQueue& events, std::atomic<int32_t>& volume)
    : pipeline_(std::move(pipeline)), events_(events), volume_(volume) {}

Streamer::~Streamer() { Stop(); }

bool Streamer::Start() {
  thread_ = Thread::Create([this] { Body(); }, "movie streaming");
  return thread_ != nullptr;
}

void Streamer::Stop() {
  if (thread_ == nullptr) return;
  // Set before the event, so the woken thread finds it. It is not cleared again, so a streamer
  // serves one run.
  stopping_.store(true);
  wake_.Set();
  // Body uses the members of this object until it returns, so nothing may be torn down before the
  // join.
  thread_->Join(kInfinite);
  thread_.reset();
}

void Streamer::Body() {
  // A file that cannot be opened still counts as completed, so whoever waits for the end is not
  // left waiting.
  bool completed = true;
  {
    // The inner scope destroys the playback, with its threads and sound buffer, before the
    // completion is posted. A stopped run posts nothing.
    Playback playback(pipeline_, volume_);
    if (playback.Open()) completed = playback.Play(stopping_, wake_);
  }
  if (completed) events_.Post({kEcComplete, 0, 0});
}

}  // namespace platform::movie_detail
