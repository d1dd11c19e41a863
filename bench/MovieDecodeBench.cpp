// Decoding an 800 x 600, 4 second MPEG-1 movie into the movie textures on the software device
// (the player and its graph under virtual time, so it runs flat out), beside FFmpeg's own
// decode of the same file to raw frames. "realtime" is seconds of movie per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/MoviePlayer.h"
#include "platform/gfx/Gfx.h"
#include "platform/movie/Movie.h"
#include "platform/movie/MovieDecodeReference.h"
#include "platform/sound/Sound.h"
#include "platform/sys/Clock.h"

namespace {

// Has to agree with "-t 4" in the ffmpeg command; at 25 frames a second it also gives the 100
// frames checked below.
constexpr double kMovieSeconds = 4.0;

// The movie, made once a run and removed at exit.
struct MovieOnDisk {
  // The process number in the name keeps runs at the same time from writing to one file.
  MovieOnDisk() : path("/tmp/velune_moviebench_" + std::to_string(getpid()) + ".mpg") {
    const std::string command =
        "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=800x600:rate=25 -f lavfi -i "
        "sine=frequency=1000 -t 4 -c:v mpeg1video -b:v 4M -c:a mp2 -f mpeg " + path;
    // A failed run may leave a partial file, so it is removed; the empty path then tells the
    // benchmarks that there is no movie.
    if (std::system(command.c_str()) != 0) {
      std::remove(path.c_str());
      path.clear();
    }
  }
  ~MovieOnDisk() {
    if (!path.empty()) std::remove(path.c_str());
  }
  // A copy would remove the file in its destructor while the other object still names it.
  MovieOnDisk(const MovieOnDisk&) = delete;
  MovieOnDisk& operator=(const MovieOnDisk&) = delete;
  std::string path;
};

const std::string& MovieFile() {
  // Made at the first call, so ffmpeg runs only when a benchmark asks for the movie.
  static const MovieOnDisk movie;
  return movie.path;
}

void Report(benchmark::State& state) {
  // For example, 10 iterations in 2 seconds are 40 seconds of movie, a rate of 20.
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kMovieSeconds, benchmark::Counter::kIsRate);
}

void BM_FfmpegDecodeToRawFrames(benchmark::State& state) {
  if (MovieFile().empty()) {
    state.SkipWithError("ffmpeg could not make the movie");
    return;
  }
  for (auto _ : state) {
    int frames = platform::DecodeAllFramesForBenchmark(MovieFile());
    if (frames != 100) state.SkipWithError("not the movie's 100 frames");
  }
  Report(state);
}
// Wall time is used because CPU time would by default leave out work done on other threads.
BENCHMARK(BM_FfmpegDecodeToRawFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// Widens byte by byte, which is right only for ASCII paths such as the one made above.
std::wstring WindowsForm(const std::string& host) {
  std::wstring w;
  for (char c : host) w += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return w;
}

void BM_MoviePlayerIntoTextures(benchmark::State& state) {
  if (MovieFile().empty()) {
    state.SkipWithError("ffmpeg could not make the movie");
    return;
  }
  const bool withAudio = state.range(0) != 0;
  platform::UseVirtualTime(10);
  platform::Direct3D* d3d = platform::CreateDirect3D(32);
  platform::PresentParameters pp;
  pp.backBufferWidth = 800;
  pp.backBufferHeight = 600;
  pp.windowed = true;
  platform::Device* device = nullptr;
  if (d3d == nullptr || d3d->CreateDevice(0, platform::DeviceType::Hal, nullptr,
                                          platform::kCreateHardwareVertexProcessing | platform::kCreateMultithreaded,
                                          &pp, &device) != platform::kOk) {
    state.SkipWithError("no software device");
    platform::UseRealTime();
    return;
  }
  auto sound = platform::SoundDevice::CreateClocked("");
  platform::SetMovieSoundDevice(sound.get());
  for (auto _ : state) {
    // Built anew in each iteration, so opening is part of the measured time and the player is gone
    // before the devices are released.
    CMoviePlayer player;
    if (player.Open(device, WindowsForm(MovieFile()), withAudio, 100) != platform::kHrOk ||
        player.Run() != platform::kHrOk) {
      state.SkipWithError("the player cannot open the movie");
      break;
    }
    while (player.CheckEvents() != -1) platform::SleepMs(16);
  }
  Report(state);
  // The movie code has to let go of the sound device before it is destroyed.
  platform::SetMovieSoundDevice(nullptr);
  sound.reset();
  device->Release();
  d3d->Release();
  // The clock mode is shared by the process, so it is put back for the benchmarks that follow.
  platform::UseRealTime();
}
// Argument 0 plays the picture alone, 1 adds the sound.
BENCHMARK(BM_MoviePlayerIntoTextures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
