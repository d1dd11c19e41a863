// The packets of a run are read, its pictures decoded and converted and its sound decoded on
// threads of their own ahead of the streaming thread; what reaches the renderer must still be
// every picture of the file, in order, byte for byte as one decoder on one thread and swscale
// make them, at the same clock instants, with the same mix, in every run.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/movie/Movie.h"
#include "platform/movie/MovieInternal.h"
#include "platform/movie/MovieYuvToRgb.h"
#include "platform/sound/Sound.h"
#include "platform/sys/Clock.h"
#include "support/MovieFiles.h"
#include "support/TempDir.h"

namespace {

using namespace platform;

struct Shown {
  std::vector<uint8_t> rows;
  int64_t start;
  uint64_t clockMs;
  bool operator==(const Shown&) const = default;
};

class KeepingRenderer : public BaseVideoRenderer {
 public:
  KeepingRenderer() : BaseVideoRenderer(Guid{7, 7, 7, {7}}, nullptr, nullptr, nullptr) {}
  HResult CheckMediaType(const MediaType* type) override {
    return type->formatType == kFormatVideoInfo && type->subType == kMediaSubtypeRgb24 ? kHrOk : kHrFail;
  }
  HResult DoRenderSample(MediaSample* sample) override {
    uint8_t* data = nullptr;
    sample->GetPointer(&data);
    Shown s{std::vector<uint8_t>(data, data + sample->GetActualDataLength()), 0, NowMs()};
    int64_t end = 0;
    sample->GetTime(&s.start, &end);
    std::lock_guard<std::mutex> hold(mutex_);
    shown_.push_back(std::move(s));
    return kHrOk;
  }
  std::vector<Shown> TakeShown() {
    std::lock_guard<std::mutex> hold(mutex_);
    return std::move(shown_);
  }

 private:
  std::mutex mutex_;
  std::vector<Shown> shown_;
};

std::wstring WindowsForm(const std::string& host) {
  std::wstring w;
  for (char c : host) w += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return w;
}

// Every picture of the file decoded on one thread, converted by swscale, bottom row first.
std::vector<std::vector<uint8_t>> ReferencePictures(const std::string& path, int width, int height) {
  std::vector<std::vector<uint8_t>> pictures;
  const int chromaWidth = (width + 1) / 2;
  const int chromaHeight = (height + 1) / 2;
  const int pitch = (width * 3 + 3) & ~3;
  bool decoded = movie_detail::DecodeVideoPictures(path, 1, [&](const std::vector<uint8_t>& planes) {
    const uint8_t* y = planes.data();
    const uint8_t* u = y + static_cast<size_t>(width) * height;
    const uint8_t* v = u + static_cast<size_t>(chromaWidth) * chromaHeight;
    movie_detail::Yuv420Picture picture{{y, u, v}, {width, chromaWidth, chromaWidth}, width, height};
    std::vector<uint8_t> rows(static_cast<size_t>(pitch) * height, 0);
    EXPECT_TRUE(movie_detail::SwscaleYuv420ToBgr24(picture, rows.data() + static_cast<size_t>(pitch) * (height - 1),
                                                   -pitch));
    pictures.push_back(std::move(rows));
  });
  EXPECT_TRUE(decoded);
  return pictures;
}

struct PlayedRun {
  std::vector<Shown> shown;
  std::string mix;  // the captured sound device, header and all
  bool operator==(const PlayedRun&) const = default;
};

// One run of the whole graph, with the sound captured from the clocked device, to its completion.
PlayedRun Play(const std::string& path) {
  UseVirtualTime(10);
  const std::string capture = path + ".wav";
  auto sound = SoundDevice::CreateClocked(capture);
  SetMovieSoundDevice(sound.get());
  PlayedRun run;
  {
    std::shared_ptr<FilterGraph> graph;
    EXPECT_EQ(CreateFilterGraph(kClsidFilterGraph, &graph), kHrOk);
    auto renderer = std::make_shared<KeepingRenderer>();
    EXPECT_EQ(graph->AddFilter(renderer, "TextureRenderer"), kHrOk);
    EXPECT_EQ(graph->RenderFile(WindowsForm(path)), kHrOk);
    EXPECT_EQ(graph->Run(), kHrOk);
    bool completed = false;
    while (!completed && NowMs() < 10000) {
      SleepMs(16);
      int32_t code;
      intptr_t p1, p2;
      while (graph->GetEvent(&code, &p1, &p2, 0) == kHrOk) completed = completed || code == kEcComplete;
    }
    EXPECT_TRUE(completed);
    graph->Stop();
    run.shown = renderer->TakeShown();
  }
  SetMovieSoundDevice(nullptr);
  sound.reset();
  UseRealTime();
  std::ifstream mix(capture, std::ios::binary);
  run.mix.assign(std::istreambuf_iterator<char>(mix), std::istreambuf_iterator<char>());
  return run;
}

TEST(MoviePicturesAheadTest, EveryPictureArrivesAsOneThreadMakesItAtTheSameInstantsInEveryRun) {
  const struct {
    const char* name;
    movie_files::MovieShape shape;
  } kMovies[] = {
      {"LARGE", {800, 600, 1.0, 1.0}},       // the sound track pulls the demuxer ahead of the pictures
      {"SHORTSOUND", {320, 240, 2.0, 0.3}},  // the clock goes on after the sound ends
      {"SILENT", {176, 144, 1.0, 0.0}},      // the platform clock alone
  };
  TempDir dir;
  for (const auto& movie : kMovies) {
    SCOPED_TRACE(movie.name);
    std::string path = dir / movie.name;
    ASSERT_TRUE(movie_files::MakeMovie(path, movie.shape));
    std::vector<std::vector<uint8_t>> reference = ReferencePictures(path, movie.shape.width, movie.shape.height);
    ASSERT_EQ(reference.size(), static_cast<size_t>(movie.shape.seconds * 25));
    PlayedRun first = Play(path);
    ASSERT_EQ(first.shown.size(), reference.size());
    for (size_t i = 0; i < first.shown.size(); ++i) {
      EXPECT_TRUE(first.shown[i].rows == reference[i]) << "picture " << i;
      EXPECT_EQ(first.shown[i].start - first.shown[0].start, static_cast<int64_t>(i) * 400000) << "picture " << i;
    }
    // 44,100 Hz stereo 16-bit from the clock's start to past the end of the movie.
    EXPECT_GT(first.mix.size(), static_cast<size_t>(movie.shape.seconds * 44100 * 4));
    for (int run = 0; run < 2; ++run) EXPECT_TRUE(Play(path) == first) << "run " << run + 2;
  }
}

}  // namespace
