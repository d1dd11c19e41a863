#pragma once
// A glyph source whose every level is known: tests compute the expected texels from the same rule.
#include <map>

#include "platform/glyph/Glyph.h"

namespace velune_test {

class FakeGlyphSource : public platform::GlyphSource {
 public:
  // Ascent of a cell of the given height: seven eighths, rounded down.
  static int Ascent(int cellHeight) { return cellHeight * 7 / 8; }

  // The fake glyph of a code: a box of (4 + code % 5) x (6 + code % 3) texels placed one column
  // right of the pen and 15 rows above the baseline; level (r * width + c + code) % 17 in 0..16.
  static platform::GlyphImage Make(unsigned code) {
    platform::GlyphImage g;
    g.metric.cellIncX = code < 0x100 ? 12 : 24;
    if (code == 0x20 || code == 0x8140) {
      g.metric.blackBoxX = 1;
      g.metric.blackBoxY = 1;
      return g;
    }
    const unsigned w = 4 + code % 5;
    const unsigned h = 6 + code % 3;
    g.metric.blackBoxX = w;
    g.metric.blackBoxY = h;
    g.metric.originX = 1;
    g.metric.originY = 15;
    for (unsigned r = 0; r < h; ++r)
      for (unsigned c = 0; c < w; ++c) g.levels.push_back(static_cast<uint8_t>(Gray4(code, r, c) * 4));
    return g;
  }
  static unsigned Gray4(unsigned code, unsigned r, unsigned c) { return (r * (4 + code % 5) + c + code) % 17; }

  // Replaces the glyph of one code.
  void Override(unsigned code, const platform::GlyphImage& image) { overrides_[code] = image; }

  bool Metrics(const platform::LogFont& font, platform::FontFaceMetric* out) override {
    int h = font.height > 0 ? font.height : -font.height;
    out->ascent = Ascent(h);
    out->descent = h - out->ascent;
    out->aveCharWidth = 12;
    out->maxCharWidth = 24;
    return true;
  }
  bool Glyph(const platform::LogFont&, unsigned code, char32_t, platform::GlyphImage* out) override {
    ++calls;
    auto it = overrides_.find(code);
    *out = it != overrides_.end() ? it->second : Make(code);
    return true;
  }

  int calls = 0;

 private:
  std::map<unsigned, platform::GlyphImage> overrides_;
};

// Installs a fake source for the lifetime of a test.
class ScopedFakeGlyphs {
 public:
  ScopedFakeGlyphs() { platform::SetGlyphSourceForTesting(&source); }
  ~ScopedFakeGlyphs() { platform::SetGlyphSourceForTesting(nullptr); }
  FakeGlyphSource source;
};

}  // namespace velune_test
