/*
 * Draws Shift-JIS text on the software device with glyphs rendered by FreeType. CreateFont opens
 * and sizes a face and hands it to a SoftFont, which closes it when destroyed. DrawText converts
 * the text, lays it out in lines, places them in the rectangle and blends each glyph's coverage
 * through DrawOverlayPixel. Measuring and drawing share one glyph cache, so a character's width in
 * the layout is the advance used to draw it. The device's lock is taken before the FreeType lock
 * wherever both are held.
 */
#include "platform/gfx/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gfx/SoftDevice.h"
#include "platform/glyph/FontFace.h"
#include "platform/glyph/FreeType.h"
#include "platform/text/Text.h"

namespace platform {
namespace {

// The device's faces are used one thread at a time.
std::mutex g_freeTypeMutex;

// A rendered character. left runs from the pen to the bitmap's left edge, top from the baseline up
// to its first row, and advance is in whole pixels.
struct Glyph {
  int left = 0, top = 0, width = 0, rows = 0, advance = 0;
  std::vector<uint8_t> coverage;  // width x rows, 0..255
};

struct Metrics {
  int ascent = 0, descent = 0;
};

// One piece of a line: a run of spaces, a word of narrow characters, or one wide character.
struct Piece {
  // Half-open range of indices into the UTF-32 text, not into the Shift-JIS bytes.
  size_t begin, end;
  int width;
  bool space;
};

// A half-open range of the text and the sum of its advances; line breaks that split the text are
// outside the range.
struct TextLine {
  size_t begin, end;
  int width;
};

class SoftFont final : public Font {
 public:
  SoftFont(SoftDevice* device, FT_Face face, const FontDesc& desc, Metrics metrics)
      : device_(device), face_(face), desc_(desc), metrics_(metrics) {
    device_->AddRef();
    device_->SetHelperHoldsResources(this, true);
  }

  // Returns the distance from the rectangle's top to the bottom of the text, or 0 if nothing could
  // be laid out or drawn. A negative count means the text ends at its terminator; otherwise count
  // limits bytes, so a two-byte character uses two.
  int DrawText(const char* text, int count, Rect* rect, uint32_t format, uint32_t argb) override {
    if (!text || !rect || lost_) return 0;
    const size_t length = count < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(count));
    if (length == 0) return 0;
    const std::u32string chars = SjisToUtf32(std::string(text, length));
    std::lock_guard lock(device_->mutex());
    std::lock_guard faceLock(g_freeTypeMutex);

    // Layout already needs the FreeType lock, as measuring a new character renders it.
    const std::vector<TextLine> lines = Layout(chars, format, rect->right - rect->left);
    const int lineHeight = metrics_.ascent + metrics_.descent;
    const int total = lineHeight * static_cast<int>(lines.size());
    int widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, line.width);
    // Measuring moves only the right and bottom edges and returns before the alignment and the
    // overlay pipeline are needed.
    if (format & kDtCalcRect) {
      rect->right = rect->left + widest;
      rect->bottom = rect->top + total;
      return total;
    }
    int top = rect->top;
    if (format & kDtBottom)
      top = rect->bottom - total;
    else if (format & kDtVCenter)
      top = rect->top + (rect->bottom - rect->top - total) / 2;

    PixelPipeline pipeline;
    if (!device_->OverlayPipeline(&pipeline)) return 0;
    if (!(format & kDtNoClip)) {
      // The clip can only shrink. If the rectangle lies outside it, the bounds cross and
      // DrawGlyph's loops do not run.
      pipeline.clipLeft = std::max(pipeline.clipLeft, rect->left);
      pipeline.clipTop = std::max(pipeline.clipTop, rect->top);
      pipeline.clipRight = std::min(pipeline.clipRight, rect->right);
      pipeline.clipBottom = std::min(pipeline.clipBottom, rect->bottom);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      const TextLine& line = lines[i];
      int x = rect->left;
      if (format & kDtRight)
        x = rect->right - line.width;
      else if (format & kDtCenter)
        x = rect->left + (rect->right - rect->left - line.width) / 2;
      const int baseline = top + static_cast<int>(i) * lineHeight + metrics_.ascent;
      for (size_t k = line.begin; k < line.end; ++k) {
        const Glyph& glyph = GlyphOf(chars[k]);
        DrawGlyph(pipeline, glyph, x + glyph.left, baseline - glyph.top, argb);
        x += glyph.advance;
      }
    }
    // With a rectangle 100 high and 40 of text, top alignment gives 40, centring 30 + 40 = 70 and
    // bottom alignment 60 + 40 = 100.
    return (top - rect->top) + total;
  }

  HResult GetDesc(FontDesc* desc) const override {
    if (!desc) return kErrInvalidCall;
    *desc = desc_;
    return kOk;
  }
  HResult OnLostDevice() override {
    // DrawText returns 0 from here until OnResetDevice. The cached glyphs stay, being ordinary
    // memory.
    lost_ = true;
    device_->SetHelperHoldsResources(this, false);
    return kOk;
  }
  HResult OnResetDevice() override {
    lost_ = false;
    device_->SetHelperHoldsResources(this, true);
    return kOk;
  }

 private:
  ~SoftFont() override {
    {
      // The FreeType lock is released before the device is called, so that it is never held while
      // asking for the device's lock, the reverse of DrawText's order.
      std::lock_guard faceLock(g_freeTypeMutex);
      CloseFreeTypeFace(face_);
    }
    device_->SetHelperHoldsResources(this, false);
    device_->Release();
  }

  // Renders a character at its first use and caches the result. A failure is cached too, as an
  // empty glyph, so it is not tried again. The caller holds g_freeTypeMutex, because the face's
  // single glyph slot is overwritten by each load.
  const Glyph& GlyphOf(char32_t c) {
    auto found = glyphs_.find(c);
    if (found != glyphs_.end()) return found->second;
    Glyph glyph;
    // Control characters stay empty with no advance, so a newline kept in a single-line text takes
    // no room.
    if (c >= 0x20 && FT_Load_Char(face_, c, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
      FT_GlyphSlot slot = face_->glyph;
      // The advance is read after emboldening, which widens it.
      if (desc_.weight >= 600) FT_GlyphSlot_Embolden(slot);
      if (desc_.italic) FT_GlyphSlot_Oblique(slot);
      // Rounds 26.6 fixed point to the nearest pixel: 650 (10.16 pixels) gives 682 >> 6 = 10, and
      // 672 (10.5) gives 11.
      glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.buffer && slot->bitmap.pitch > 0) {
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
        // Rows are copied one by one because the bitmap's pitch may exceed its width, while
        // coverage is packed.
        for (int y = 0; y < glyph.rows; ++y)
          std::memcpy(glyph.coverage.data() + static_cast<size_t>(y) * glyph.width, bitmap.buffer + y * bitmap.pitch,
                      static_cast<size_t>(glyph.width));
      }
    }
    return glyphs_.emplace(c, std::move(glyph)).first->second;
  }

  std::vector<TextLine> Layout(const std::u32string& chars, uint32_t format, int width) {
    std::vector<TextLine> lines;
    const bool single = (format & kDtSingleLine) != 0;
    const bool wrap = (format & kDtWordBreak) && !single;
    size_t start = 0;
    // The bound includes the size itself, so text ending in a newline gets a last empty line that
    // counts towards the height.
    while (start <= chars.size()) {
      size_t end = start;
      while (end < chars.size() && (single || chars[end] != U'\n')) ++end;
      size_t stop = end;
      if (!single && stop > start && chars[stop - 1] == U'\r') --stop;
      if (wrap)
        Wrap(chars, start, stop, width, lines);
      else
        lines.push_back({start, stop, Width(chars, start, stop)});
      if (end >= chars.size()) break;
      start = end + 1;
    }
    return lines;
  }

  int Width(const std::u32string& chars, size_t begin, size_t end) {
    int w = 0;
    for (size_t k = begin; k < end; ++k) w += GlyphOf(chars[k]).advance;
    return w;
  }

  // Breaks greedily between pieces. Characters from 0x80 up are pieces of their own, so a line can
  // break between two of them. A piece wider than the whole width is not split and overhangs its
  // line.
  void Wrap(const std::u32string& chars, size_t begin, size_t end, int width, std::vector<TextLine>& lines) {
    std::vector<Piece> pieces;
    for (size_t k = begin; k < end;) {
      size_t next = k + 1;
      const bool space = chars[k] == U' ';
      if (space) {
        while (next < end && chars[next] == U' ') ++next;
      } else if (chars[k] < 0x80) {
        while (next < end && chars[next] != U' ' && chars[next] < 0x80) ++next;
      }
      pieces.push_back({k, next, Width(chars, k, next), space});
      k = next;
    }
    TextLine line{begin, begin, 0};
    bool hasWord = false, afterBreak = false;
    for (const Piece& piece : pieces) {
      if (piece.space) {
        if (afterBreak && !hasWord) {  // spaces at a break are dropped
          line = {piece.end, piece.end, 0};
          continue;
        }
      } else if (hasWord && line.width + piece.width > width) {
        // Spaces before the break leave the line, so that right and centre alignment ignore them.
        // With width 50, a word of 20, a space of 10 and a word of 25 reach 55: the first line
        // ends at width 20 and the second starts with the word of 25.
        while (line.end > line.begin && chars[line.end - 1] == U' ') {
          line.width -= GlyphOf(U' ').advance;
          --line.end;
        }
        lines.push_back(line);
        line = {piece.begin, piece.begin, 0};
        hasWord = false;
        afterBreak = true;
      }
      line.end = piece.end;
      line.width += piece.width;
      hasWord = hasWord || !piece.space;
    }
    // Runs for an empty range too, so a blank line keeps its height.
    lines.push_back(line);
  }

  static void DrawGlyph(const PixelPipeline& p, const Glyph& glyph, int left, int top, uint32_t argb) {
    const uint32_t alpha = argb >> 24, rgb = argb & 0xFFFFFFu;
    const int x0 = std::max(left, p.clipLeft), x1 = std::min(left + glyph.width, p.clipRight);
    const int y0 = std::max(top, p.clipTop), y1 = std::min(top + glyph.rows, p.clipBottom);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t cover = glyph.coverage[static_cast<size_t>(y - top) * glyph.width + (x - left)];
        if (cover == 0) continue;
        // Coverage scales the colour's alpha, rounded: alpha 128 at coverage 128 gives (16384 +
        // 127) / 255 = 64.
        DrawOverlayPixel(p, x, y, ((alpha * cover + 127) / 255) << 24 | rgb);
      }
  }

  SoftDevice* device_;
  FT_Face face_;
  FontDesc desc_;
  Metrics metrics_;
  bool lost_ = false;
  // Keyed by character alone, since size, weight and slant are fixed for the font's life.
  std::unordered_map<char32_t, Glyph> glyphs_;
};

// Sizes the face as GDI does: a positive height is the cell (the face's Windows ascent plus
// descent), a negative one the em.
bool SizeFace(FT_Face face, int height, Metrics& metrics) {
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType gives the descender as negative below the baseline, so it is negated to a depth.
  double ascender = face->ascender, descender = -face->descender;
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    ascender = os2->usWinAscent;
    descender = os2->usWinDescent;
  }
  const double units = face->units_per_EM > 0 ? face->units_per_EM : ascender + descender;
  if (ascender + descender <= 0 || units <= 0) return false;
  int em;
  if (height > 0) {
    // For height 20, 1000 units, ascent 880 and descent 220: em = 20 * 1000 / 1100 = 18, ascent =
    // 16 and descent = 4. Taking the descent as the remainder keeps the line height exactly as
    // asked, whatever the rounding.
    em = static_cast<int>(std::lround(height * units / (ascender + descender)));
    metrics.ascent = static_cast<int>(std::lround(height * ascender / (ascender + descender)));
    metrics.descent = height - metrics.ascent;
  } else {
    em = -height;
    metrics.ascent = static_cast<int>(std::lround(ascender * em / units));
    metrics.descent = static_cast<int>(std::lround(descender * em / units));
  }
  // A tiny cell height can round the em to 0, hence the minimum of 1.
  return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(em, 1))) == 0;
}

}  // namespace

HResult CreateFont(Device* device, int height, uint32_t width, uint32_t weight, uint32_t mipLevels, bool italic,
                   uint32_t charset, uint32_t outputPrecision, uint32_t quality, uint32_t pitchAndFamily,
                   const std::string& faceName, Font** font) {
  if (!font) return kErrInvalidCall;
  *font = nullptr;
  SoftDevice* soft = dynamic_cast<SoftDevice*>(device);
  if (!soft || height == 0) return kErrInvalidCall;
  const FontFile file = ResolveFontFace(faceName);
  if (file.path.empty()) return kErrInvalidCall;
  FT_Face face = nullptr;
  Metrics metrics;
  {
    // This block ends before SoftFont is constructed, so its calls to the device run without the
    // FreeType lock.
    std::lock_guard lock(g_freeTypeMutex);
    face = OpenFreeTypeFace(file.path, file.index);
    if (face == nullptr) return kErrInvalidCall;
    if (!SizeFace(face, height, metrics)) {
      // No SoftFont owns the face yet, so it must be closed here.
      CloseFreeTypeFace(face);
      return kErrInvalidCall;
    }
  }
  // Of these values SoftFont acts on weight and italic; the others are kept for GetDesc, and the
  // height has already been applied to the face.
  FontDesc desc;
  desc.height = height;
  desc.width = width;
  desc.weight = weight;
  desc.mipLevels = mipLevels;
  desc.italic = italic;
  desc.charset = charset;
  desc.outputPrecision = outputPrecision;
  desc.quality = quality;
  desc.pitchAndFamily = pitchAndFamily;
  desc.faceName = faceName;
  *font = new SoftFont(soft, face, desc, metrics);
  return kOk;
}

}  // namespace platform
