#include "framework/MovieRowCopy.h"

#include <immintrin.h>

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

void CopyGeneric(const uint8_t* source, uint32_t* texels, int32_t from, int32_t width) {
  for (int32_t x = from; x < width; ++x) {
    const uint8_t* p = source + 3 * x;
    texels[x] = kOpaque | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
  }
}

// Four pixels from the twelve bytes at the start of a register: each byte-shifted copy brings
// one pixel to the bottom.
__m128i SpreadFour(__m128i bytes) {
  __m128i p01 = _mm_unpacklo_epi32(bytes, _mm_srli_si128(bytes, 3));
  __m128i p23 = _mm_unpacklo_epi32(_mm_srli_si128(bytes, 6), _mm_srli_si128(bytes, 9));
  __m128i pixels = _mm_unpacklo_epi64(p01, p23);
  return _mm_or_si128(_mm_and_si128(pixels, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32(static_cast<int>(kOpaque)));
}

// Loads 16 bytes for four pixels, so it stops while at least 16 bytes remain.
void CopySse2(const uint8_t* source, uint32_t* texels, int32_t width) {
  int32_t x = 0;
  for (; 3 * (x + 8) + 4 <= 3 * width; x += 8) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 3 * x));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 3 * x + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(texels + x), SpreadFour(a));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(texels + x + 4), SpreadFour(b));
  }
  CopyGeneric(source, texels, x, width);
}

// Sixteen pixels: four loads of 16 bytes at steps of 12, two per register, each lane
// spreading its four pixels with one shuffle. The last load ends four bytes past the pixels.
__attribute__((target("avx2"))) void CopyAvx2(const uint8_t* source, uint32_t* texels, int32_t width) {
  constexpr char z = -128;
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, z, 3, 4, 5, z, 6, 7, 8, z, 9, 10, 11, z, 0, 1, 2, z, 3, 4, 5, z,
                                          6, 7, 8, z, 9, 10, 11, z);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
  int32_t x = 0;
  for (; 3 * (x + 16) + 4 <= 3 * width; x += 16) {
    const uint8_t* p = source + 3 * x;
    __m256i first = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
    __m256i second = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 24))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 36)), 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(texels + x),
                        _mm256_or_si256(_mm256_shuffle_epi8(first, spread), opaque));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(texels + x + 8),
                        _mm256_or_si256(_mm256_shuffle_epi8(second, spread), opaque));
  }
  CopySse2(source + 3 * x, texels + x, width - x);
}

}  // namespace

RowCopyPath BestRowCopyPath() {
  static const RowCopyPath best = __builtin_cpu_supports("avx2") ? RowCopyPath::Avx2 : RowCopyPath::Sse2;
  return best;
}

void CopyRowToX8R8G8B8(RowCopyPath path, const uint8_t* source, uint32_t* texels, int32_t width) {
  switch (path) {
    case RowCopyPath::Generic: CopyGeneric(source, texels, 0, width); break;
    case RowCopyPath::Sse2: CopySse2(source, texels, width); break;
    case RowCopyPath::Avx2: CopyAvx2(source, texels, width); break;
  }
}
