// Mixing cost of a full channel set: sixteen looping buffers at another rate than the device's,
// mixed by the clocked device in 10 ms steps of virtual time.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sound/Sound.h"
#include "platform/sys/Clock.h"

namespace {

void BM_MixSixteenResampledBuffers(benchmark::State& state) {
  platform::UseVirtualTime(10);
  {
    auto device = platform::SoundDevice::CreateClocked("");
    std::vector<std::unique_ptr<platform::SoundBuffer>> buffers(16);
    for (auto& b : buffers) {
      platform::BufferDesc d;
      d.flags = platform::kBufferCtrlVolume;
      d.bufferBytes = 2 * 22050 * 2;
      d.format.channels = 2;
      d.format.samplesPerSec = 22050;
      d.format.bitsPerSample = 16;
      d.format.blockAlign = 4;
      d.format.avgBytesPerSec = 22050 * 4;
      device->CreateBuffer(d, &b);
      b->SetVolume(-600);
      b->Play(platform::kPlayLooping);
    }
    for (auto _ : state) platform::SleepMs(10);
    state.SetItemsProcessed(state.iterations() * 441);
  }
  platform::UseRealTime();
}
BENCHMARK(BM_MixSixteenResampledBuffers);

}  // namespace
