// The bare frame loop of the game on the software device (clear and present of the 800 x 600
// back buffer, nowhere to present to), and one clear of the back buffer against a plain memset
// of a buffer of the same size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/Gfx.h"

namespace {

using namespace platform;

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;
constexpr size_t kBufferBytes = size_t{kWidth} * kHeight * 4;
constexpr uint32_t kBlack = 0xFF000000u;

// The device as the game creates it, without a window: presents go nowhere.
struct BareDevice {
  BareDevice() {
    d3d = CreateDirect3D(32);
    PresentParameters pp;
    pp.backBufferWidth = kWidth;
    pp.backBufferHeight = kHeight;
    pp.backBufferFormat = Format::X8R8G8B8;
    pp.enableAutoDepthStencil = true;
    pp.autoDepthStencilFormat = Format::D16;
    pp.flags = kPresentFlagLockableBackBuffer;
    d3d->CreateDevice(0, DeviceType::Hal, nullptr, kCreateHardwareVertexProcessing | kCreateMultithreaded, &pp,
                      &device);
  }
  ~BareDevice() {
    SafeRelease(device);
    SafeRelease(d3d);
  }
  Direct3D* d3d = nullptr;
  Device* device = nullptr;
};

void BM_BareFrame(benchmark::State& state) {
  BareDevice bare;
  Device* d = bare.device;
  for (auto _ : state) {
    d->BeginScene();
    d->Clear(0, nullptr, kClearTarget | kClearZBuffer, kBlack, 1.0f, 0);
    d->EndScene();
    d->Present();
  }
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareFrame);

void BM_ClearTarget(benchmark::State& state) {
  BareDevice bare;
  for (auto _ : state) {
    bare.device->Clear(0, nullptr, kClearTarget, kBlack, 1.0f, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(BM_ClearTarget);

void BM_Memset(benchmark::State& state) {
  std::vector<uint8_t> buffer(kBufferBytes);
  for (auto _ : state) {
    std::memset(buffer.data(), 0, buffer.size());
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(BM_Memset);

// Both in one loop, timed apart, so that the ratio compares them under the same conditions.
void BM_ClearAgainstMemset(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  BareDevice bare;
  std::vector<uint8_t> buffer(kBufferBytes);
  double clearSeconds = 0;
  double memsetSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bare.device->Clear(0, nullptr, kClearTarget, kBlack, 1.0f, 0);
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    std::memset(buffer.data(), 0, buffer.size());
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    clearSeconds += std::chrono::duration<double>(t1 - t0).count();
    memsetSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["clear_us"] = clearSeconds / n * 1e6;
  state.counters["memset_us"] = memsetSeconds / n * 1e6;
  state.counters["clear_per_memset"] = memsetSeconds > 0 ? clearSeconds / memsetSeconds : 0;
}
BENCHMARK(BM_ClearAgainstMemset)->UseManualTime();

}  // namespace
