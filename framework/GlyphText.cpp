/*
 * Renders a line of text into a texture once and then draws it each frame as one sprite per
 * character. Init must come first, SetText only stores the string, and Render must follow it to
 * bring the texture up to date before Draw. Character k uses cell k of the 8 x 8 grid in all three
 * steps.
 */
#include "framework/GlyphText.h"

#include "framework/DeviceGlobal.h"
#include "framework/GlyphCell.h"
#include "framework/SjisString.h"

namespace {

constexpr int kCellsPerRow = 8;
constexpr int kTextureSide = 256;

}  // namespace

CGlyphText::CGlyphText() : font_(CreateGlyphFont()) {}

CGlyphText::~CGlyphText() {
  // The DC goes before the font that was used with it.
  if (dc_) platform::DeleteDc(dc_);
  if (font_) platform::DeleteGdiObject(font_);
  texture_.ReleaseInterface();
}

bool CGlyphText::Init() {
  for (int k = 0; k < kGlyphTextCells; ++k) {
    const float column = static_cast<float>(k % kCellsPerRow);
    const float row = static_cast<float>(k / kCellsPerRow);
    // Cell 10 is column 2, row 1, so it spans 0.25 to 0.375 across and 0.125 to 0.25 down. The
    // sprites keep the address of texture_, which ties them to this object.
    sprites_[k].Setup(0, 0, kGlyphCellSize, kGlyphCellSize, column / 8, row / 8, (column + 1) / 8, (row + 1) / 8,
                      &texture_);
  }
  texture_.Create(g_Device, kTextureSide, kTextureSide, platform::Format::A4R4G4B4);
  if (!dc_) dc_ = platform::CreateCompatibleDc(nullptr);
  cell_.Create(kGlyphCellSize, kGlyphCellSize);
  // Init resets the glyph colour and the special table, so their setters must be called after it.
  glyphColor_ = 0x0FFF;
  specialTable_ = nullptr;
  return true;
}

int CGlyphText::SetText(const std::string& text) {
  const int count = CSjisString::CountChars(text);
  if (count >= kGlyphTextCells) {
    // The old text_ stays, but a count of -1 makes the loops in Render and Draw run zero times.
    count_ = -1;
    return -1;
  }
  text_ = text;
  count_ = count;
  return 0;
}

void CGlyphText::RenderGlyph(uint16_t* cell, const char* character, int xOffset, int rowOffset) {
  RasteriseGlyph(cell, character, glyphColor_, xOffset, rowOffset, specialTable_, dc_, font_, nullptr);
}

int CGlyphText::Render() {
  cellColumn_ = 0;
  cellRow_ = 0;
  if (!cell_.GetPixels()) return 0;
  for (int i = 1; i <= count_; ++i) {
    // Room for a two-byte character and a terminator; GetCharAt counts characters from 1.
    char ch[3] = {};
    CSjisString::GetCharAt(ch, text_, i);
    // A control code or an empty result ends the text early.
    if (static_cast<uint8_t>(ch[0]) < 20) break;
    // A blank's cell is cleared too, so that it never shows what an earlier text left there.
    cell_.Fill(glyphColor_);
    if (ch[0] != ' ') RenderGlyph(cell_.GetPixels(), ch, 0, 0);
    texture_.UploadRect(cell_.GetPixels(), kGlyphCellSize * cellColumn_, kGlyphCellSize * cellRow_, kGlyphCellSize,
                        kGlyphCellSize);
    if (++cellColumn_ == kCellsPerRow) {
      cellColumn_ = 0;
      ++cellRow_;
    }
  }
  return 0;
}

bool CGlyphText::Draw() {
  for (int k = 0; k < count_; ++k) {
    sprites_[k].SetAlpha(spriteAlpha_);
    sprites_[k].SetColor(spriteColor_);
    // Cells are 32 wide but only 28 apart, so neighbours overlap by 4 pixels.
    sprites_[k].Draw(g_Device, x_ + static_cast<float>(kGlyphTextAdvance * k), y_, kGlyphCellSize, kGlyphCellSize);
  }
  return true;
}
