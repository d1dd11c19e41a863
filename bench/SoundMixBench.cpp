// Mixing cost of a full channel set: sixteen looping buffers mixed by the clocked device under
// virtual time, in steps of the argument's milliseconds. "realtime" is seconds of sound mixed per
// second of processor time.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sound/Sound.h"
#include "platform/sys/Clock.h"

namespace {

constexpr int kChannels = 16;

void MixSixteen(benchmark::State& state, uint32_t rate, uint16_t channels) {
  const uint32_t stepMs = static_cast<uint32_t>(state.range(0));
  platform::UseVirtualTime(stepMs);
  {
    auto device = platform::SoundDevice::CreateClocked("");
    std::vector<std::unique_ptr<platform::SoundBuffer>> buffers(kChannels);
    int k = 0;
    for (auto& b : buffers) {
      platform::BufferDesc d;
      d.flags = platform::kBufferCtrlVolume;
      d.format.channels = channels;
      d.format.samplesPerSec = rate;
      d.format.bitsPerSample = 16;
      d.format.blockAlign = static_cast<uint16_t>(2 * channels);
      d.format.avgBytesPerSec = rate * d.format.blockAlign;
      d.bufferBytes = rate * d.format.blockAlign;  // one second
      device->CreateBuffer(d, &b);
      b->SetVolume(-600 - 50 * k++);
      b->Play(platform::kPlayLooping);
    }
    for (auto _ : state) platform::SleepMs(stepMs);
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * stepMs / 1000.0, benchmark::Counter::kIsRate);
  }
  platform::UseRealTime();
}

void BM_MixSixteenResampledBuffers(benchmark::State& state) { MixSixteen(state, 22050, 2); }
void BM_MixSixteenDeviceRateBuffers(benchmark::State& state) { MixSixteen(state, 44100, 2); }
void BM_MixSixteenMono11025Buffers(benchmark::State& state) { MixSixteen(state, 11025, 1); }
void BM_MixSixteenDownsampledBuffers(benchmark::State& state) { MixSixteen(state, 48000, 2); }

BENCHMARK(BM_MixSixteenResampledBuffers)->Arg(10)->Arg(1000);
BENCHMARK(BM_MixSixteenDeviceRateBuffers)->Arg(10)->Arg(1000);
BENCHMARK(BM_MixSixteenMono11025Buffers)->Arg(10)->Arg(1000);
BENCHMARK(BM_MixSixteenDownsampledBuffers)->Arg(10)->Arg(1000);

}  // namespace
