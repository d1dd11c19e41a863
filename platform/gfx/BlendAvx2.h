#pragma once
// The rasteriser's roundings of MODULATE and of the sprites' blends on eight pixels with AVX2, bit
// for bit those of the scalar code. Only for files built with -mavx2: all is in an
// unnamed namespace, so that no other file can be given this code.
#include <immintrin.h>

namespace platform::avx2_detail {
namespace {

// x / 255 for every 16-bit lane: (x * 0x8081) >> 23 is exact for all x below 2^16.
inline __m256i Div255Avx2(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(-32639)), 7);
}

inline __m256i Mul255Avx2(__m256i a, __m256i b) {
  return Div255Avx2(_mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(127)));
}

// BlendPacked with fs = the source alpha and fd = 255 - fs on eight pixels. Each 16-bit lane
// pairs a channel of source and destination as signed bytes (c - 128) with the factors, so one
// multiply-add gives s fs + d fd - 128 * 255 for the channel, which no sum saturates.
[[gnu::always_inline]] inline __m256i OverAvx2(__m256i src, __m256i dst) {
  const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i alphaBytes =
      _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11,
                       15, 15, 15, 15);
  const __m256i fs = _mm256_shuffle_epi8(src, alphaBytes);
  const __m256i fd = _mm256_xor_si256(fs, _mm256_set1_epi8(-1));  // 255 - fs
  const __m256i s = _mm256_xor_si256(src, bias), d = _mm256_xor_si256(dst, bias);
  const __m256i rounding = _mm256_set1_epi16(128 * 255 + 127);
  const __m256i low = _mm256_add_epi16(
      _mm256_maddubs_epi16(_mm256_unpacklo_epi8(fs, fd), _mm256_unpacklo_epi8(s, d)), rounding);
  const __m256i high = _mm256_add_epi16(
      _mm256_maddubs_epi16(_mm256_unpackhi_epi8(fs, fd), _mm256_unpackhi_epi8(s, d)), rounding);
  return _mm256_packus_epi16(Div255Avx2(low), Div255Avx2(high));
}

// Within each 128-bit half the alpha byte of pixels 0, 1 (low) or 2, 3 (high) in every 16-bit lane
// of their channels, as unpacking the pixels' bytes lays them.
[[gnu::always_inline]] inline __m256i AlphaLanesAvx2(__m256i pixels, bool high) {
  const __m256i lowAlphas = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3,
                                             -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
  const __m256i highAlphas = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1,
                                              11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
  return _mm256_shuffle_epi8(pixels, high ? highAlphas : lowAlphas);
}

// BlendPacked with fs = 0 and fd = 255 - the source alpha on eight pixels: each channel of the
// destination in a 16-bit lane beside its pixel's fd.
[[gnu::always_inline]] inline __m256i EraseAvx2(__m256i src, __m256i dst) {
  const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
  const __m256i low = Mul255Avx2(_mm256_unpacklo_epi8(dst, zero), _mm256_sub_epi16(full, AlphaLanesAvx2(src, false)));
  const __m256i high = Mul255Avx2(_mm256_unpackhi_epi8(dst, zero), _mm256_sub_epi16(full, AlphaLanesAvx2(src, true)));
  return _mm256_packus_epi16(low, high);
}

// SRCALPHA / ONE on eight pixels: (s sa + 255 d + 127) / 255 is d + (s sa + 127) / 255, saturating.
[[gnu::always_inline]] inline __m256i AdditiveAvx2(__m256i src, __m256i dst) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low = Mul255Avx2(_mm256_unpacklo_epi8(src, zero), AlphaLanesAvx2(src, false));
  const __m256i high = Mul255Avx2(_mm256_unpackhi_epi8(src, zero), AlphaLanesAvx2(src, true));
  return _mm256_adds_epu8(_mm256_packus_epi16(low, high), dst);
}

// ONE / ONE on eight pixels: (255 s + 255 d + 127) / 255 is s + d, saturating.
[[gnu::always_inline]] inline __m256i SumAvx2(__m256i src, __m256i dst) { return _mm256_adds_epu8(src, dst); }

}  // namespace
}  // namespace platform::avx2_detail
