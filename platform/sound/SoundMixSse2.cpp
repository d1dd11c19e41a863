// The mixer's runs four device frames at a time with SSE2, which every x86-64 processor has.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "platform/sound/SoundMixKernels.h"

namespace platform::sound_detail {
namespace {

constexpr int kLanes = 4;

// The low 32 bits of each lane's product, which SSE2 lacks as one instruction.
inline __m128i MulLo(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// (s * gain) >> 16; the product fits 32 bits for 16-bit samples and gains up to 65536.
inline __m128i Scale(__m128i s, __m128i gain) { return _mm_srai_epi32(MulLo(s, gain), 16); }
// Level 0, the level buffers start at, leaves every sample as it is.
struct Unity {};
inline __m128i Scale(__m128i s, Unity) { return s; }

// a + (((b - a) * frac) >> 16), as (a * 65536 + (b - a) * frac) >> 16: the sum lies between
// a and b times 65536, so it fits 32 bits even when the product alone does not.
inline __m128i Lerp(__m128i a, __m128i b, __m128i frac) {
  return _mm_srai_epi32(_mm_add_epi32(_mm_slli_epi32(a, 16), MulLo(_mm_sub_epi32(b, a), frac)), 16);
}

// The same in 16-bit lanes, for 16-bit stereo whose frames hold both sides in one 32-bit lane;
// gain is below 65536 (Unity takes 65536). floor(x * u / 65536) for signed x and unsigned u:
// the unsigned high half less u where x is negative.
inline __m128i MulHigh16(__m128i x, __m128i u) {
  return _mm_sub_epi16(_mm_mulhi_epu16(x, u), _mm_and_si128(u, _mm_srai_epi16(x, 15)));
}
inline __m128i Scale16(__m128i s, __m128i gain) { return MulHigh16(s, gain); }
inline __m128i Scale16(__m128i s, Unity) { return s; }

// a + floor((b - a) * frac / 65536) as a + high(b frac) - high(a frac), less one where the low
// half of b frac is below that of a frac; the terms wrap at 16 bits, the result lies between a and b.
inline __m128i Lerp16(__m128i a, __m128i b, __m128i frac) {
  const __m128i bias = _mm_set1_epi16(-32768);
  const __m128i borrow =
      _mm_cmpgt_epi16(_mm_xor_si128(_mm_mullo_epi16(a, frac), bias), _mm_xor_si128(_mm_mullo_epi16(b, frac), bias));
  return _mm_add_epi16(_mm_sub_epi16(_mm_add_epi16(a, MulHigh16(b, frac)), MulHigh16(a, frac)), borrow);
}

// Each 32-bit lane's low half in both its halves.
inline __m128i Pairs(__m128i v) { return _mm_or_si128(v, _mm_slli_epi32(v, 16)); }
inline Unity Pairs(Unity u) { return u; }

inline __m128i Unsigned8(__m128i bytes) { return _mm_slli_epi32(_mm_sub_epi32(bytes, _mm_set1_epi32(128)), 8); }

// Eight samples, four frames already interleaved.
inline void AddSamples(__m128i first, __m128i second, int32_t* acc) {
  __m128i* p = reinterpret_cast<__m128i*>(acc);
  _mm_storeu_si128(p, _mm_add_epi32(_mm_loadu_si128(p), first));
  _mm_storeu_si128(p + 1, _mm_add_epi32(_mm_loadu_si128(p + 1), second));
}

// Four mono samples to both sides of four frames.
inline void AddMono(__m128i m, int32_t* acc) { AddSamples(_mm_unpacklo_epi32(m, m), _mm_unpackhi_epi32(m, m), acc); }

inline void AddStereo(__m128i l, __m128i r, int32_t* acc) {
  AddSamples(_mm_unpacklo_epi32(l, r), _mm_unpackhi_epi32(l, r), acc);
}

// Four frames of 16-bit sides in order.
inline void AddPairs(__m128i m, int32_t* acc) {
  AddSamples(_mm_srai_epi32(_mm_unpacklo_epi16(m, m), 16), _mm_srai_epi32(_mm_unpackhi_epi16(m, m), 16), acc);
}

template <int Bits, int Channels, typename Gain>
uint32_t DirectAt(const uint8_t* src, uint32_t n, Gain g, int32_t* acc) {
  const __m128i zero = _mm_setzero_si128();
  const uint32_t whole = n / kLanes * kLanes;
  for (uint32_t i = 0; i < whole; i += kLanes, acc += 2 * kLanes) {
    if constexpr (Bits == 16 && Channels == 2) {
      AddPairs(Scale16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i)), Pairs(g)), acc);
    } else if constexpr (Bits == 16) {
      const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 2 * i));
      AddMono(Scale(_mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16), g), acc);
    } else if constexpr (Channels == 2) {
      const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 2 * i));
      const __m128i w = _mm_unpacklo_epi8(x, zero);
      AddSamples(Scale(Unsigned8(_mm_unpacklo_epi16(w, zero)), g), Scale(Unsigned8(_mm_unpackhi_epi16(w, zero)), g),
                 acc);
    } else {
      int32_t x;
      std::memcpy(&x, src + i, 4);
      const __m128i w = _mm_unpacklo_epi8(_mm_cvtsi32_si128(x), zero);
      AddMono(Scale(Unsigned8(_mm_unpacklo_epi16(w, zero)), g), acc);
    }
  }
  return whole;
}

// The four bytes at each lane's source frame (offset in frames from src).
template <int Block>
inline __m128i Words(const uint8_t* src, const int32_t* at) {
  int32_t w[kLanes];
  for (int k = 0; k < kLanes; ++k) std::memcpy(&w[k], src + static_cast<ptrdiff_t>(at[k]) * Block, 4);
  return _mm_setr_epi32(w[0], w[1], w[2], w[3]);
}

inline __m128i Low16(__m128i w) { return _mm_srai_epi32(_mm_slli_epi32(w, 16), 16); }
inline __m128i High16(__m128i w) { return _mm_srai_epi32(w, 16); }
template <int K>
inline __m128i Byte(__m128i w) {
  return Unsigned8(_mm_and_si128(_mm_srli_epi32(w, 8 * K), _mm_set1_epi32(0xFF)));
}

// Four device frames from the frames at lane offsets at (in frames from src), at frac.
template <int Bits, int Channels, typename Gain>
inline void MixFour(const uint8_t* src, const int32_t* at, __m128i frac, Gain g, int32_t* acc) {
  constexpr int kBlock = Channels * Bits / 8;
  const __m128i w = Words<kBlock>(src, at);
  if constexpr (Bits == 16 && Channels == 2) {
    AddPairs(Scale16(Lerp16(w, Words<kBlock>(src + kBlock, at), Pairs(frac)), Pairs(g)), acc);
  } else if constexpr (Bits == 16) {
    AddMono(Scale(Lerp(Low16(w), High16(w), frac), g), acc);
  } else if constexpr (Channels == 2) {
    AddStereo(Scale(Lerp(Byte<0>(w), Byte<2>(w), frac), g), Scale(Lerp(Byte<1>(w), Byte<3>(w), frac), g), acc);
  } else {
    AddMono(Scale(Lerp(Byte<0>(w), Byte<1>(w), frac), g), acc);
  }
}

template <int Bits, int Channels, typename Gain>
void ResampledSpan(const uint8_t* src, const LanePositions<kLanes>& start, uint32_t span, Gain g, int32_t* acc) {
  const __m128i den = _mm_set1_epi32(static_cast<int32_t>(kQ16Den));
  const __m128i belowDen = _mm_set1_epi32(static_cast<int32_t>(kQ16Den - 1));
  const __m128i fracMask = _mm_set1_epi32(0xFFFF);
  __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start.q));
  __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start.r));
  const __m128i qStep = _mm_set1_epi32(start.qStep);
  const __m128i rStep = _mm_set1_epi32(start.rStep);
  for (uint32_t i = 0; i < span; i += kLanes, acc += 2 * kLanes) {
    int32_t at[kLanes];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_srli_epi32(q, 16));
    MixFour<Bits, Channels>(src, at, _mm_and_si128(q, fracMask), g, acc);
    r = _mm_add_epi32(r, rStep);
    const __m128i carry = _mm_cmpgt_epi32(r, belowDen);
    r = _mm_sub_epi32(r, _mm_and_si128(carry, den));
    q = _mm_sub_epi32(_mm_add_epi32(q, qStep), carry);
  }
}

// When four device frames move on by whole source frames (22,050 Hz, 11,025 Hz), every four
// read the same frames at the same fractions, one stride on.
template <int Bits, int Channels, typename Gain>
void RepeatingSpan(const uint8_t* src, const LanePositions<kLanes>& start, uint32_t span, Gain g, int32_t* acc) {
  constexpr int kBlock = Channels * Bits / 8;
  int32_t at[kLanes];
  for (int k = 0; k < kLanes; ++k) at[k] = start.q[k] >> 16;
  const __m128i frac =
      _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(start.q)), _mm_set1_epi32(0xFFFF));
  const ptrdiff_t stride = static_cast<ptrdiff_t>(start.qStep >> 16) * kBlock;
  for (uint32_t i = 0; i < span; i += kLanes, acc += 2 * kLanes, src += stride)
    MixFour<Bits, Channels>(src, at, frac, g, acc);
}

template <int Bits, int Channels, typename Gain>
uint32_t ResampledAt(const uint8_t* src, uint32_t rem, uint32_t advance, uint32_t n, Gain g, int32_t* acc) {
  constexpr int kBlock = Channels * Bits / 8;
  const uint32_t whole = n / kLanes * kLanes;
  for (uint32_t done = 0; done < whole;) {
    const uint32_t span = std::min(whole - done, kResampleSpan);
    const LanePositions<kLanes> start = StartPositions<kLanes>(rem, advance);
    if (start.rStep == 0 && start.qStep % 65536 == 0) {
      RepeatingSpan<Bits, Channels>(src, start, span, g, acc);
    } else {
      ResampledSpan<Bits, Channels>(src, start, span, g, acc);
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
uint32_t Direct(const uint8_t* src, uint32_t n, int32_t gain, int32_t* acc) {
  if (gain == 65536) return DirectAt<Bits, Channels>(src, n, Unity{}, acc);
  return DirectAt<Bits, Channels>(src, n, _mm_set1_epi32(gain), acc);
}

template <int Bits, int Channels>
uint32_t Resampled(const uint8_t* src, uint32_t rem, uint32_t advance, uint32_t n, int32_t gain, int32_t* acc) {
  if (gain == 65536) return ResampledAt<Bits, Channels>(src, rem, advance, n, Unity{}, acc);
  return ResampledAt<Bits, Channels>(src, rem, advance, n, _mm_set1_epi32(gain), acc);
}

uint32_t Saturate(const int32_t* acc, int16_t* out, uint32_t n) {
  const uint32_t whole = n / 8 * 8;
  for (uint32_t i = 0; i < whole; i += 8) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(lo, hi));
  }
  return whole;
}

constexpr MixKernels kKernels = {
    {Direct<8, 1>, Direct<8, 2>, Direct<16, 1>, Direct<16, 2>},
    {Resampled<8, 1>, Resampled<8, 2>, Resampled<16, 1>, Resampled<16, 2>},
    Saturate,
};

}  // namespace

const MixKernels& Sse2Kernels() { return kKernels; }

}  // namespace platform::sound_detail
