// Rasterising message-window glyphs from the real font, and a line of installer text.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/GlyphCell.h"
#include "platform/glyph/Glyph.h"

namespace {

// A full three-line page of 90 different kanji with a fresh font, whose face is opened anew.
void BM_RasteriseGlyphPage(benchmark::State& state) {
  platform::Dc dc = platform::CreateCompatibleDc(nullptr);
  std::vector<uint16_t> cell(kGlyphCellSize * kGlyphCellSize);
  for (auto _ : state) {
    platform::GdiFont* font = CreateGlyphFont();
    for (int i = 0; i < 90; ++i) {
      // With 90 glyphs, i / 94 stays 0: the lead byte is 0x88 throughout and the trail byte runs
      // from 0x9F to 0xF8. The division matters only if the page grows beyond 94 glyphs.
      const char ch[3] = {static_cast<char>(0x88 + i / 94), static_cast<char>(0x9F + i % 94), 0};
      // Gives the next glyph an empty cell. The clearing is inside the timed loop, so its cost is
      // part of the result.
      std::fill(cell.begin(), cell.end(), 0);
      RasteriseGlyph(cell.data(), ch, 0xFFFF, 0, 0, nullptr, dc, font, nullptr);
      benchmark::DoNotOptimize(cell.data());
    }
    platform::DeleteGdiObject(font);
  }
  state.SetItemsProcessed(state.iterations() * 90);
  platform::DeleteDc(dc);
}
BENCHMARK(BM_RasteriseGlyphPage);

void BM_DrawTextLine(benchmark::State& state) {
  platform::Dc dc = platform::CreateCompatibleDc(nullptr);
  platform::GdiBitmap* bm = platform::CreateCompatibleBitmap(dc, 480, 360);
  platform::GdiObject* oldBitmap = platform::SelectGdiObject(dc, bm);
  platform::GdiFont* font = platform::CreateGdiFont(16, 0, 0, 0, 400, false, false, false, platform::kShiftJisCharset,
                                                    0, 0, 0, 0, "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");
  platform::GdiObject* oldFont = platform::SelectGdiObject(dc, font);
  const char* text = "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x83\x52\x83\x73\x81\x5b\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7...";
  for (auto _ : state) {
    // Made anew for each pass, so that the layout starts from the same rectangle whatever the call
    // leaves in it.
    platform::Rect rect{80, 100, 400, 164};
    benchmark::DoNotOptimize(platform::DrawTextSjis(dc, text, -1, &rect, platform::kDtCenter));
  }
  // By the GDI rule an object must not be deleted while it is selected, so the old font and bitmap
  // go back into the context before ours are deleted.
  platform::SelectGdiObject(dc, oldFont);
  platform::DeleteGdiObject(font);
  platform::SelectGdiObject(dc, oldBitmap);
  platform::DeleteGdiObject(bm);
  platform::DeleteDc(dc);
}
BENCHMARK(BM_DrawTextLine);

}  // namespace
