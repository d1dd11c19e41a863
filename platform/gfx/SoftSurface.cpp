/*
 * Holds pixels in one of several texel formats and hands them out raw through a lock or converted
 * to A8R8G8B8. A lock widens a range of stale rows, and the next call to Decoded converts just
 * that range into a cached 32-bit copy. DecodeTexel defines the value of a single texel, and the
 * row path has to agree with it bit for bit. A texture wraps one surface, which passes its
 * reference counting on to the texture. Default-pool objects stay listed in a shared registry for
 * as long as they live.
 */
#include "platform/gfx/SoftSurface.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

int BytesPerTexel(Format format) {
  switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
      return 4;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::A8P8:
    case Format::D16:
      return 2;
    case Format::P8:
      return 1;
    case Format::Unknown:
      break;
  }
  return 0;
}

bool IsColorFormat(Format format) { return format != Format::D16 && BytesPerTexel(format) != 0; }

namespace {

// Repeats the top bits in the freed low ones so that both ends of the range are exact: 31 gives
// 248 | 7 = 255, and 16 gives 128 | 4 = 132. A shift alone would stop at 248.
uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

// One texel of each format from its little-endian bits, shared by DecodeTexel and DecodeRow.
inline uint32_t FromR5G6B5(uint32_t v) {
  // Red needs no mask because v holds 16 bits at most. For example 0xF800 becomes 0xFFFF0000.
  return 0xFF000000u | Expand5(v >> 11) << 16 | Expand6((v >> 5) & 63) << 8 | Expand5(v & 31);
}
inline uint32_t FromX1R5G5B5(uint32_t v, uint32_t alpha) {
  return alpha | Expand5((v >> 10) & 31) << 16 | Expand5((v >> 5) & 31) << 8 | Expand5(v & 31);
}
inline uint32_t FromA1R5G5B5(uint32_t v) { return FromX1R5G5B5(v, (v & 0x8000) ? 0xFF000000u : 0); }
inline uint32_t FromA4R4G4B4(uint32_t v) {
  // Times 17 copies a nibble into both halves of its byte: 0xA * 17 = 0xAA. The unsigned 17 keeps
  // the shift by 24 out of a sign bit.
  return ((v >> 12) & 15) * 17u << 24 | ((v >> 8) & 15) * 17u << 16 | ((v >> 4) & 15) * 17u << 8 | (v & 15) * 17u;
}
inline uint32_t FromA8P8(uint32_t v) { return (v >> 8) << 24 | 0xFFFFFFu; }

inline uint32_t Bits16(const uint8_t* t) { return t[0] | t[1] << 8; }

template <typename Convert>
void DecodeRow16(const uint8_t* from, uint32_t* to, int count, Convert convert) {
  for (int x = 0; x < count; ++x) to[x] = convert(Bits16(from + 2 * x));
}

#if defined(__SSE2__)
inline __m128i Expand5(__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 3), _mm_srli_epi16(v, 2)); }
inline __m128i Expand6(__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 2), _mm_srli_epi16(v, 4)); }
// The shift works within each 16-bit lane, so the mask has only the texel's own higher fields to
// remove.
inline __m128i Bits(__m128i v, int shift, int mask) {
  return _mm_and_si128(_mm_srli_epi16(v, shift), _mm_set1_epi16(static_cast<int16_t>(mask)));
}

// The From functions eight texels at a time in 16-bit lanes: halves(v, bg, ra) gives each texel's
// blue | green << 8 and red | alpha << 8, which interleave to A8R8G8B8. Answers the texels done.
template <typename Halves>
int DecodeBlocks(const uint8_t* from, uint32_t* to, int count, Halves halves) {
  int x = 0;
  // Whole blocks only, so nothing is read or written past count: with 19 texels this stops at 16
  // and leaves 3 to the caller.
  for (; x + 8 <= count; x += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * x));
    __m128i bg, ra;
    halves(v, bg, ra);
    // Interleaving puts bg in the low half and ra in the high half of each 32-bit texel; the low
    // four texels go out here and the high four below.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x + 4), _mm_unpackhi_epi16(bg, ra));
  }
  return x;
}

int DecodeBlocks(Format format, const uint8_t* from, uint32_t* to, int count) {
  const __m128i alphaByte = _mm_set1_epi16(static_cast<int16_t>(0xFF00));
  switch (format) {
    case Format::R5G6B5:
      return DecodeBlocks(from, to, count, [&](__m128i v, __m128i& bg, __m128i& ra) {
        bg = _mm_or_si128(Expand5(Bits(v, 0, 31)), _mm_slli_epi16(Expand6(Bits(v, 5, 63)), 8));
        ra = _mm_or_si128(Expand5(_mm_srli_epi16(v, 11)), alphaByte);
      });
    case Format::X1R5G5B5:
    case Format::A1R5G5B5: {
      const bool opaque = format == Format::X1R5G5B5;
      return DecodeBlocks(from, to, count, [&](__m128i v, __m128i& bg, __m128i& ra) {
        bg = _mm_or_si128(Expand5(Bits(v, 0, 31)), _mm_slli_epi16(Expand5(Bits(v, 5, 31)), 8));
        // The arithmetic shift spreads bit 15 over the lane, so 0x8000 becomes 0xFFFF and the mask
        // leaves alpha 255 in the high byte; a clear bit leaves 0.
        const __m128i alpha = opaque ? alphaByte : _mm_and_si128(_mm_srai_epi16(v, 15), alphaByte);
        ra = _mm_or_si128(Expand5(Bits(v, 10, 31)), alpha);
      });
    }
    case Format::A4R4G4B4:
      // Each nibble n becomes n * 17, n | n << 4.
      return DecodeBlocks(from, to, count, [](__m128i v, __m128i& bg, __m128i& ra) {
        const auto expand4 = [](__m128i n) { return _mm_or_si128(n, _mm_slli_epi16(n, 4)); };
        bg = _mm_or_si128(expand4(Bits(v, 0, 15)), _mm_slli_epi16(expand4(Bits(v, 4, 15)), 8));
        ra = _mm_or_si128(expand4(Bits(v, 8, 15)), _mm_slli_epi16(expand4(_mm_srli_epi16(v, 12)), 8));
      });
    case Format::A8P8:
      return DecodeBlocks(from, to, count, [&](__m128i v, __m128i& bg, __m128i& ra) {
        bg = _mm_set1_epi16(-1);
        ra = _mm_or_si128(_mm_and_si128(v, alphaByte), _mm_set1_epi16(0xFF));
      });
    default:
      // No texels done, which sends the whole row through the scalar code.
      return 0;
  }
}
#else
int DecodeBlocks(Format, const uint8_t*, uint32_t*, int) { return 0; }
#endif

// DecodeTexel over a row of texels.
void DecodeRow(Format format, const uint8_t* from, uint32_t* to, int count) {
  // The scalar loops below finish what the blocks left, which is the entire row when there is no
  // block version for the format or the build.
  const int done = DecodeBlocks(format, from, to, count);
  from += 2 * done;
  to += done;
  count -= done;
  switch (format) {
    case Format::R5G6B5:
      return DecodeRow16(from, to, count, FromR5G6B5);
    case Format::X1R5G5B5:
      return DecodeRow16(from, to, count, [](uint32_t v) { return FromX1R5G5B5(v, 0xFF000000u); });
    case Format::A1R5G5B5:
      return DecodeRow16(from, to, count, FromA1R5G5B5);
    case Format::A4R4G4B4:
      return DecodeRow16(from, to, count, FromA4R4G4B4);
    case Format::A8P8:
      return DecodeRow16(from, to, count, FromA8P8);
    default:
      for (int x = 0; x < count; ++x) to[x] = DecodeTexel(format, from + x * BytesPerTexel(format));
      return;
  }
}

}  // namespace

uint32_t DecodeTexel(Format format, const uint8_t* t) {
  switch (format) {
    case Format::A8R8G8B8:
      // The top byte is widened to unsigned first: as a promoted int, 0x80 or more shifted by 24
      // would reach the sign bit.
      return t[0] | t[1] << 8 | t[2] << 16 | static_cast<uint32_t>(t[3]) << 24;
    case Format::X8R8G8B8:
      return t[0] | t[1] << 8 | t[2] << 16 | 0xFF000000u;
    case Format::R5G6B5:
      return FromR5G6B5(Bits16(t));
    case Format::X1R5G5B5:
      return FromX1R5G5B5(Bits16(t), 0xFF000000u);
    case Format::A1R5G5B5:
      return FromA1R5G5B5(Bits16(t));
    case Format::A4R4G4B4:
      return FromA4R4G4B4(Bits16(t));
    case Format::A8P8:
      return FromA8P8(Bits16(t));
    case Format::P8:
      return 0xFFFFFFFFu;
    case Format::D16:
      // A depth comes back as its raw 16-bit value, not as a colour.
      return Bits16(t);
    case Format::Unknown:
      break;
  }
  return 0;
}

SoftSurface* SoftSurface::Create(Format format, uint32_t usage, Pool pool, int width, int height, bool lockable,
                                 std::shared_ptr<ResourceRegistry> registry) {
  return new SoftSurface(format, usage, pool, width, height, lockable, nullptr, std::move(registry));
}

SoftSurface::SoftSurface(Format format, uint32_t usage, Pool pool, int width, int height, bool lockable,
                         SoftTexture* container, std::shared_ptr<ResourceRegistry> registry)
    : format(format),
      usage(usage),
      pool(pool),
      width(width),
      height(height),
      bytesPerTexel(BytesPerTexel(format)),
      pitch(width * BytesPerTexel(format)),
      lockable(lockable),
      bytes(static_cast<size_t>(width) * height * BytesPerTexel(format), 0),
      container_(container),
      registry_(std::move(registry)),
      staleBottom_(height) {
  // A texture's surface is entered under the texture's address, so the set names the object that
  // callers hold. The destructor must build the same key to remove it.
  if (registry_ && pool == Pool::Default) {
    std::lock_guard lock(registry_->mutex);
    registry_->defaultPool.insert(container_ ? static_cast<const void*>(container_) : this);
  }
}

SoftSurface::~SoftSurface() {
  if (registry_ && pool == Pool::Default) {
    std::lock_guard lock(registry_->mutex);
    registry_->defaultPool.erase(container_ ? static_cast<const void*>(container_) : this);
  }
}

// A surface inside a texture is a member of it and cannot be freed alone, so a reference to either
// keeps both alive.
uint32_t SoftSurface::AddRef() { return container_ ? container_->AddRef() : Surface::AddRef(); }

uint32_t SoftSurface::Release() { return container_ ? container_->Release() : Surface::Release(); }

HResult SoftSurface::GetDesc(SurfaceDesc* desc) const {
  if (!desc) return kErrInvalidCall;
  desc->format = format;
  desc->usage = usage;
  desc->pool = pool;
  desc->width = static_cast<uint32_t>(width);
  desc->height = static_cast<uint32_t>(height);
  return kOk;
}

// Succeeds for one holder at a time. A given rectangle must be non-empty and inside the surface; a
// null one means all of it. The returned pointer is to the rectangle's first texel, but the pitch
// remains the surface's: for 16-bit texels at width 100, left 10 and top 3 give byte offset 3 *
// 200 + 20 = 620.
HResult SoftSurface::LockRect(LockedRect* locked, const Rect* rect, uint32_t) {
  if (!locked || !lockable) return kErrInvalidCall;
  int left = 0, top = 0;
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > width || rect->bottom > height || rect->left >= rect->right ||
        rect->top >= rect->bottom)
      return kErrInvalidCall;
    left = rect->left;
    top = rect->top;
  }
  bool expected = false;
  // Test and set in one step, so that of two simultaneous callers one fails. Coming after the
  // argument checks, it cannot leave the surface locked on a bad rectangle.
  if (!locked_.compare_exchange_strong(expected, true)) return kErrInvalidCall;
  // Whole rows are marked, whatever the rectangle's width, and already at the lock, since
  // UnlockRect is not told what was written.
  MarkWritten(top, rect ? rect->bottom : height);
  locked->pitch = pitch;
  locked->bits = Row(top) + left * bytesPerTexel;
  return kOk;
}

// Keeps one range that covers all pending locks: rows 2 to 5 and then 10 to 12 become 2 to 12,
// including untouched rows between. An empty range is replaced rather than merged, or its zeros
// would pull the top up to row 0.
void SoftSurface::MarkWritten(int top, int bottom) {
  std::lock_guard lock(decodedMutex_);
  if (staleTop_ >= staleBottom_) {
    staleTop_ = top;
    staleBottom_ = bottom;
  } else {
    staleTop_ = std::min(staleTop_, top);
    staleBottom_ = std::max(staleBottom_, bottom);
  }
  stale_.store(true, std::memory_order_release);
}

const SoftSurface* SoftSurface::Decoded() const {
  if (bytesPerTexel == 4 || !IsColorFormat(format) || locked_.load(std::memory_order_acquire)) return nullptr;
  // The usual path takes no mutex. This acquire pairs with the release store at the end, so a
  // thread that sees false also sees the finished rows.
  if (!stale_.load(std::memory_order_acquire)) return decoded_.get();
  std::lock_guard lock(decodedMutex_);
  if (!decoded_) {
    // The copy gets no registry and no container, so it is not listed as a device object and its
    // owner frees it. Being 32-bit, it never makes a decoded copy of its own.
    decoded_ = std::make_unique<SoftSurface>(Format::A8R8G8B8, 0u, Pool::SystemMem, width, height, false, nullptr,
                                             nullptr);
    // A new copy holds only zeros, so every row has to be decoded.
    staleTop_ = 0;
    staleBottom_ = height;
  }
  for (int y = staleTop_; y < staleBottom_; ++y) DecodeRow(format, Row(y), decoded_->Row32(y), width);
  // The range is emptied before the flag is cleared, both under the mutex, so the next lock starts
  // a new range.
  staleTop_ = staleBottom_ = 0;
  stale_.store(false, std::memory_order_release);
  return decoded_.get();
}

HResult SoftSurface::UnlockRect() {
  bool expected = true;
  // Fails when the surface is not locked, so a second unlock in a row reports an error.
  return locked_.compare_exchange_strong(expected, false) ? kOk : kErrInvalidCall;
}

namespace {

// A plain tally that orders no other memory, hence the relaxed accesses.
std::atomic<uint32_t> g_LiveTextures{0};

}  // namespace

SoftTexture::SoftTexture(Format format, uint32_t usage, Pool pool, int width, int height,
                         std::shared_ptr<ResourceRegistry> registry)
    : level0_(format, usage, pool, width, height, pool != Pool::Default, this, std::move(registry)) {
  g_LiveTextures.fetch_add(1, std::memory_order_relaxed);
}

SoftTexture::~SoftTexture() { g_LiveTextures.fetch_sub(1, std::memory_order_relaxed); }

uint32_t LiveTextureCount() { return g_LiveTextures.load(std::memory_order_relaxed); }

HResult SoftTexture::GetLevelDesc(uint32_t level, SurfaceDesc* desc) const {
  return level == 0 ? level0_.GetDesc(desc) : kErrInvalidCall;
}

HResult SoftTexture::GetSurfaceLevel(uint32_t level, Surface** surface) {
  if (level != 0 || !surface) return kErrInvalidCall;
  // The reference lands on the texture, and the caller gives it back by calling Release on the
  // surface.
  level0_.AddRef();
  *surface = &level0_;
  return kOk;
}

HResult SoftTexture::LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) {
  return level == 0 ? level0_.LockRect(locked, rect, flags) : kErrInvalidCall;
}

HResult SoftTexture::UnlockRect(uint32_t level) { return level == 0 ? level0_.UnlockRect() : kErrInvalidCall; }

// A null pointer also gives null, so the readers below need a single check for both cases.
SoftSurface* AsSoft(Surface* surface) { return dynamic_cast<SoftSurface*>(surface); }
const SoftSurface* AsSoft(const Surface* surface) { return dynamic_cast<const SoftSurface*>(surface); }
SoftTexture* AsSoft(Texture* texture) { return dynamic_cast<SoftTexture*>(texture); }

// Row by row from the top, empty if the surface is not a software one. It decodes straight from
// the bytes rather than through Decoded, so it also works on 32-bit, depth and locked surfaces.
std::vector<uint32_t> ReadSurfacePixels(const Surface* surface) {
  const SoftSurface* soft = AsSoft(surface);
  std::vector<uint32_t> pixels;
  if (!soft) return pixels;
  pixels.reserve(static_cast<size_t>(soft->width) * soft->height);
  for (int y = 0; y < soft->height; ++y)
    for (int x = 0; x < soft->width; ++x) pixels.push_back(soft->Texel(x, y));
  return pixels;
}

uint32_t ReadSurfacePixel(const Surface* surface, int x, int y) {
  const SoftSurface* soft = AsSoft(surface);
  // Out of range reads as 0, which a caller cannot tell from a transparent black texel or a zero
  // depth.
  if (!soft || x < 0 || y < 0 || x >= soft->width || y >= soft->height) return 0;
  return soft->Texel(x, y);
}

}  // namespace platform
