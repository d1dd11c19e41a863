/*
 * Lays out Shift-JIS text as lines and either measures it or draws it into the context's bitmap.
 * Bytes are first decoded to characters with their advances, then cut at line breaks, wrapped and
 * shortened as the format asks, and only then placed and blended. The pen moves by the same
 * advances that gave the line widths, so measured and drawn text agree.
 */
#include <algorithm>
#include <cstring>

#include "platform/glyph/GdiObjects.h"

namespace platform {
namespace {

struct Char {
  unsigned code;  // single byte or lead << 8 | trail
  bool wide;      // a double-byte character: a line may break before and after it
  int advance;
};

struct Line {
  std::vector<Char> chars;
  int width = 0;
};

// A character that cannot be decoded or drawn gets 0: it takes no room and is later skipped.
int Advance(GdiFont* font, unsigned code) {
  char32_t ch = 0;
  GlyphImage image;
  if (!DecodeSjisCode(code, &ch) || !font->Glyph(code, ch, &image)) return 0;
  return image.metric.cellIncX;
}

// A lead byte with no byte after it is kept as a narrow character with no advance.
std::vector<Char> Decode(GdiFont* font, const char* text, size_t length, bool prefix) {
  std::vector<Char> out;
  for (size_t i = 0; i < length;) {
    auto b = static_cast<uint8_t>(text[i]);
    if (IsSjisLead(b) && i + 1 < length) {
      unsigned code = b << 8 | static_cast<uint8_t>(text[i + 1]);
      out.push_back({code, true, Advance(font, code)});
      i += 2;
      continue;
    }
    // "&x" underlines x in GDI; the mark itself is never drawn, "&&" is one "&".
    if (prefix && b == '&' && i + 1 < length) {
      // "&File" becomes "File" and "A&&B" becomes "A&B". After a single mark the loop starts again
      // at the next byte, so a double-byte character there is still read whole; a mark at the very
      // end is kept.
      ++i;
      b = static_cast<uint8_t>(text[i]);
      if (b != '&') continue;
    }
    out.push_back({b, false, Advance(font, b)});
    ++i;
  }
  return out;
}

int Width(const std::vector<Char>& chars) {
  int w = 0;
  for (const Char& c : chars) w += c.advance;
  return w;
}

// Trailing blanks must not count, or centred and right-aligned lines would sit too far left.
void Trim(Line* line) {
  while (!line->chars.empty() && line->chars.back().code == ' ') line->chars.pop_back();
  line->width = Width(line->chars);
}

// Greedy breaking: at blanks and on either side of a double-byte character.
void BreakParagraph(const std::vector<Char>& para, int maxWidth, std::vector<Line>* lines) {
  Line line;
  size_t i = 0;
  while (i < para.size()) {
    // A run of narrow, non-blank characters forms one word, while a blank or a double-byte
    // character stands alone.
    size_t end = i + 1;
    if (!para[i].wide && para[i].code != ' ')
      while (end < para.size() && !para[end].wide && para[end].code != ' ') ++end;
    std::vector<Char> word(para.begin() + static_cast<ptrdiff_t>(i), para.begin() + static_cast<ptrdiff_t>(end));
    int w = Width(word);
    // With maxWidth 50 and 40 used, a word of 24 starts a new line. A word wider than maxWidth
    // stays whole on a line of its own, and a blank never causes a break, as Trim removes it at
    // the end.
    if (!line.chars.empty() && Width(line.chars) + w > maxWidth && para[i].code != ' ') {
      Trim(&line);
      lines->push_back(line);
      line = Line();
    }
    if (!(line.chars.empty() && para[i].code == ' ' && !lines->empty()))
      line.chars.insert(line.chars.end(), word.begin(), word.end());
    i = end;
  }
  // Pushed even when empty, so a blank paragraph still takes up one line.
  Trim(&line);
  lines->push_back(line);
}

// With maxWidth 50, dots of 4 and seven characters of 8, four are kept: 32 + 12 fits, 40 + 12 does
// not. If even the dots are too wide, they alone remain.
void Ellipsize(GdiFont* font, Line* line, int maxWidth) {
  if (line->width <= maxWidth) return;
  const int dot = Advance(font, '.');
  while (!line->chars.empty() && Width(line->chars) + 3 * dot > maxWidth) line->chars.pop_back();
  for (int k = 0; k < 3; ++k) line->chars.push_back({'.', false, dot});
  line->width = Width(line->chars);
}

// Moves each channel level64/64 of the way to the colour. The 32, signed like the difference,
// rounds to the nearest: at level 32, 0 towards 255 gives 128 and 255 towards 0 gives 127. The
// result stays between both values, so no channel spills into the next.
void Blend(uint32_t* px, uint32_t color, unsigned level64) {
  if (level64 >= 64) {
    *px = color;
    return;
  }
  uint32_t d = *px;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int dc = (d >> shift) & 0xFF;
    int sc = (color >> shift) & 0xFF;
    int v = dc + ((sc - dc) * static_cast<int>(level64) + (sc >= dc ? 32 : -32)) / 64;
    out |= static_cast<uint32_t>(v) << shift;
  }
  *px = out;
}

}  // namespace

// A negative length means the text ends at its NUL. The result is a height in pixels, or 0 on
// failure.
int DrawTextSjis(Dc dc, const char* text, int length, Rect* rect, unsigned format) {
  if (!dc || !dc->font || !text || !rect) return 0;
  size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  GdiFont* font = dc->font;
  FontFaceMetric metric;
  if (!font->Metrics(&metric)) return 0;
  const int lineHeight = metric.ascent + metric.descent;
  const int maxWidth = rect->right - rect->left;

  std::vector<Char> chars = Decode(font, text, n, !(format & kDtNoPrefix));
  std::vector<Line> lines;
  std::vector<Char> para;
  // Turns the characters gathered so far into one or more lines. It also runs after the loop, so
  // empty text has one line and "a\\n" has two.
  auto flush = [&] {
    if ((format & kDtWordBreak) && !(format & kDtSingleLine)) {
      BreakParagraph(para, maxWidth, &lines);
    } else {
      Line line;
      line.chars = para;
      line.width = Width(para);
      lines.push_back(line);
    }
    para.clear();
  };
  for (size_t i = 0; i < chars.size(); ++i) {
    const Char& c = chars[i];
    if (c.code == '\r' || c.code == '\n') {
      // In single-line mode break characters are dropped and the text runs on; otherwise CR LF
      // counts as one break.
      if (format & kDtSingleLine) continue;
      if (c.code == '\r' && i + 1 < chars.size() && chars[i + 1].code == '\n') ++i;
      flush();
      continue;
    }
    para.push_back(c);
  }
  flush();
  if (format & kDtEndEllipsis)
    for (Line& line : lines) Ellipsize(font, &line, maxWidth);

  int widest = 0;
  for (const Line& line : lines) widest = std::max(widest, line.width);
  const int total = lineHeight * static_cast<int>(lines.size());
  // Measuring moves only the right and bottom edges and returns before the bitmap is touched.
  if (format & kDtCalcRect) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }

  int top = rect->top;
  if (format & kDtSingleLine) {
    // A line of 16 in a rectangle of 40 starts 12 below its top.
    if (format & kDtVCenter) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & kDtBottom) top = rect->bottom - lineHeight;
  }
  GdiBitmap* bm = dc->bitmap;
  // The bitmap's bounds hold even with kDtNoClip, as they keep the writes below inside its pixels.
  int clipLeft = 0, clipTop = 0, clipRight = bm->width, clipBottom = bm->height;
  if (!(format & kDtNoClip)) {
    clipLeft = std::max(clipLeft, rect->left);
    clipTop = std::max(clipTop, rect->top);
    clipRight = std::min(clipRight, rect->right);
    clipBottom = std::min(clipBottom, rect->bottom);
  }
  const uint32_t textPixel = ColorRefToPixel(dc->textColor);
  const uint32_t bkPixel = ColorRefToPixel(dc->bkColor);
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    int y = top + lineHeight * static_cast<int>(li);
    int x = rect->left;
    if (format & kDtCenter) x = rect->left + (maxWidth - line.width) / 2;
    else if (format & kDtRight) x = rect->right - line.width;
    // The background covers the line's own width, not the whole rectangle, and goes down before
    // the glyphs so as not to cover them.
    if (dc->bkMode == kBkOpaque) {
      for (int py = std::max(y, clipTop); py < std::min(y + lineHeight, clipBottom); ++py)
        for (int px = std::max(x, clipLeft); px < std::min(x + line.width, clipRight); ++px) bm->Row(py)[px] = bkPixel;
    }
    const int baseline = y + metric.ascent;
    for (const Char& c : line.chars) {
      char32_t ch = 0;
      GlyphImage image;
      if (DecodeSjisCode(c.code, &ch) && font->Glyph(c.code, ch, &image) && !image.levels.empty()) {
        const int w = static_cast<int>(image.metric.blackBoxX);
        const int h = static_cast<int>(image.metric.blackBoxY);
        for (int r = 0; r < h; ++r) {
          // originY counts up from the baseline to the glyph's top row: with y = 0, ascent 14 and
          // originY 12, drawing starts at row 2.
          int py = baseline - image.metric.originY + r;
          if (py < clipTop || py >= clipBottom) continue;
          for (int col = 0; col < w; ++col) {
            int px = x + image.metric.originX + col;
            if (px < clipLeft || px >= clipRight) continue;
            unsigned level = image.levels[static_cast<size_t>(r) * w + col];
            if (level) Blend(&bm->Row(py)[px], textPixel, level);
          }
        }
      }
      // The pen moves on even past a blank or clipped glyph.
      x += c.advance;
    }
  }
  // For centred or bottom-aligned single lines the height runs from the rectangle's top to the
  // text's bottom: 12 + 16 = 28 in the case above.
  return (format & kDtSingleLine) && (format & (kDtVCenter | kDtBottom)) ? top + total - rect->top : total;
}

}  // namespace platform
