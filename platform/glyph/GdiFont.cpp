/*
 * Turns a logical font and a Shift-JIS code into metrics and coverage bitmaps, with FreeType doing
 * the rasterising. A glyph request decodes the code to Unicode, asks the font selected into the DC
 * for an image in levels 0..64, and repacks those levels into the requested GDI format. The font
 * file is opened at the first metrics or glyph request, and results are then kept in the font
 * object. One non-recursive mutex guards the FreeType work, the caches and the substitute glyph
 * source, so a function holding it must not call another that takes it.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/glyph/FontFace.h"
#include "platform/glyph/FreeType.h"
#include "platform/glyph/GdiObjects.h"
#include "platform/text/Text.h"

namespace platform {
namespace {

std::mutex g_ftMutex;
GlyphSource* g_source = nullptr;

constexpr int kDefaultHeight = 16;
constexpr int kBoldWeight = 600;

}  // namespace

struct FaceHandle {
  FT_Face face = nullptr;
  double ppem = 0;
  int ascent = 0;
  int descent = 0;
  ~FaceHandle() {
    CloseFreeTypeFace(face);
  }
};

bool IsSjisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool DecodeSjisCode(unsigned code, char32_t* out) {
  if (code < 0x100) {
    if (IsSjisLead(static_cast<uint8_t>(code))) return false;
  } else {
    auto lead = static_cast<uint8_t>(code >> 8);
    auto trail = static_cast<uint8_t>(code);
    if (code > 0xFFFF || !IsSjisLead(lead) || trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
  }
  std::optional<char32_t> ch = SjisCodeToUnicode(code);
  if (!ch) return false;
  *out = *ch;
  return true;
}

void SetGlyphSourceForTesting(GlyphSource* source) {
  std::lock_guard<std::mutex> lock(g_ftMutex);
  g_source = source;
}

GdiFont::GdiFont(const LogFont& f) : logFont(f) {
  // OpenFace treats a height that is not above zero as an em height, so a zero left here would ask
  // for a size of 0.
  if (logFont.height == 0) logFont.height = kDefaultHeight;
}

GdiFont::~GdiFont() {
  std::lock_guard<std::mutex> lock(g_ftMutex);
  // Members are destroyed after this body ends and the lock is released, so the face is closed
  // explicitly while the mutex is still held.
  face_.reset();
}

bool GdiFont::OpenFace() {
  // One attempt per font: a failure is remembered too, and later calls answer false without
  // resolving the file again.
  if (faceTried_) return face_ != nullptr;
  faceTried_ = true;
  FontFile file = ResolveFontFace(logFont.faceName);
  if (file.path.empty()) return false;
  auto handle = std::make_unique<FaceHandle>();
  handle->face = OpenFreeTypeFace(file.path, file.index);
  if (handle->face == nullptr) return false;
  FT_Face face = handle->face;
  double upem = face->units_per_EM ? face->units_per_EM : 1000;
  double winAscent = face->ascender;
  double winDescent = -face->descender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
  }
  if (winAscent + winDescent <= 0) winAscent = upem;
  // A positive height is the cell (ascent + descent); a negative one the em.
  if (logFont.height > 0) {
    // With 1000 units per em, extents 880 and 320 and height 24, ppem is 24 * 1000 / 1200 = 20,
    // the ascent rounds from 17.6 to 18 and the descent takes the remaining 6. Taking the
    // remainder keeps the sum exactly equal to the requested height.
    int h = logFont.height;
    handle->ppem = h * upem / (winAscent + winDescent);
    handle->ascent = static_cast<int>(std::lround(winAscent * h / (winAscent + winDescent)));
    handle->descent = h - handle->ascent;
  } else {
    handle->ppem = -logFont.height;
    handle->ascent = static_cast<int>(std::lround(winAscent * handle->ppem / upem));
    handle->descent = static_cast<int>(std::lround(winDescent * handle->ppem / upem));
  }
  FT_Size_RequestRec req = {};
  req.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
  // FreeType takes 26.6 fixed point here, so a fractional em survives: 18.5 pixels becomes 1184.
  // Width follows height, which leaves logFont.width without effect on the glyphs.
  req.width = static_cast<FT_Long>(std::lround(handle->ppem * 64));
  req.height = req.width;
  if (FT_Request_Size(face, &req) != 0) return false;
  face_ = std::move(handle);
  return true;
}

bool GdiFont::Metrics(FontFaceMetric* out) {
  std::lock_guard<std::mutex> lock(g_ftMutex);
  // The substitute source comes before the cache and its answers are not stored, so removing it
  // brings back the font file's own values.
  if (g_source) return g_source->Metrics(logFont, out);
  if (haveMetrics_) {
    *out = metrics_;
    return true;
  }
  if (!OpenFace()) return false;
  FT_Face face = face_->face;
  double scale = face_->ppem / (face->units_per_EM ? face->units_per_EM : 1000);
  metrics_.ascent = face_->ascent;
  metrics_.descent = face_->descent;
  metrics_.internalLeading = std::max(0, face_->ascent + face_->descent - static_cast<int>(std::lround(face_->ppem)));
  int avg = 0;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2)
    avg = static_cast<int>(std::lround(os2->xAvgCharWidth * scale));
  metrics_.aveCharWidth = avg > 0 ? avg : static_cast<int>(std::lround(face_->ppem / 2));
  metrics_.maxCharWidth = static_cast<int>(std::lround(face->max_advance_width * scale));
  haveMetrics_ = true;
  *out = metrics_;
  return true;
}

bool GdiFont::Glyph(unsigned sjisCode, char32_t ch, GlyphImage* out) {
  std::lock_guard<std::mutex> lock(g_ftMutex);
  if (g_source) return g_source->Glyph(logFont, sjisCode, ch, out);
  // The character alone is the key, so logFont's height, weight and italic must not change once a
  // glyph is cached.
  if (auto it = cache_.find(ch); it != cache_.end()) {
    *out = it->second;
    return true;
  }
  if (!OpenFace()) return false;
  FT_Face face = face_->face;
  // A character the font lacks has index 0, so the font's missing-glyph shape is loaded and the
  // call can still succeed.
  FT_UInt index = FT_Get_Char_Index(face, ch);
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  // Both effects change the outline, so they must come before rendering. Emboldening also widens
  // the advance, which is therefore read afterwards.
  if (logFont.weight >= kBoldWeight) FT_GlyphSlot_Embolden(slot);
  if (logFont.italic) FT_GlyphSlot_Oblique(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  GlyphImage image;
  // advance.x is in 64ths of a pixel: 680 (10.625) becomes 712 >> 6 = 11.
  image.metric.cellIncX = static_cast<int>((slot->advance.x + 32) >> 6);
  image.metric.cellIncY = 0;
  // A blank such as a space keeps levels empty while reporting a 1 x 1 box; that mismatch is how
  // GetGlyphOutlineSjis recognises a glyph without ink.
  if (bm.width == 0 || bm.rows == 0) {
    image.metric.blackBoxX = 1;
    image.metric.blackBoxY = 1;
    image.metric.originX = 0;
    image.metric.originY = 0;
  } else {
    image.metric.blackBoxX = bm.width;
    image.metric.blackBoxY = bm.rows;
    image.metric.originX = slot->bitmap_left;
    image.metric.originY = slot->bitmap_top;
    image.levels.resize(static_cast<size_t>(bm.width) * bm.rows);
    for (unsigned r = 0; r < bm.rows; ++r) {
      const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
      // Coverage 0..255 is rounded to 0..64: 255 gives 16447 / 255 = 64 and 128 gives 8319 / 255 =
      // 32.
      for (unsigned c = 0; c < bm.width; ++c)
        image.levels[r * bm.width + c] = static_cast<uint8_t>((src[c] * 64 + 127) / 255);
    }
  }
  cache_.emplace(ch, image);
  *out = std::move(image);
  return true;
}

// ---- the calls ---------------------------------------------------------------------------

GdiFont* CreateGdiFont(const LogFont& font) { return new GdiFont(font); }

GdiFont* CreateGdiFont(int height, int width, int escapement, int orientation, int weight,
                       bool italic, bool underline, bool strikeOut, uint8_t charSet,
                       uint8_t outPrecision, uint8_t clipPrecision, uint8_t quality,
                       uint8_t pitchAndFamily, const std::string& faceName) {
  LogFont f;
  f.height = height;
  f.width = width;
  f.escapement = escapement;
  f.orientation = orientation;
  f.weight = weight;
  f.italic = italic;
  f.underline = underline;
  f.strikeOut = strikeOut;
  f.charSet = charSet;
  f.outPrecision = outPrecision;
  f.clipPrecision = clipPrecision;
  f.quality = quality;
  f.pitchAndFamily = pitchAndFamily;
  f.faceName = faceName;
  return CreateGdiFont(f);
}

bool GetTextMetric(Dc dc, TextMetric* out) {
  if (!dc || !dc->font || !out) return false;
  FontFaceMetric m;
  if (!dc->font->Metrics(&m)) return false;
  const LogFont& f = dc->font->logFont;
  *out = TextMetric();
  out->ascent = m.ascent;
  out->descent = m.descent;
  out->height = m.ascent + m.descent;
  out->internalLeading = m.internalLeading;
  out->aveCharWidth = m.aveCharWidth;
  out->maxCharWidth = m.maxCharWidth;
  out->weight = f.weight == 0 ? 400 : f.weight;
  out->italic = f.italic;
  out->charSet = f.charSet;
  return true;
}

uint32_t GetGlyphOutlineSjis(Dc dc, unsigned code, unsigned format, GlyphMetric* metric,
                             uint32_t bufferSize, void* buffer, const Mat2* matrix) {
  if (!dc || !dc->font || !metric || !matrix) return kGdiError;
  if (std::memcmp(matrix, &kIdentityMat2, sizeof(Mat2)) != 0) return kGdiError;
  char32_t ch = 0;
  if (!DecodeSjisCode(code, &ch)) return kGdiError;
  GlyphImage image;
  if (!dc->font->Glyph(code, ch, &image)) return kGdiError;
  *metric = image.metric;
  if (format == kGlyphMetrics) return 0;
  const unsigned w = image.metric.blackBoxX;
  const unsigned h = image.metric.blackBoxY;
  const bool ink = image.levels.size() == static_cast<size_t>(w) * h && !image.levels.empty();
  unsigned pitch = 0;
  unsigned maxLevel = 0;
  switch (format) {
    case kGlyphMono: pitch = ((w + 31) / 32) * 4; break;
    case kGlyphGray2: pitch = (w + 3) & ~3u; maxLevel = 4; break;
    case kGlyphGray4: pitch = (w + 3) & ~3u; maxLevel = 16; break;
    case kGlyphGray8: pitch = (w + 3) & ~3u; maxLevel = 64; break;
    default: return kGdiError;
  }
  // A glyph without ink needs no bitmap at all.
  const uint32_t size = ink ? pitch * h : 0;
  if (!buffer || bufferSize == 0) return size;
  if (bufferSize < size) return kGdiError;
  auto* dst = static_cast<uint8_t*>(buffer);
  // The mono loop only sets bits and neither format writes the row padding, so both depend on this
  // clearing.
  std::memset(dst, 0, size);
  if (!ink) return 0;
  for (unsigned r = 0; r < h; ++r) {
    for (unsigned c = 0; c < w; ++c) {
      unsigned level64 = image.levels[r * w + c];
      if (level64 > 64) level64 = 64;
      if (format == kGlyphMono) {
        // Half coverage or more counts as ink, and the leftmost pixel is the high bit: column 10
        // sets 0x20 in byte 1.
        if (level64 >= 32) dst[r * pitch + c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
      } else {
        // Level 40 becomes (160 + 32) / 64 = 3 of 4, or 672 / 64 = 10 of 16.
        dst[r * pitch + c] = static_cast<uint8_t>((level64 * maxLevel + 32) / 64);
      }
    }
  }
  return size;
}

bool GetTextExtent(Dc dc, const std::string& sjis, int* width, int* height) {
  if (!dc || !dc->font) return false;
  FontFaceMetric m;
  if (!dc->font->Metrics(&m)) return false;
  int w = 0;
  for (size_t i = 0; i < sjis.size();) {
    unsigned code = static_cast<uint8_t>(sjis[i]);
    size_t n = 1;
    // A lead byte at the very end stays a single code, which DecodeSjisCode rejects. Rejected
    // codes and glyphs that cannot be drawn add no width, but the loop still moves past them.
    if (IsSjisLead(static_cast<uint8_t>(code)) && i + 1 < sjis.size()) {
      code = code << 8 | static_cast<uint8_t>(sjis[i + 1]);
      n = 2;
    }
    i += n;
    char32_t ch = 0;
    GlyphImage image;
    if (DecodeSjisCode(code, &ch) && dc->font->Glyph(code, ch, &image)) w += image.metric.cellIncX;
  }
  if (width) *width = w;
  if (height) *height = m.ascent + m.descent;
  return true;
}

}  // namespace platform
