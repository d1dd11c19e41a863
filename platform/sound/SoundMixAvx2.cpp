// The mixer's runs eight device frames at a time with AVX2, taken only when the processor has it.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "platform/sound/SoundMixKernels.h"

#define VELUNE_AVX2 __attribute__((target("avx2")))

namespace platform::sound_detail {
namespace {

constexpr int kLanes = 8;

// (s * gain) >> 16; the product fits 32 bits for 16-bit samples and gains up to 65536.
VELUNE_AVX2 inline __m256i Scale(__m256i s, __m256i gain) { return _mm256_srai_epi32(_mm256_mullo_epi32(s, gain), 16); }
// Level 0, the level buffers start at, leaves every sample as it is.
struct Unity {};
VELUNE_AVX2 inline __m256i Scale(__m256i s, Unity) { return s; }

// a + (((b - a) * frac) >> 16), as (a * 65536 + (b - a) * frac) >> 16: the sum lies between
// a and b times 65536, so it fits 32 bits even when the product alone does not.
VELUNE_AVX2 inline __m256i Lerp(__m256i a, __m256i b, __m256i frac) {
  return _mm256_srai_epi32(_mm256_add_epi32(_mm256_slli_epi32(a, 16), _mm256_mullo_epi32(_mm256_sub_epi32(b, a), frac)),
                           16);
}

// The same in 16-bit lanes, for 16-bit stereo whose frames hold both sides in one 32-bit lane;
// gain is below 65536 (Unity takes 65536). floor(x * u / 65536) for signed x and unsigned u:
// the unsigned high half less u where x is negative.
VELUNE_AVX2 inline __m256i MulHigh16(__m256i x, __m256i u) {
  return _mm256_sub_epi16(_mm256_mulhi_epu16(x, u), _mm256_and_si256(u, _mm256_srai_epi16(x, 15)));
}
VELUNE_AVX2 inline __m256i Scale16(__m256i s, __m256i gain) { return MulHigh16(s, gain); }
VELUNE_AVX2 inline __m256i Scale16(__m256i s, Unity) { return s; }

// a + floor((b - a) * frac / 65536) as a + high(b frac) - high(a frac), less one where the low
// half of b frac is below that of a frac; the terms wrap at 16 bits, the result lies between a and b.
VELUNE_AVX2 inline __m256i Lerp16(__m256i a, __m256i b, __m256i frac) {
  const __m256i bias = _mm256_set1_epi16(-32768);
  const __m256i borrow = _mm256_cmpgt_epi16(_mm256_xor_si256(_mm256_mullo_epi16(a, frac), bias),
                                            _mm256_xor_si256(_mm256_mullo_epi16(b, frac), bias));
  return _mm256_add_epi16(_mm256_sub_epi16(_mm256_add_epi16(a, MulHigh16(b, frac)), MulHigh16(a, frac)), borrow);
}

// Each 32-bit lane's low half in both its halves.
VELUNE_AVX2 inline __m256i Pairs(__m256i v) { return _mm256_or_si256(v, _mm256_slli_epi32(v, 16)); }
VELUNE_AVX2 inline Unity Pairs(Unity u) { return u; }

VELUNE_AVX2 inline __m256i Unsigned8(__m256i bytes) {
  return _mm256_slli_epi32(_mm256_sub_epi32(bytes, _mm256_set1_epi32(128)), 8);
}

// Sixteen samples, eight frames already interleaved.
VELUNE_AVX2 inline void AddSamples(__m256i first, __m256i second, int32_t* acc) {
  __m256i* p = reinterpret_cast<__m256i*>(acc);
  _mm256_storeu_si256(p, _mm256_add_epi32(_mm256_loadu_si256(p), first));
  _mm256_storeu_si256(p + 1, _mm256_add_epi32(_mm256_loadu_si256(p + 1), second));
}

// Frames k of l and r side by side; the unpacks work within each 128-bit half.
VELUNE_AVX2 inline void AddStereo(__m256i l, __m256i r, int32_t* acc) {
  const __m256i lo = _mm256_unpacklo_epi32(l, r);  // frames 0, 1, 4, 5
  const __m256i hi = _mm256_unpackhi_epi32(l, r);  // frames 2, 3, 6, 7
  AddSamples(_mm256_permute2x128_si256(lo, hi, 0x20), _mm256_permute2x128_si256(lo, hi, 0x31), acc);
}

VELUNE_AVX2 inline void AddMono(__m256i m, int32_t* acc) { AddStereo(m, m, acc); }

// Eight frames of 16-bit sides in order.
VELUNE_AVX2 inline void AddPairs(__m256i m, int32_t* acc) {
  AddSamples(_mm256_cvtepi16_epi32(_mm256_castsi256_si128(m)), _mm256_cvtepi16_epi32(_mm256_extracti128_si256(m, 1)),
             acc);
}

template <int Bits, int Channels, typename Gain>
VELUNE_AVX2 uint32_t DirectAt(const uint8_t* src, uint32_t n, Gain g, int32_t* acc) {
  const uint32_t whole = n / kLanes * kLanes;
  for (uint32_t i = 0; i < whole; i += kLanes, acc += 2 * kLanes) {
    const uint8_t* p = src + static_cast<size_t>(i) * Channels * Bits / 8;
    if constexpr (Bits == 16 && Channels == 2) {
      AddPairs(Scale16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), Pairs(g)), acc);
    } else if constexpr (Bits == 16) {
      AddMono(Scale(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), g), acc);
    } else if constexpr (Channels == 2) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      AddSamples(Scale(Unsigned8(_mm256_cvtepu8_epi32(x)), g),
                 Scale(Unsigned8(_mm256_cvtepu8_epi32(_mm_unpackhi_epi64(x, x))), g), acc);
    } else {
      AddMono(Scale(Unsigned8(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))), g), acc);
    }
  }
  return whole;
}

VELUNE_AVX2 inline __m256i Low16(__m256i w) { return _mm256_srai_epi32(_mm256_slli_epi32(w, 16), 16); }
VELUNE_AVX2 inline __m256i High16(__m256i w) { return _mm256_srai_epi32(w, 16); }
template <int K>
VELUNE_AVX2 inline __m256i Byte(__m256i w) {
  return Unsigned8(_mm256_and_si256(_mm256_srli_epi32(w, 8 * K), _mm256_set1_epi32(0xFF)));
}

// The four bytes at each lane's frame, at offsets in frames from src.
template <int Block>
VELUNE_AVX2 inline __m256i Words(const uint8_t* src, __m256i at) {
  alignas(32) int32_t offset[kLanes];
  _mm256_store_si256(reinterpret_cast<__m256i*>(offset), at);
  int32_t w[kLanes];
  for (int k = 0; k < kLanes; ++k) std::memcpy(&w[k], src + static_cast<ptrdiff_t>(offset[k]) * Block, 4);
  return _mm256_setr_epi32(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
}

// The eight frames from p, each widened to a lane: 16-bit stereo as its four bytes, 8-bit
// stereo as its two, a mono sample as its value.
template <int Bits, int Channels>
VELUNE_AVX2 inline __m256i Window(const uint8_t* p) {
  if constexpr (Bits == 16 && Channels == 2) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  } else if constexpr (Bits == 16) {
    return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  } else if constexpr (Channels == 2) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  } else {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  }
}

// Interpolates eight device frames between the frames a and b (as Window widens them) at frac.
template <int Bits, int Channels, typename Gain>
VELUNE_AVX2 inline void MixBetween(__m256i a, __m256i b, __m256i frac, Gain gain, int32_t* acc) {
  if constexpr (Bits == 16 && Channels == 2) {
    AddPairs(Scale16(Lerp16(a, b, Pairs(frac)), Pairs(gain)), acc);
  } else if constexpr (Bits == 16) {
    AddMono(Scale(Lerp(a, b, frac), gain), acc);
  } else if constexpr (Channels == 2) {
    AddStereo(Scale(Lerp(Byte<0>(a), Byte<0>(b), frac), gain), Scale(Lerp(Byte<1>(a), Byte<1>(b), frac), gain), acc);
  } else {
    AddMono(Scale(Lerp(Unsigned8(a), Unsigned8(b), frac), gain), acc);
  }
}

// Each lane's frame, pick frames after p, out of windows of eight frames from p: one window
// holds what a rate up to the device's reads (with the frame after, from the next p), two what one
// up to twice the device's does, a lane's fourth bit choosing the window and its low three the frame.
template <int Bits, int Channels, int Windows>
VELUNE_AVX2 inline __m256i Pick(const uint8_t* p, __m256i pick) {
  const __m256i first = _mm256_permutevar8x32_epi32(Window<Bits, Channels>(p), pick);
  if constexpr (Windows == 1) {
    return first;
  } else {
    constexpr int kBlock = Channels * Bits / 8;
    return _mm256_blendv_epi8(first, _mm256_permutevar8x32_epi32(Window<Bits, Channels>(p + 8 * kBlock), pick),
                              _mm256_cmpgt_epi32(pick, _mm256_set1_epi32(7)));
  }
}

template <int Bits, int Channels, int Windows, typename Gain>
VELUNE_AVX2 inline void MixPicked(const uint8_t* p, __m256i pick, __m256i frac, Gain gain, int32_t* acc) {
  constexpr int kBlock = Channels * Bits / 8;
  MixBetween<Bits, Channels>(Pick<Bits, Channels, Windows>(p, pick), Pick<Bits, Channels, Windows>(p + kBlock, pick),
                             frac, gain, acc);
}

// Eight device frames from lane positions q (frames after src in 1/65536), picked out of windows
// as Pick does, or with no windows each lane loading its own frames.
template <int Bits, int Channels, int Windows, typename Gain>
VELUNE_AVX2 inline void MixEight(const uint8_t* src, __m256i q, Gain gain, int32_t* acc) {
  constexpr int kBlock = Channels * Bits / 8;
  const __m256i at = _mm256_srli_epi32(q, 16);
  const __m256i frac = _mm256_and_si256(q, _mm256_set1_epi32(0xFFFF));
  if constexpr (Windows > 0) {
    const int32_t first = _mm_cvtsi128_si32(_mm256_castsi256_si128(at));
    const __m256i pick = _mm256_sub_epi32(at, _mm256_permutevar8x32_epi32(at, _mm256_setzero_si256()));
    MixPicked<Bits, Channels, Windows>(src + static_cast<ptrdiff_t>(first) * kBlock, pick, frac, gain, acc);
  } else if constexpr (Bits == 16 && Channels == 2) {
    MixBetween<Bits, Channels>(Words<kBlock>(src, at), Words<kBlock>(src + kBlock, at), frac, gain, acc);
  } else {
    // Both frames in one word: the sample and the next.
    const __m256i w = Words<kBlock>(src, at);
    if constexpr (Bits == 16) {
      MixBetween<Bits, Channels>(Low16(w), High16(w), frac, gain, acc);
    } else if constexpr (Channels == 2) {
      MixBetween<Bits, Channels>(_mm256_and_si256(w, _mm256_set1_epi32(0xFFFF)), _mm256_srli_epi32(w, 16), frac, gain,
                                 acc);
    } else {
      MixBetween<Bits, Channels>(_mm256_and_si256(w, _mm256_set1_epi32(0xFF)),
                                 _mm256_and_si256(_mm256_srli_epi32(w, 8), _mm256_set1_epi32(0xFF)), frac, gain, acc);
    }
  }
}

template <int Bits, int Channels, int Windows, typename Gain>
VELUNE_AVX2 void ResampledSpan(const uint8_t* src, const LanePositions<kLanes>& start, uint32_t span, Gain gain,
                               int32_t* acc) {
  const __m256i den = _mm256_set1_epi32(static_cast<int32_t>(kQ16Den));
  const __m256i belowDen = _mm256_set1_epi32(static_cast<int32_t>(kQ16Den - 1));
  __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start.q));
  __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start.r));
  const __m256i qStep = _mm256_set1_epi32(start.qStep);
  const __m256i rStep = _mm256_set1_epi32(start.rStep);
  for (uint32_t i = 0; i < span; i += kLanes, acc += 2 * kLanes) {
    MixEight<Bits, Channels, Windows>(src, q, gain, acc);
    r = _mm256_add_epi32(r, rStep);
    const __m256i carry = _mm256_cmpgt_epi32(r, belowDen);
    r = _mm256_sub_epi32(r, _mm256_and_si256(carry, den));
    q = _mm256_sub_epi32(_mm256_add_epi32(q, qStep), carry);
  }
}

// When eight device frames move on by whole source frames (22,050 Hz, 11,025 Hz), every eight
// pick the same frames at the same fractions, one stride on.
template <int Bits, int Channels, int Windows, typename Gain>
VELUNE_AVX2 void RepeatingSpan(const uint8_t* src, const LanePositions<kLanes>& start, uint32_t span, Gain gain,
                               int32_t* acc) {
  constexpr int kBlock = Channels * Bits / 8;
  const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start.q));
  const __m256i pick = _mm256_sub_epi32(_mm256_srli_epi32(q, 16), _mm256_set1_epi32(start.q[0] >> 16));
  const __m256i frac = _mm256_and_si256(q, _mm256_set1_epi32(0xFFFF));
  const ptrdiff_t stride = static_cast<ptrdiff_t>(start.qStep >> 16) * kBlock;
  const uint8_t* p = src + static_cast<ptrdiff_t>(start.q[0] >> 16) * kBlock;
  for (uint32_t i = 0; i < span; i += kLanes, acc += 2 * kLanes, p += stride)
    MixPicked<Bits, Channels, Windows>(p, pick, frac, gain, acc);
}

template <int Bits, int Channels, typename Gain>
VELUNE_AVX2 uint32_t ResampledAt(const uint8_t* src, uint32_t rem, uint32_t advance, uint32_t n, Gain g, int32_t* acc) {
  constexpr int kBlock = Channels * Bits / 8;
  const uint32_t whole = n / kLanes * kLanes;
  for (uint32_t done = 0; done < whole;) {
    const uint32_t span = std::min(whole - done, kResampleSpan);
    const LanePositions<kLanes> start = StartPositions<kLanes>(rem, advance);
    const bool repeating = start.rStep == 0 && start.qStep % 65536 == 0;
    if (advance > 2 * kTicksPerSecond) {
      ResampledSpan<Bits, Channels, 0>(src, start, span, g, acc);
    } else if (advance > kTicksPerSecond) {
      if (repeating) {
        RepeatingSpan<Bits, Channels, 2>(src, start, span, g, acc);
      } else {
        ResampledSpan<Bits, Channels, 2>(src, start, span, g, acc);
      }
    } else if (repeating) {
      RepeatingSpan<Bits, Channels, 1>(src, start, span, g, acc);
    } else {
      ResampledSpan<Bits, Channels, 1>(src, start, span, g, acc);
    }
    done += span;
    acc += 2 * static_cast<size_t>(span);
    const uint64_t moved = rem + static_cast<uint64_t>(span) * advance;
    src += moved / kTicksPerSecond * kBlock;
    rem = static_cast<uint32_t>(moved % kTicksPerSecond);
  }
  return whole;
}

template <int Bits, int Channels>
VELUNE_AVX2 uint32_t Direct(const uint8_t* src, uint32_t n, int32_t gain, int32_t* acc) {
  if (gain == 65536) return DirectAt<Bits, Channels>(src, n, Unity{}, acc);
  return DirectAt<Bits, Channels>(src, n, _mm256_set1_epi32(gain), acc);
}

template <int Bits, int Channels>
VELUNE_AVX2 uint32_t Resampled(const uint8_t* src, uint32_t rem, uint32_t advance, uint32_t n, int32_t gain,
                               int32_t* acc) {
  if (gain == 65536) return ResampledAt<Bits, Channels>(src, rem, advance, n, Unity{}, acc);
  return ResampledAt<Bits, Channels>(src, rem, advance, n, _mm256_set1_epi32(gain), acc);
}

VELUNE_AVX2 uint32_t Saturate(const int32_t* acc, int16_t* out, uint32_t n) {
  const uint32_t whole = n / 16 * 16;
  for (uint32_t i = 0; i < whole; i += 16) {
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + i));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + i + 8));
    // The pack works within each 128-bit half; put the four quarters back in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(lo, hi), _MM_SHUFFLE(3, 1, 2, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
  }
  return whole;
}

constexpr MixKernels kKernels = {
    {Direct<8, 1>, Direct<8, 2>, Direct<16, 1>, Direct<16, 2>},
    {Resampled<8, 1>, Resampled<8, 2>, Resampled<16, 1>, Resampled<16, 2>},
    Saturate,
};

}  // namespace

const MixKernels& Avx2Kernels() { return kKernels; }

}  // namespace platform::sound_detail
