#include "platform/movie/MovieYuvToRgb.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::movie_detail {

namespace {

// swscale's limited-range table converter in arithmetic form. Its luma table maps an index n
// to (n * kCy + kLumaBias) >> 16, clipped to a byte; each colour indexes it with Y plus a
// chroma offset per channel, ((c * inc) >> 16) - (inc >> 9), where inc is the BT.601
// coefficient divided by the luma gain. The table is placed 326 entries in where a centred one
// would be 384, so Y 235 gives 253 rather than 255; the pictures keep that look.
constexpr int64_t kCy = (int64_t{1} << 16) * 255 / 219;
constexpr int64_t kLumaBias = -(int64_t{384} << 16) + 326 * kCy - (int64_t{16} << 16) + 0x8000;

constexpr int64_t ChromaInc(int64_t coefficient) { return (coefficient * 65536 + 0x8000) / kCy; }
// BT.601 in 16.16 fixed point over the 224 steps of limited-range chroma: 1.402, 1.772, 0.344
// and 0.714 times 255 / 224.
constexpr int64_t kIncRv = ChromaInc(104597);
constexpr int64_t kIncBu = ChromaInc(132201);
constexpr int64_t kIncGu = ChromaInc(-25675);
constexpr int64_t kIncGv = ChromaInc(-53279);

constexpr int ChromaOffset(int c, int64_t inc) { return static_cast<int>(((c * inc) >> 16) - (inc >> 9)); }

inline uint8_t Luma(int n) {
  return static_cast<uint8_t>(std::clamp(static_cast<int>((n * kCy + kLumaBias) >> 16), 0, 255));
}

void RowGeneric(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out, int from, int width) {
  for (int x = from; x < width; ++x) {
    int cu = u[x / 2];
    int cv = v[x / 2];
    int luma = y[x];
    out[3 * x] = Luma(luma + ChromaOffset(cu, kIncBu));
    out[3 * x + 1] = Luma(luma + ChromaOffset(cu, kIncGu) + ChromaOffset(cv, kIncGv));
    out[3 * x + 2] = Luma(luma + ChromaOffset(cv, kIncRv));
  }
}

void MixGeneric(const uint8_t* a, const uint8_t* b, uint8_t* out, int from, int count) {
  for (int i = from; i < count; ++i) out[i] = static_cast<uint8_t>((a[i] + b[i] + 1) >> 1);
}

// The vector forms split each multiplier that does not fit 16 bits into 65536 plus a part
// that does, so the products stay exact: (c * inc) >> 16 == c + ((c * (inc - 65536)) >> 16).
constexpr int kMulBu = static_cast<int>(kIncBu - 65536);
constexpr int kMulRv = static_cast<int>(kIncRv - 65536);
constexpr int kMulGu = static_cast<int>(kIncGu);
constexpr int kMulGv = static_cast<int>(kIncGv + 65536);
constexpr int kBiasBu = static_cast<int>(kIncBu >> 9);
constexpr int kBiasRv = static_cast<int>(kIncRv >> 9);
constexpr int kBiasGu = static_cast<int>(kIncGu >> 9);
constexpr int kBiasGv = static_cast<int>(kIncGv >> 9);
static_assert(kMulBu > 0 && kMulBu < 65536 && kMulRv > 0 && kMulRv < 65536);
static_assert(kMulGu >= -32768 && kMulGu < 0 && kMulGv > 0 && kMulGv < 65536);
// Over every index the offsets can make, Luma(n) == clip(m + ((m * kLumaMul) >> 16) - kLumaLift)
// with m = n + kLumaShift, which takes one 16-bit multiply; the vector forms add the shift
// to the chroma offsets.
constexpr int kLumaMul = static_cast<int>(kCy - 65536);
constexpr int kLumaShift = 31;
constexpr int kLumaLift = 56;
static_assert(kLumaMul > 0 && kLumaMul < 32768);

constexpr int ClipByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
constexpr bool LumaShortcutHolds() {
  for (int n = -1024; n < 1024; ++n) {
    int m = n + kLumaShift;
    int shortcut = ClipByte(m + ((m * kLumaMul) >> 16) - kLumaLift);
    if (shortcut != ClipByte(static_cast<int>((n * kCy + kLumaBias) >> 16))) return false;
  }
  return true;
}
static_assert(LumaShortcutHolds());

// Eight 16-bit lanes at a time; the offsets come with kLumaShift added.
struct Sse2Ops {
  static __m128i Luma(__m128i m) {
    __m128i product = _mm_mulhi_epi16(m, _mm_set1_epi16(kLumaMul));
    return _mm_add_epi16(m, _mm_sub_epi16(product, _mm_set1_epi16(kLumaLift)));
  }
  static __m128i OffsetB(__m128i u) {
    __m128i m = _mm_mulhi_epu16(u, _mm_set1_epi16(static_cast<int16_t>(kMulBu)));
    return _mm_add_epi16(_mm_add_epi16(u, m), _mm_set1_epi16(kLumaShift - kBiasBu));
  }
  static __m128i OffsetR(__m128i v) {
    __m128i m = _mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<int16_t>(kMulRv)));
    return _mm_add_epi16(_mm_add_epi16(v, m), _mm_set1_epi16(kLumaShift - kBiasRv));
  }
  static __m128i OffsetG(__m128i u, __m128i v) {
    __m128i gu = _mm_mulhi_epi16(u, _mm_set1_epi16(kMulGu));
    __m128i gv = _mm_sub_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<int16_t>(kMulGv))), v);
    return _mm_add_epi16(_mm_add_epi16(gu, gv), _mm_set1_epi16(kLumaShift - kBiasGu - kBiasGv));
  }
};

// Four B, G, R, 0 pixels to their twelve bytes.
void StoreTwelve(__m128i pixels, uint8_t* out) {
  const __m128i low24 = _mm_set1_epi64x(0x0000000000FFFFFFll);
  const __m128i high24 = _mm_set1_epi64x(0x0000FFFFFF000000ll);
  __m128i packed = _mm_or_si128(_mm_and_si128(pixels, low24), _mm_and_si128(_mm_srli_epi64(pixels, 8), high24));
  __m128i lowHalf = _mm_and_si128(packed, _mm_set_epi64x(0, -1));
  __m128i joined = _mm_or_si128(lowHalf, _mm_srli_si128(_mm_and_si128(packed, _mm_set_epi64x(-1, 0)), 2));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), joined);
  int32_t tail = _mm_cvtsi128_si32(_mm_srli_si128(joined, 8));
  std::memcpy(out + 8, &tail, sizeof tail);
}

void StoreEightSse2(__m128i b, __m128i g, __m128i r, uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  __m128i bg = _mm_unpacklo_epi8(_mm_packus_epi16(b, b), _mm_packus_epi16(g, g));
  __m128i r0 = _mm_unpacklo_epi8(_mm_packus_epi16(r, r), zero);
  StoreTwelve(_mm_unpacklo_epi16(bg, r0), out);
  StoreTwelve(_mm_unpackhi_epi16(bg, r0), out + 12);
}

void RowSse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out, int width) {
  const __m128i zero = _mm_setzero_si128();
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    __m128i cu = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x / 2)), zero);
    __m128i cv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x / 2)), zero);
    __m128i ob = Sse2Ops::OffsetB(cu);
    __m128i og = Sse2Ops::OffsetG(cu, cv);
    __m128i orr = Sse2Ops::OffsetR(cv);
    __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
    for (int half = 0; half < 2; ++half) {
      __m128i l = half == 0 ? _mm_unpacklo_epi8(luma, zero) : _mm_unpackhi_epi8(luma, zero);
      __m128i db = half == 0 ? _mm_unpacklo_epi16(ob, ob) : _mm_unpackhi_epi16(ob, ob);
      __m128i dg = half == 0 ? _mm_unpacklo_epi16(og, og) : _mm_unpackhi_epi16(og, og);
      __m128i dr = half == 0 ? _mm_unpacklo_epi16(orr, orr) : _mm_unpackhi_epi16(orr, orr);
      StoreEightSse2(Sse2Ops::Luma(_mm_add_epi16(l, db)), Sse2Ops::Luma(_mm_add_epi16(l, dg)),
                     Sse2Ops::Luma(_mm_add_epi16(l, dr)), out + 3 * (x + 8 * half));
    }
  }
  RowGeneric(y, u, v, out, x, width);
}

void MixSse2(const uint8_t* a, const uint8_t* b, uint8_t* out, int count) {
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_avg_epu8(va, vb));
  }
  MixGeneric(a, b, out, i, count);
}

#define VELUNE_AVX2 __attribute__((target("avx2")))

VELUNE_AVX2 __m256i LumaAvx2(__m256i m) {
  __m256i product = _mm256_mulhi_epi16(m, _mm256_set1_epi16(kLumaMul));
  return _mm256_add_epi16(m, _mm256_sub_epi16(product, _mm256_set1_epi16(kLumaLift)));
}

// The shuffles that lay out one 128-bit lane of 16 pixels as 48 bytes B, G, R: a lane of a
// channel holds its even pixels in bytes 0-7 and its odd ones in bytes 8-15, and part `part`
// of the output takes from it the bytes of that channel (the others are zeroed).
struct LaneShuffle {
  alignas(32) char bytes[32];
};
constexpr LaneShuffle MakeLaneShuffle(int part, int channel) {
  LaneShuffle m{};
  for (int j = 0; j < 16; ++j) {
    int k = 16 * part + j;
    int pixel = k / 3;
    char index = static_cast<char>(k % 3 == channel ? (pixel % 2 == 0 ? pixel / 2 : 8 + pixel / 2) : -128);
    m.bytes[j] = index;
    m.bytes[16 + j] = index;
  }
  return m;
}
constexpr LaneShuffle kLaneShuffles[3][3] = {
    {MakeLaneShuffle(0, 0), MakeLaneShuffle(0, 1), MakeLaneShuffle(0, 2)},
    {MakeLaneShuffle(1, 0), MakeLaneShuffle(1, 1), MakeLaneShuffle(1, 2)},
    {MakeLaneShuffle(2, 0), MakeLaneShuffle(2, 1), MakeLaneShuffle(2, 2)},
};

VELUNE_AVX2 __m256i LanePart(__m256i b, __m256i g, __m256i r, int part) {
  const auto* m = kLaneShuffles[part];
  __m256i fromB = _mm256_shuffle_epi8(b, _mm256_load_si256(reinterpret_cast<const __m256i*>(m[0].bytes)));
  __m256i fromG = _mm256_shuffle_epi8(g, _mm256_load_si256(reinterpret_cast<const __m256i*>(m[1].bytes)));
  __m256i fromR = _mm256_shuffle_epi8(r, _mm256_load_si256(reinterpret_cast<const __m256i*>(m[2].bytes)));
  return _mm256_or_si256(fromB, _mm256_or_si256(fromG, fromR));
}

// Thirty-two pixels a step. Even and odd pixels go in separate registers, so that the 16-bit
// lane i of both meets chroma sample i without doubling it.
VELUNE_AVX2 void RowAvx2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out, int width) {
  const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    __m256i cu = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + x / 2)));
    __m256i cv = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + x / 2)));
    __m256i ob = _mm256_add_epi16(
        _mm256_add_epi16(cu, _mm256_mulhi_epu16(cu, _mm256_set1_epi16(static_cast<int16_t>(kMulBu)))),
        _mm256_set1_epi16(kLumaShift - kBiasBu));
    __m256i orr = _mm256_add_epi16(
        _mm256_add_epi16(cv, _mm256_mulhi_epu16(cv, _mm256_set1_epi16(static_cast<int16_t>(kMulRv)))),
        _mm256_set1_epi16(kLumaShift - kBiasRv));
    __m256i gu = _mm256_mulhi_epi16(cu, _mm256_set1_epi16(kMulGu));
    __m256i gv = _mm256_sub_epi16(_mm256_mulhi_epu16(cv, _mm256_set1_epi16(static_cast<int16_t>(kMulGv))), cv);
    __m256i og = _mm256_add_epi16(_mm256_add_epi16(gu, gv), _mm256_set1_epi16(kLumaShift - kBiasGu - kBiasGv));
    __m256i luma = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + x));
    __m256i even = _mm256_and_si256(luma, lowBytes);
    __m256i odd = _mm256_srli_epi16(luma, 8);
    __m256i b = _mm256_packus_epi16(LumaAvx2(_mm256_add_epi16(even, ob)), LumaAvx2(_mm256_add_epi16(odd, ob)));
    __m256i g = _mm256_packus_epi16(LumaAvx2(_mm256_add_epi16(even, og)), LumaAvx2(_mm256_add_epi16(odd, og)));
    __m256i r = _mm256_packus_epi16(LumaAvx2(_mm256_add_epi16(even, orr)), LumaAvx2(_mm256_add_epi16(odd, orr)));
    // Each lane now makes 48 bytes: the low lane pixels 0-15, the high lane 16-31.
    __m256i part0 = LanePart(b, g, r, 0);
    __m256i part1 = LanePart(b, g, r, 1);
    __m256i part2 = LanePart(b, g, r, 2);
    auto* dst = reinterpret_cast<__m256i*>(out + 3 * x);
    _mm256_storeu_si256(dst, _mm256_permute2x128_si256(part0, part1, 0x20));
    _mm256_storeu_si256(dst + 1, _mm256_permute2x128_si256(part2, part0, 0x30));
    _mm256_storeu_si256(dst + 2, _mm256_permute2x128_si256(part1, part2, 0x31));
  }
  RowSse2(y + x, u + x / 2, v + x / 2, out + 3 * x, width - x);
}

#undef VELUNE_AVX2

// The chroma rows swscale blends for picture row y: the first and the last row lean on the
// edge, the others alternate between the two rows around them and the one they sit on.
void ChromaRows(int y, int height, int* first, int* second) {
  int chromaHeight = height / 2;
  if (y == 0) {
    *first = *second = 0;
  } else if (y == height - 1) {
    *first = chromaHeight - 2;
    *second = chromaHeight - 1;
  } else if (y % 2 == 1) {
    *first = *second = y / 2;
  } else {
    *first = y / 2 - 1;
    *second = y / 2;
  }
}

}  // namespace

bool FastConvertHandles(int width, int height) {
  return width >= 2 && width % 2 == 0 && height >= 8 && height % 2 == 0;
}

ConvertPath BestConvertPath() {
  static const ConvertPath best = __builtin_cpu_supports("avx2") ? ConvertPath::Avx2 : ConvertPath::Sse2;
  return best;
}

void ConvertYuv420ToBgr24(ConvertPath path, const Yuv420Picture& picture, uint8_t* row0, ptrdiff_t stride) {
  const int width = picture.width;
  const int chromaWidth = width / 2;
  std::vector<uint8_t> mixed(static_cast<size_t>(chromaWidth) * 2);
  for (int y = 0; y < picture.height; ++y) {
    int first = 0;
    int second = 0;
    ChromaRows(y, picture.height, &first, &second);
    const uint8_t* u = picture.planes[1] + static_cast<ptrdiff_t>(first) * picture.strides[1];
    const uint8_t* v = picture.planes[2] + static_cast<ptrdiff_t>(first) * picture.strides[2];
    if (first != second) {
      const uint8_t* u2 = picture.planes[1] + static_cast<ptrdiff_t>(second) * picture.strides[1];
      const uint8_t* v2 = picture.planes[2] + static_cast<ptrdiff_t>(second) * picture.strides[2];
      if (path == ConvertPath::Generic) {
        MixGeneric(u, u2, mixed.data(), 0, chromaWidth);
        MixGeneric(v, v2, mixed.data() + chromaWidth, 0, chromaWidth);
      } else {
        MixSse2(u, u2, mixed.data(), chromaWidth);
        MixSse2(v, v2, mixed.data() + chromaWidth, chromaWidth);
      }
      u = mixed.data();
      v = mixed.data() + chromaWidth;
    }
    const uint8_t* luma = picture.planes[0] + static_cast<ptrdiff_t>(y) * picture.strides[0];
    uint8_t* out = row0 + y * stride;
    switch (path) {
      case ConvertPath::Generic: RowGeneric(luma, u, v, out, 0, width); break;
      case ConvertPath::Sse2: RowSse2(luma, u, v, out, width); break;
      case ConvertPath::Avx2: RowAvx2(luma, u, v, out, width); break;
    }
  }
}

int PlayerSwscaleFlags() { return SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT; }

bool SwscaleYuv420ToBgr24(const Yuv420Picture& picture, uint8_t* row0, ptrdiff_t stride) {
  SwsContext* sws = sws_getContext(picture.width, picture.height, AV_PIX_FMT_YUV420P, picture.width, picture.height,
                                   AV_PIX_FMT_BGR24, PlayerSwscaleFlags(), nullptr, nullptr, nullptr);
  if (sws == nullptr) return false;
  uint8_t* dst[4] = {row0, nullptr, nullptr, nullptr};
  int dstStride[4] = {static_cast<int>(stride), 0, 0, 0};
  sws_scale(sws, picture.planes, picture.strides, 0, picture.height, dst, dstStride);
  sws_freeContext(sws);
  return true;
}

}  // namespace platform::movie_detail
