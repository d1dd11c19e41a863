/*
 * Drives the movie filter graph on a virtual clock and checks what comes out of it: pictures,
 * times, sound, events and error codes. The fixture creates a graph holding a recording renderer;
 * a test then adds and connects the other filters, runs the graph and polls its event queue until
 * completion. The renderer stores a record of each picture under a mutex, and the tests read a
 * copy. The sound device goes in before the run, and its capture is read after the graph and the
 * device are gone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/movie/Movie.h"
#include "platform/sound/Sound.h"
#include "platform/sys/Clock.h"
#include "support/AudioCheck.h"
#include "support/MovieFiles.h"
#include "support/TempDir.h"

namespace {

using namespace platform;

// Members follow the byte order of a 24-bit pixel in memory, so three successive bytes can fill
// them directly.
struct Rgb {
  int b, g, r;
};

// A renderer that takes RGB24 only and keeps what each frame showed.
class RecordingRenderer : public BaseVideoRenderer {
 public:
  struct Frame {
    Rgb firstRow;  // first row in memory
    Rgb lastRow;   // last row in memory
    int32_t length;
    int64_t start;
    uint64_t clockMs;
  };
  // With acceptRgb24 false, CheckMediaType turns down whatever it is offered, which makes the last
  // link of the chain fail. The base class writes its construction result through created.
  explicit RecordingRenderer(bool acceptRgb24 = true, HResult* created = nullptr)
      : BaseVideoRenderer(Guid{1, 2, 3, {4}}, nullptr, nullptr, created), accept_(acceptRgb24) {}

  HResult CheckMediaType(const MediaType* type) override {
    std::lock_guard<std::mutex> hold(mutex_);
    // Recorded before the checks, so refused types are listed too and a test can see the order of
    // the offers.
    offered.push_back(type->subType);
    if (!accept_ || !(type->formatType == kFormatVideoInfo)) return kHrInvalidArg;
    // An RGB32 offer gets kHrFail here, and the graph has to go on to the next type for the
    // connection to succeed.
    return type->subType == kMediaSubtypeRgb24 ? kHrOk : kHrFail;
  }
  HResult SetMediaType(const MediaType* type) override {
    agreed = *type;
    ++setCount;
    return kHrOk;
  }
  HResult DoRenderSample(MediaSample* sample) override {
    uint8_t* data = nullptr;
    sample->GetPointer(&data);
    const VideoBitmapHeader& b = agreed.videoInfo.bmiHeader;
    // Rows are padded to a multiple of four bytes: 320 pixels give 960 bytes, which needs no
    // padding, while 322 would give 966 and be padded to 968.
    int pitch = (b.width * 3 + 3) & ~3;
    // The sample is taken in the middle of the row, at byte 480 for a width of 320. Dividing
    // before multiplying by 3 keeps the offset on a pixel boundary.
    int mid = b.width / 2 * 3;
    const uint8_t* first = data + mid;
    const uint8_t* last = data + static_cast<size_t>(pitch) * (b.height - 1) + mid;
    // The clock is read while the picture is being delivered, so clockMs is the instant of
    // showing; start stays 0 until GetTime fills it in.
    Frame f{{first[0], first[1], first[2]}, {last[0], last[1], last[2]}, sample->GetActualDataLength(), 0,
            NowMs()};
    int64_t end = 0;
    sample->GetTime(&f.start, &end);
    std::lock_guard<std::mutex> hold(mutex_);
    frames.push_back(f);
    return kHrOk;
  }
  // Returns a copy made under the lock, so a caller can walk it while a running graph still
  // delivers pictures.
  std::vector<Frame> Frames() {
    std::lock_guard<std::mutex> hold(mutex_);
    return frames;
  }

  MediaType agreed;
  // Counts agreed types: a completed connection leaves 1, a refused one 0.
  int setCount = 0;
  std::vector<Guid> offered;

 private:
  bool accept_;
  std::mutex mutex_;
  std::vector<Frame> frames;
};

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

class MovieGraphTest : public ::testing::Test {
 protected:
  // The movies are made once and shared by the tests. The shapes give width, height, seconds of
  // picture and seconds of sound, so SHORTSOUND loses its sound after 0.3 of its 1.0 seconds and
  // SILENT has none.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    ASSERT_TRUE(movie_files::MakeMovie(*dir_ / "MOVIE", {}));
    ASSERT_TRUE(movie_files::MakeMovie(*dir_ / "SHORTSOUND", {320, 240, 1.0, 0.3}));
    ASSERT_TRUE(movie_files::MakeMovie(*dir_ / "SILENT", {320, 240, 1.0, 0.0}));
    // The file exists and can be added as a source, so the failure shows up at connection and not
    // as kHrNotFound.
    WriteFileBytes(dir_->path() / "CORRUPT", std::string(4096, '\x5A'));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // The virtual clock comes first, so the graph is created and run on it and times can be compared
  // with exact limits.
  void SetUp() override {
    UseVirtualTime(10);
    ASSERT_EQ(CreateFilterGraph(kClsidFilterGraph, &graph_), kHrOk);
    renderer_ = std::make_shared<RecordingRenderer>();
    ASSERT_EQ(graph_->AddFilter(renderer_, "TextureRenderer"), kHrOk);
  }
  // The graph goes before the sound device, and the device is unregistered before it is destroyed,
  // because SetMovieSoundDevice was handed a plain pointer that sound_ owns.
  void TearDown() override {
    graph_.reset();
    SetMovieSoundDevice(nullptr);
    sound_.reset();
    UseRealTime();
  }

  // Gives the path in the form the player passes: /tmp/a/MOVIE becomes \tmp\a\MOVIE, then each
  // char is widened on its own.
  std::wstring File(const std::string& name) { return Wide(FromHost(*dir_ / name)); }
  static std::string FromHost(const std::string& host) {
    std::string w = host;
    for (char& c : w) {
      if (c == '/') c = '\\';
    }
    return w;
  }

  // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
  // that returns one.
  std::shared_ptr<BaseFilter> Add(const Guid& clsid, const std::string& name) {
    std::shared_ptr<BaseFilter> f;
    EXPECT_EQ(CreateFilter(clsid, &f), kHrOk);
    EXPECT_EQ(graph_->AddFilter(f, name), kHrOk);
    return f;
  }
  Pin* PinOf(const std::shared_ptr<BaseFilter>& f, const std::string& name) {
    Pin* p = nullptr;
    EXPECT_EQ(f->FindPin(name, &p), kHrOk) << name;
    return p;
  }
  // Takes the first unconnected pin in the filter's own pin order, so each successful connection
  // moves the next call on to a later pin.
  static Pin* FirstFree(const std::shared_ptr<BaseFilter>& f, PinDirection d) {
    for (int i = 0; i < f->PinCount(); ++i) {
      if (f->PinAt(i)->Direction() == d && f->PinAt(i)->ConnectedTo() == nullptr) return f->PinAt(i);
    }
    return nullptr;
  }
  // A missing free pin is answered with kHrFail before the graph is asked; otherwise the result is
  // that of Connect.
  HResult Chain(const std::shared_ptr<BaseFilter>& up, const std::shared_ptr<BaseFilter>& down) {
    Pin* out = FirstFree(up, PinDirection::Output);
    Pin* in = FirstFree(down, PinDirection::Input);
    if (out == nullptr || in == nullptr) return kHrFail;
    return graph_->Connect(out, in);
  }

  // The player's path with sound; answers the result of the last step.
  HResult BuildWithSound(const std::string& name) {
    splitter_ = Add(kClsidMpeg1Splitter, "MPEG-I Stream Splitter");
    video_ = Add(kClsidMpegVideoDecoder, "MPEG Video Decoder");
    audio_ = Add(kClsidMpegAudioDecoder, "MPEG Audio Decoder");
    sound_renderer_ = Add(kClsidDirectSoundRenderer, "Default DirectSound Device");
    // source_ has to be set before the list of pairs below is built, since the pairs copy the
    // shared pointers.
    HResult hr = graph_->AddSourceFilter(File(name), "SOURCE", &source_);
    if (HrFailed(hr)) return hr;
    // The splitter appears twice as the upper filter: its first free output goes to the video
    // decoder and the next one to the audio decoder, so the order of these pairs must match the
    // order of its pins.
    for (auto [up, down] : {std::pair{source_, splitter_}, {splitter_, video_}, {splitter_, audio_},
                            {audio_, sound_renderer_}}) {
      hr = Chain(up, down);
      if (HrFailed(hr)) return hr;
    }
    return graph_->Connect(PinOf(video_, "Out"), PinOf(renderer_, "In"));
  }

  // Runs until the completion event (stopping the graph there) or the time limit; answers the
  // clock at completion, or -1.
  int64_t PlayToCompletion(uint32_t limitMs = 5000) {
    // limitMs is a reading of the clock, not a duration from this Run, so a call late in a test
    // needs a larger limit.
    EXPECT_EQ(graph_->Run(), kHrOk);
    int64_t completedAt = -1;
    while (NowMs() < limitMs) {
      SleepMs(16);
      int32_t code;
      intptr_t p1, p2;
      // A timeout of 0 makes GetEvent return at once, so the loop empties the queue and then lets
      // the clock move on.
      while (graph_->GetEvent(&code, &p1, &p2, 0) == kHrOk) {
        graph_->FreeEventParams(code, p1, p2);
        if (code == kEcComplete) {
          ++completions_;
          // Only the first completion sets the time, while completions_ counts each one, so a
          // repeated event shows up in the count.
          if (completedAt < 0) completedAt = static_cast<int64_t>(NowMs());
          graph_->Stop();
        }
      }
      // Polling goes on for 500 ms after completion to catch a second event: with completion at
      // 1008, the loop ends once the clock is past 1508.
      if (completedAt >= 0 && NowMs() > static_cast<uint64_t>(completedAt) + 500) break;
    }
    return completedAt;
  }

  // The counter gives each capture within a test its own file, which matters where one test
  // records several runs.
  std::string CapturePath() { return *dir_ / ("capture-" + std::to_string(++captures_) + ".wav"); }
  void UseCapturedSound(const std::string& path) {
    sound_ = SoundDevice::CreateClocked(path);
    SetMovieSoundDevice(sound_.get());
  }
  // Leaves graph_ null, so anything to be asked of the graph must come before this call. The
  // device is destroyed before its file is read.
  audio_check::Capture CloseCapture(const std::string& path) {
    graph_.reset();
    SetMovieSoundDevice(nullptr);
    sound_.reset();
    return audio_check::ReadCapture(path);
  }

  static TempDir* dir_;
  int captures_ = 0;
  int completions_ = 0;
  std::shared_ptr<FilterGraph> graph_;
  std::shared_ptr<RecordingRenderer> renderer_;
  // These references keep the filters alive after graph_ is reset, so their pins can still be
  // examined.
  std::shared_ptr<BaseFilter> source_, splitter_, video_, audio_, sound_renderer_;
  std::unique_ptr<SoundDevice> sound_;
};

TempDir* MovieGraphTest::dir_ = nullptr;

TEST_F(MovieGraphTest, CreatesOnlyTheClassesItKnows) {
  std::shared_ptr<FilterGraph> g;
  EXPECT_EQ(CreateFilterGraph(kClsidMpeg1Splitter, &g), kHrClassNotRegistered);
  EXPECT_EQ(g, nullptr);
  std::shared_ptr<BaseFilter> f;
  EXPECT_EQ(CreateFilter(kClsidFilterGraph, &f), kHrClassNotRegistered);
  EXPECT_EQ(CreateFilter(kClsidMpeg1Splitter, nullptr), kHrPointer);
  // Starts as a failure, so kHrOk can only come from the constructor writing it.
  HResult created = kHrFail;
  RecordingRenderer made(true, &created);
  EXPECT_EQ(created, kHrOk);
  // A name taken already gets a number.
  std::shared_ptr<BaseFilter> second;
  ASSERT_EQ(CreateFilter(kClsidMpegAudioDecoder, &second), kHrOk);
  EXPECT_EQ(graph_->AddFilter(second, "TextureRenderer"), kHrDuplicateName);
  // kHrDuplicateName therefore comes with a changed name, not with the filter left nameless.
  EXPECT_EQ(second->Name(), "TextureRenderer 0001");
}

TEST_F(MovieGraphTest, AMissingFileIsNotFound) {
  std::shared_ptr<BaseFilter> source;
  EXPECT_EQ(graph_->AddSourceFilter(File("NOFILE"), "SOURCE", &source), kHrNotFound);
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(graph_->RenderFile(File("NOFILE")), kHrNotFound);
}

TEST_F(MovieGraphTest, PinsCarryTheNamesThePlayerLooksFor) {
  ASSERT_EQ(BuildWithSound("MOVIE"), kHrOk);
  Pin* p = nullptr;
  EXPECT_EQ(source_->FindPin("Output", &p), kHrOk);
  EXPECT_EQ(p->Direction(), PinDirection::Output);
  EXPECT_EQ(renderer_->FindPin("In", &p), kHrOk);
  EXPECT_EQ(p->Direction(), PinDirection::Input);
  EXPECT_EQ(video_->FindPin("Out", &p), kHrOk);
  // p still holds the pin found just above, so the null check that follows proves that a failed
  // search clears it.
  EXPECT_EQ(video_->FindPin("Output", &p), kHrNotFound);
  EXPECT_EQ(p, nullptr);
  // Every link of the chain is made and the renderer got one RGB24 type, offered after RGB32.
  EXPECT_EQ(PinOf(renderer_, "In")->ConnectedTo(), PinOf(video_, "Out"));
  EXPECT_NE(PinOf(sound_renderer_, "Audio Input pin (rendered)")->ConnectedTo(), nullptr);
  // Stops the test here if there are fewer than two offers, since both are indexed next.
  ASSERT_GE(renderer_->offered.size(), 2u);
  EXPECT_EQ(renderer_->offered[0], kMediaSubtypeRgb32);
  EXPECT_EQ(renderer_->offered[1], kMediaSubtypeRgb24);
  EXPECT_EQ(renderer_->setCount, 1);
  const MediaType& t = renderer_->agreed;
  EXPECT_EQ(t.majorType, kMediaTypeVideo);
  EXPECT_EQ(t.subType, kMediaSubtypeRgb24);
  EXPECT_EQ(t.formatType, kFormatVideoInfo);
  EXPECT_EQ(t.videoInfo.bmiHeader.width, 320);
  EXPECT_EQ(t.videoInfo.bmiHeader.height, 240);  // positive: bottom-up
  EXPECT_EQ(t.videoInfo.bmiHeader.bitCount, 24);
  // In units of 100 ns: 400000 is 40 ms, or 25 pictures a second.
  EXPECT_EQ(t.videoInfo.avgTimePerFrame, 400000);
  // Connecting a connected pin is refused.
  EXPECT_EQ(graph_->Connect(PinOf(video_, "Out"), PinOf(renderer_, "In")), kHrAlreadyConnected);
}

// The test still owns the renderer when the graph goes, so destroying the graph must itself break
// the link; a stale one would point at a pin of the old graph.
TEST_F(MovieGraphTest, AFilterKeptAfterItsGraphIsUnconnectedAndCanJoinAnother) {
  ASSERT_EQ(BuildWithSound("MOVIE"), kHrOk);
  graph_.reset();
  EXPECT_EQ(PinOf(renderer_, "In")->ConnectedTo(), nullptr);
  ASSERT_EQ(CreateFilterGraph(kClsidFilterGraph, &graph_), kHrOk);
  EXPECT_EQ(graph_->AddFilter(renderer_, "TextureRenderer"), kHrOk);
}

TEST_F(MovieGraphTest, TheStopTimeIsTheLengthBeforeRunning) {
  // An impossible length, so the 0.0 of an empty graph must have been written by the call.
  double seconds = -1;
  EXPECT_EQ(graph_->GetStopTime(&seconds), kHrOk);
  EXPECT_EQ(seconds, 0.0);
  ASSERT_EQ(BuildWithSound("MOVIE"), kHrOk);
  EXPECT_EQ(graph_->GetStopTime(&seconds), kHrOk);
  EXPECT_NEAR(seconds, 1.0, 0.05);
  // Building the graph and asking for its length must not move the clock.
  EXPECT_EQ(NowMs(), 0u);
}

TEST_F(MovieGraphTest, FramesArriveInOrderBottomUpAtTheirTimesAndCompletionComesOnce) {
  std::string capture = CapturePath();
  UseCapturedSound(capture);
  ASSERT_EQ(BuildWithSound("MOVIE"), kHrOk);
  int64_t completedAt = PlayToCompletion();
  std::vector<RecordingRenderer::Frame> frames = renderer_->Frames();
  ASSERT_EQ(frames.size(), 25u);
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& f = frames[i];
    // 960 bytes a row times 240 rows, 230400 in all.
    EXPECT_EQ(f.length, 320 * 3 * 240);
    // Memory starts with the picture's bottom row (blue) and ends with its top row (red).
    EXPECT_GT(f.firstRow.b, 200);
    EXPECT_LT(f.firstRow.r, 50);
    EXPECT_GT(f.lastRow.r, 200);
    EXPECT_LT(f.lastRow.b, 50);
    // The green level rises by kGreenStep from picture to picture and so identifies each one; the
    // margin of 8 allows for lossy coding.
    EXPECT_NEAR(f.firstRow.g, static_cast<int>(i) * movie_files::kGreenStep, 8);
    // Times count from the first time stamp in the file; the picture starts a little after it.
    EXPECT_EQ(f.start - frames[0].start, static_cast<int64_t>(i) * 400000);
    EXPECT_LT(frames[0].start, 400000);
    // Shown when its time comes on the sound track's clock, within one wait of the thread.
    EXPECT_GE(f.clockMs, static_cast<uint64_t>(f.start / 10000));
    // Dividing by 10000 turns 100 ns units into milliseconds: a start of 1200000 is 120 ms, so the
    // clock must read from 120 to 140.
    EXPECT_LE(f.clockMs, static_cast<uint64_t>(f.start / 10000) + 20);
  }
  EXPECT_EQ(completions_, 1);
  EXPECT_GE(completedAt, 1000);
  EXPECT_LE(completedAt, 1100);

  audio_check::Capture c = CloseCapture(capture);
  ASSERT_TRUE(c.ok);
  // One second of samples, which covers the stretch measured below from sample 11025 on.
  ASSERT_GE(c.left.size(), 44100u);
  // The tone of the sound track is in the mix.
  EXPECT_GT(audio_check::ToneAmplitude(c.left, 44100 / 4, 44100 / 2, 1000, 44100), 1000);
  EXPECT_GT(audio_check::ToneAmplitude(c.right, 44100 / 4, 44100 / 2, 1000, 44100), 1000);
}

TEST_F(MovieGraphTest, TheVolumeScalesTheSoundTrack) {
  auto toneAt = [&](int32_t level) {
    // The old graph is dropped before the clock is switched, so nothing of the previous run is
    // still using it.
    graph_.reset();
    UseRealTime();
    UseVirtualTime(10);  // the capture counts from the clock's start
    EXPECT_EQ(CreateFilterGraph(kClsidFilterGraph, &graph_), kHrOk);
    renderer_ = std::make_shared<RecordingRenderer>();
    EXPECT_EQ(graph_->AddFilter(renderer_, "TextureRenderer"), kHrOk);
    std::string capture = CapturePath();
    UseCapturedSound(capture);
    EXPECT_EQ(BuildWithSound("MOVIE"), kHrOk);
    EXPECT_EQ(graph_->PutVolume(level), kHrOk);
    // 1 is outside the accepted range, so the comparison fails if GetVolume writes nothing.
    int32_t back = 1;
    EXPECT_EQ(graph_->GetVolume(&back), kHrOk);
    EXPECT_EQ(back, level);
    PlayToCompletion();
    audio_check::Capture c = CloseCapture(capture);
    return audio_check::ToneAmplitude(c.left, 44100 / 4, 44100 / 2, 1000, 44100);
  };
  double full = toneAt(0);
  // Levels are hundredths of a decibel: -2000 is -20 dB, an amplitude factor of 10^(-20/20) = 0.1.
  double tenth = toneAt(-2000);
  double silent = toneAt(-10000);
  // Also guards the division below against a silent reference.
  ASSERT_GT(full, 1000);
  EXPECT_NEAR(tenth / full, 0.1, 0.01);
  EXPECT_LT(silent, 1.0);
}

TEST_F(MovieGraphTest, VolumesOutsideTheRangeAreRefused) {
  // SetUp has added just the picture renderer, so there is nothing yet to take a volume.
  EXPECT_EQ(graph_->PutVolume(0), kHrNotImplemented);  // no sound renderer yet
  ASSERT_EQ(BuildWithSound("MOVIE"), kHrOk);
  EXPECT_EQ(graph_->PutVolume(1), kHrInvalidArg);
  EXPECT_EQ(graph_->PutVolume(-10001), kHrInvalidArg);
  EXPECT_EQ(graph_->PutVolume(-9210), kHrOk);
  int32_t level = 0;
  EXPECT_EQ(graph_->GetVolume(&level), kHrOk);
  EXPECT_EQ(level, -9210);
}

TEST_F(MovieGraphTest, WithoutASoundDeviceOrWithAShortSoundTrackThePictureRunsOnTheClock) {
  for (const char* name : {"MOVIE", "SHORTSOUND"}) {
    SCOPED_TRACE(name);
    graph_.reset();
    UseRealTime();
    UseVirtualTime(10);
    // Set before the graph is created and cleared after the run, so the SHORTSOUND round goes
    // without the fault.
    if (std::string(name) == "MOVIE") setenv("VELUNE_FAULT", "nosound", 1);
    ASSERT_EQ(CreateFilterGraph(kClsidFilterGraph, &graph_), kHrOk);
    renderer_ = std::make_shared<RecordingRenderer>();
    ASSERT_EQ(graph_->AddFilter(renderer_, "TextureRenderer"), kHrOk);
    ASSERT_EQ(BuildWithSound(name), kHrOk);
    // Both rounds share one fixture, so the count has to start afresh.
    completions_ = 0;
    int64_t completedAt = PlayToCompletion();
    unsetenv("VELUNE_FAULT");
    std::vector<RecordingRenderer::Frame> frames = renderer_->Frames();
    ASSERT_EQ(frames.size(), 25u);
    // The last picture is due 24 * 40 = 960 ms after the first, long after the 0.3 seconds of
    // sound in SHORTSOUND, so the clock must keep going without it.
    EXPECT_GE(frames.back().clockMs, static_cast<uint64_t>(frames.back().start / 10000));
    EXPECT_LE(frames.back().clockMs, static_cast<uint64_t>(frames.back().start / 10000) + 20);
    EXPECT_EQ(completions_, 1);
    EXPECT_GE(completedAt, 1000);
    EXPECT_LE(completedAt, 1100);
  }
}

TEST_F(MovieGraphTest, ConnectingTheSourceToTheRendererInsertsTheGraphsOwnFiltersAndLeavesTheSoundOut) {
  std::string capture = CapturePath();
  UseCapturedSound(capture);
  splitter_ = Add(kClsidMpeg1Splitter, "MPEG-I Stream Splitter");
  video_ = Add(kClsidMpegVideoDecoder, "MPEG Video Decoder");
  audio_ = Add(kClsidMpegAudioDecoder, "MPEG Audio Decoder");
  sound_renderer_ = Add(kClsidDirectSoundRenderer, "Default DirectSound Device");
  ASSERT_EQ(graph_->AddSourceFilter(File("MOVIE"), "SOURCE", &source_), kHrOk);
  // None of the filters is linked yet; this one call has to find the splitter and the video
  // decoder in the graph and put them between the two pins.
  ASSERT_EQ(graph_->Connect(PinOf(source_, "Output"), PinOf(renderer_, "In")), kHrOk);
  EXPECT_EQ(PinOf(splitter_, "Input")->ConnectedTo(), PinOf(source_, "Output"));
  EXPECT_EQ(PinOf(renderer_, "In")->ConnectedTo(), PinOf(video_, "Out"));
  EXPECT_EQ(PinOf(audio_, "In")->ConnectedTo(), nullptr);
  EXPECT_EQ(PinOf(splitter_, "Audio")->ConnectedTo(), nullptr);
  PlayToCompletion();
  EXPECT_EQ(renderer_->Frames().size(), 25u);
  EXPECT_EQ(completions_, 1);
  audio_check::Capture c = CloseCapture(capture);
  ASSERT_TRUE(c.ok);
  // The peak must be exactly 0, since an unconnected audio branch adds nothing to the mix.
  EXPECT_EQ(audio_check::PeakAbs(c.left, 0, c.left.size()), 0);
}

TEST_F(MovieGraphTest, RenderFileBuildsTheWholePipeline) {
  std::string capture = CapturePath();
  UseCapturedSound(capture);
  EXPECT_EQ(graph_->RenderFile(File("MOVIE")), kHrOk);
  EXPECT_NE(PinOf(renderer_, "In")->ConnectedTo(), nullptr);
  std::shared_ptr<BaseFilter> sound;
  // The filter was added by RenderFile, so the test can reach it only through its name.
  ASSERT_EQ(graph_->FindFilterByName("Default DirectSound Device", &sound), kHrOk);
  EXPECT_NE(PinOf(sound, "Audio Input pin (rendered)")->ConnectedTo(), nullptr);
  EXPECT_EQ(graph_->PutVolume(0), kHrOk);
  PlayToCompletion();
  EXPECT_EQ(renderer_->Frames().size(), 25u);
  audio_check::Capture c = CloseCapture(capture);
  EXPECT_GT(audio_check::ToneAmplitude(c.left, 44100 / 4, 44100 / 2, 1000, 44100), 1000);
}

TEST_F(MovieGraphTest, ACorruptFileOrARefusingRendererDoesNotConnect) {
  EXPECT_EQ(BuildWithSound("CORRUPT"), kHrCannotConnect);
  // source_ is set although the build failed, because the source is added before the first link is
  // tried.
  EXPECT_EQ(graph_->Connect(PinOf(source_, "Output"), PinOf(renderer_, "In")), kHrCannotConnect);
  // A failed attempt must leave the pin free, not half connected.
  EXPECT_EQ(PinOf(source_, "Output")->ConnectedTo(), nullptr);

  ASSERT_EQ(CreateFilterGraph(kClsidFilterGraph, &graph_), kHrOk);
  auto refusing = std::make_shared<RecordingRenderer>(false);
  ASSERT_EQ(graph_->AddFilter(refusing, "TextureRenderer"), kHrOk);
  renderer_ = refusing;
  EXPECT_EQ(BuildWithSound("MOVIE"), kHrCannotConnect);
  EXPECT_EQ(refusing->setCount, 0);
  // A file without sound cannot feed the sound decoder.
  ASSERT_EQ(CreateFilterGraph(kClsidFilterGraph, &graph_), kHrOk);
  renderer_ = std::make_shared<RecordingRenderer>();
  ASSERT_EQ(graph_->AddFilter(renderer_, "TextureRenderer"), kHrOk);
  // With the splitter's video output already taken, FirstFree finds no other output and Chain
  // answers kHrFail, unlike the kHrCannotConnect of a refused link.
  EXPECT_EQ(BuildWithSound("SILENT"), kHrFail);
}

TEST_F(MovieGraphTest, RunningAgainAfterAStopPlaysTheMovieFromItsStartOnceMore) {
  std::string capture = CapturePath();
  UseCapturedSound(capture);
  ASSERT_EQ(BuildWithSound("MOVIE"), kHrOk);
  // Stopped in the middle once, then played through twice.
  ASSERT_EQ(graph_->Run(), kHrOk);
  SleepMs(300);
  ASSERT_EQ(graph_->Stop(), kHrOk);
  // Read after Stop, when the count no longer grows; the renderer keeps these pictures through the
  // later runs.
  size_t stoppedAfter = renderer_->Frames().size();
  ASSERT_GT(stoppedAfter, 0u);
  ASSERT_GE(PlayToCompletion(), 0);
  ASSERT_GE(PlayToCompletion(10000), 0);
  std::vector<RecordingRenderer::Frame> frames = renderer_->Frames();
  ASSERT_EQ(frames.size(), stoppedAfter + 50);
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    // Gives the picture's place within its own run. With 8 pictures before the stop, index 8 and
    // index 33 both map to 0, and index 40 maps to 7.
    size_t inRun = i < stoppedAfter ? i : (i - stoppedAfter) % 25;
    const auto& f = frames[i];
    // Compared with the first run's first picture, so stream times must begin again with each Run.
    EXPECT_EQ(f.start - frames[0].start, static_cast<int64_t>(inRun) * 400000);
    EXPECT_NEAR(f.firstRow.g, static_cast<int>(inRun) * movie_files::kGreenStep, 8);
    EXPECT_GT(f.lastRow.r, 200);
  }
  // The interrupted run must add no completion of its own.
  EXPECT_EQ(completions_, 2);
}

TEST_F(MovieGraphTest, StopInTheMiddleEndsTheThreadAndNoCompletionFollows) {
  ASSERT_EQ(BuildWithSound("MOVIE"), kHrOk);
  ASSERT_EQ(graph_->Run(), kHrOk);
  SleepMs(300);
  EXPECT_EQ(graph_->Stop(), kHrOk);
  uint64_t stoppedAt = NowMs();
  size_t shown = renderer_->Frames().size();
  // At 40 ms a picture, 300 ms makes about 8; one either way covers the small offset of the first
  // picture and the thread's wait.
  EXPECT_GE(shown, 7u);
  EXPECT_LE(shown, 9u);
  // Longer than the whole movie, so a streaming thread still at work would deliver more pictures
  // or a completion.
  SleepMs(2000);
  EXPECT_EQ(renderer_->Frames().size(), shown);
  EXPECT_LE(stoppedAt, 320u);
  int32_t code;
  intptr_t p1, p2;
  // kHrAbort is the answer for an empty queue when the timeout is 0.
  EXPECT_EQ(graph_->GetEvent(&code, &p1, &p2, 0), kHrAbort);
  EXPECT_EQ(graph_->GetEvent(nullptr, &p1, &p2, 0), kHrPointer);
}

}  // namespace
