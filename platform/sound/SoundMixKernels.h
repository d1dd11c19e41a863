#pragma once
// The vector forms of the mixer's inner loops, SSE2 and AVX2. They give the very samples of the
// plain loops in SoundMixer.cpp: the same integer arithmetic, lane by lane.
#include <cstdint>
#include <numeric>

#include "platform/sound/SoundMixer.h"

namespace platform::sound_detail {

// A run adds n device frames of a source to acc (interleaved stereo, mono feeding both sides)
// and returns how many it mixed: a whole number of its vectors, so up to a vector fewer than n;
// the caller mixes the rest. A direct run reads one source frame a device frame from src. A
// resampled run starts rem ticks times the rate (below kTicksPerSecond) after the frame at src
// and moves on by advance each device frame, interpolating between each frame and the one after;
// it reads no further than kResampleReach frames past any frame it interpolates from.
using DirectRun = uint32_t (*)(const uint8_t* src, uint32_t n, int32_t gain, int32_t* acc);
using ResampledRun = uint32_t (*)(const uint8_t* src, uint32_t rem, uint32_t advance, uint32_t n, int32_t gain,
                                  int32_t* acc);
constexpr uint64_t kResampleReach = 16;
// Saturates n accumulated samples to 16 bits; returns how many it did, as a run does.
using SaturateRun = uint32_t (*)(const int32_t* acc, int16_t* out, uint32_t n);

// Indexed by FormatIndex.
struct MixKernels {
  DirectRun direct[4];
  ResampledRun resampled[4];
  SaturateRun saturate;
};

constexpr int FormatIndex(int bits, int channels) { return (bits == 16 ? 2 : 0) + (channels == 2 ? 1 : 0); }

const MixKernels& Sse2Kernels();
const MixKernels& Avx2Kernels();

// A position in ticks times the rate is turned into frames in 1/65536 by multiplying by kQ16Num
// and dividing by kQ16Den (65536 / kTicksPerSecond in lowest terms); the vector runs keep each
// lane's position as that quotient and remainder, so no lane ever divides.
constexpr uint64_t kQ16Num = 65536 / std::gcd<uint64_t, uint64_t>(65536, kTicksPerSecond);
constexpr uint64_t kQ16Den = kTicksPerSecond / std::gcd<uint64_t, uint64_t>(65536, kTicksPerSecond);
// The frames a resampled run handles from one start, so that its positions fit 31 bits at the
// highest rate.
constexpr uint32_t kResampleSpan = 2048;
static_assert(kResampleSpan * (10ull * kMaxBufferRate + kTicksPerSecond) * kQ16Num / kQ16Den < (1ull << 31));

// Lane k's position (frames after the run's first in 1/65536 as quotient q and remainder r) at
// the run's k-th device frame, and what Lanes device frames add to each.
template <int Lanes>
struct LanePositions {
  int32_t q[Lanes];
  int32_t r[Lanes];
  int32_t qStep;
  int32_t rStep;
};

template <int Lanes>
LanePositions<Lanes> StartPositions(uint32_t rem, uint32_t advance) {
  LanePositions<Lanes> p;
  for (int k = 0; k < Lanes; ++k) {
    const uint64_t n = (rem + static_cast<uint64_t>(k) * advance) * kQ16Num;
    p.q[k] = static_cast<int32_t>(n / kQ16Den);
    p.r[k] = static_cast<int32_t>(n % kQ16Den);
  }
  const uint64_t n = static_cast<uint64_t>(Lanes) * advance * kQ16Num;
  p.qStep = static_cast<int32_t>(n / kQ16Den);
  p.rStep = static_cast<int32_t>(n % kQ16Den);
  return p;
}

}  // namespace platform::sound_detail
