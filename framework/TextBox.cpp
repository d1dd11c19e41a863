#include "framework/TextBox.h"

#include <cstring>
#include <vector>

#include "framework/DeviceGlobal.h"
#include "framework/GlyphCell.h"
#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/PictureLoader.h"
#include "framework/Random.h"
#include "framework/SjisString.h"

// ◆文字数制限オーバー◆
const char kTextBoxLineOverflow[] =
    "\x81\x9f\x95\xb6\x8e\x9a\x90\x94\x90\xa7\x8c\xc0\x83\x49\x81\x5b\x83\x6f\x81\x5b\x81\x9f";
// ◆文字数オーバー
const char kTextBoxNameOverflow[] = "\x81\x9f\x95\xb6\x8e\x9a\x90\x94\x83\x49\x81\x5b\x83\x6f\x81\x5b";

namespace {

constexpr char kSource[] = "CTEXTBOX::Create";
constexpr char kPauseMark[] = "\x81\xa4";   // ▽
constexpr char kBlankMark[] = "\x81\x40";   // "　", the full-width space it is typed as
constexpr int kTextureSide = 256;
constexpr int kCellsPerRow = 8;
constexpr int kPanelColumns = 25;
constexpr int kPanelRows = 4;
constexpr int kTransitionColumns = 50;
constexpr int kTransitionRows = 8;
// The second cache texture is shared out without overlap: cells 0 to 25 take glyphs 64 to 89, 26
// to 39 the 14 cursor frames, and 40 to 47 the name.
constexpr int kNameCellFirst = 40;
constexpr int kCursorCellFirst = 26;
// The special-glyph entry: a 4-bit BMP whose pixels follow the file header, the info header and
// 16 palette entries.
constexpr size_t kSpecialGlyphPixelsAt = 118;
// Both offsets count from the start of the file: the info header begins at byte 14, with the
// height 8 bytes and the bit count 14 bytes into it.
constexpr size_t kSpecialGlyphBitCountAt = 28;
constexpr size_t kSpecialGlyphHeightAt = 22;

// Cells are numbered along the rows. Cell 42 is column 2 of row 5, so its texture coordinates run
// from 0.25 to 0.375 across and from 0.625 to 0.75 down.
void SetupCell(CSprite& sprite, CTexture* texture, int cell) {
  const float column = static_cast<float>(cell % kCellsPerRow);
  const float row = static_cast<float>(cell / kCellsPerRow);
  sprite.Setup(0, 0, kGlyphCellSize, kGlyphCellSize, column / 8, row / 8, (column + 1) / 8, (row + 1) / 8, texture);
}

}  // namespace

CTEXTBOX::CTEXTBOX() : font_(CreateGlyphFont()) {}

CTEXTBOX::~CTEXTBOX() { ReleaseGDI(); }

bool CTEXTBOX::Create() {
  // A picture that fails is logged and its texture stays as it was made.
  CImage32 bg1;
  bg1_.Create(g_Device, kTextureSide, kTextureSide, platform::Format::A8R8G8B8);
  if (LoadPictureTexture(bg1_, "textbox\\textbox_bg1.png", g_SystemPack, bg1) != 0)
    LogAt(2, "textbox_bg1.png Load failed.", kSource, 0);
  bg2_.Create(g_Device, kTextureSide, kTextureSide, platform::Format::A8R8G8B8);
  if (LoadPictureTexture(bg2_, "textbox\\textbox_bg2.png", g_SystemPack, bg2Image_) != 0)
    LogAt(2, "textbox_bg2.png Load failed.", kSource, 0);

  for (int c = 0; c < kPanelColumns; ++c)
    for (int r = 0; r < kPanelRows; ++r) {
      CTexture* texture = c < 16 ? &bg1_ : &bg2_;
      const float u = static_cast<float>(c % 8) / 8;
      const float v = (c % 16 < 8 ? 0.0f : 0.5f) + static_cast<float>(r) / 8;
      panelTiles_[r + kPanelRows * c].Setup(static_cast<float>(32 * c), static_cast<float>(32 * r), 32, 32, u, v,
                                            u + 0.125f, v + 0.125f, texture);
    }
  for (int k = 0; k < kTransitionColumns; ++k)
    for (int j = 0; j < kTransitionRows; ++j) {
      CTexture* texture = k < 32 ? &bg1_ : &bg2_;
      const float u = static_cast<float>(k % 16) / 16;
      const float v = (k % 32 < 16 ? 0.0f : 0.5f) + static_cast<float>(j) / 16;
      transitionTiles_[j + kTransitionRows * k].Setup(static_cast<float>(16 * k), static_cast<float>(16 * j), 16, 16,
                                                      u, v, u + 0.0625f, v + 0.0625f, texture);
    }
  namePlate_.Setup(0, 0, 224, 48, 0.125f, 0.5f, 1.0f, 0.6875f, &bg2_);

  cacheAImage_.Create(kTextureSide, kTextureSide);
  cacheAImage_.Fill(0);
  cacheA_.Create(g_Device, kTextureSide, kTextureSide, platform::Format::A4R4G4B4);
  if (cacheAImage_.GetPixels()) cacheA_.Upload(cacheAImage_.GetPixels());
  // Without its table the second cache starts blank.
  cacheBImage_.Create(kTextureSide, kTextureSide);
  cacheBImage_.Fill(0);
  cacheB_.Create(g_Device, kTextureSide, kTextureSide, platform::Format::A4R4G4B4);
  if (LoadPictureTexture(cacheB_, "textbox\\text_table1.png", g_SystemPack, cacheBImage_) != 0)
    LogAt(2, "text_table1.png Load failed.", kSource, 0);
  cellImage_.Create(kGlyphCellSize, kGlyphCellSize);

  for (int i = 0; i < kTextBoxGlyphs; ++i)
    SetupCell(glyphSprites_[i], i < kTextBoxCacheACells ? &cacheA_ : &cacheB_,
              i < kTextBoxCacheACells ? i : i - kTextBoxCacheACells);
  for (int i = 0; i < kTextBoxNameSprites; ++i) SetupCell(nameSprites_[i], &cacheB_, kNameCellFirst + i);
  for (int i = 0; i < kTextBoxCursorFrames; ++i) SetupCell(cursorSprites_[i], &cacheB_, kCursorCellFirst + i);

  if (!dc_) dc_ = platform::CreateCompatibleDc(nullptr);
  textStyle_ = 1;
  boxAlpha_ = 255;
  return true;
}

// Stores the line for Advance to type. An index outside 0 to 2 gives -1 and changes nothing; a
// line over 30 characters is replaced and still gives 0.
int CTEXTBOX::SetLine(int line, const std::string& text) {
  if (line < 0 || line >= kTextBoxLines) return -1;
  const int count = CSjisString::CountChars(text);
  if (count > kTextBoxLineChars) {
    lines_[line] = kTextBoxLineOverflow;
    lineCounts_[line] = CSjisString::CountChars(kTextBoxLineOverflow);
  } else {
    lines_[line] = text;
    lineCounts_[line] = count;
  }
  return 0;
}

// Walks the stored lines until it has typed a character (n of 0), typed a pause mark or passed the
// last line. After the final character a step still gives 0; the next call finds the end and gives
// 1.
int CTEXTBOX::Advance(int n) {
  if (n == -1) {
    charIndex_ = currentLine_ = typed_ = pauseCount_ = 0;
    for (int i = 0; i < kTextBoxLines; ++i) {
      lines_[i].clear();
      lineCounts_[i] = 0;
    }
    column_ = 0;
    cursorX_ = 40;
    cursorY_ = static_cast<int>(y_) + 10;
    return 0;
  }
  // -1 marks the end of the text; calls keep giving 1 until a reset.
  if (currentLine_ == -1) return 1;
  for (;;) {
    if (charIndex_ >= lineCounts_[currentLine_]) {
      charIndex_ = 0;
      if (lineCounts_[currentLine_] != 0) column_ = 0;
      if (++currentLine_ >= kTextBoxLines) {
        // Reaching the end counts as a pause too, so that RestoreState can replay it as one more
        // pass. A text whose single mark comes last ends with a count of 2.
        ++pauseCount_;
        currentLine_ = -1;
        return 1;
      }
      continue;
    }
    char ch[3] = {};
    // GetCharAt counts from 1, charIndex_ from 0.
    CSjisString::GetCharAt(ch, lines_[currentLine_], charIndex_ + 1);
    bool pause = false;
    if (std::strcmp(ch, kPauseMark) == 0) {
      // The mark is typed as a blank that still takes a glyph slot and a column; sizeof includes
      // the terminating zero.
      std::memcpy(ch, kBlankMark, sizeof kBlankMark);
      pause = true;
      ++pauseCount_;
    }
    // Single-byte characters are passed over without taking a column, and the limit keeps typed_
    // inside the 90-entry arrays.
    if (!CSjisString::IsLeadByte(static_cast<unsigned char>(ch[0])) || typed_ >= kTextBoxGlyphs) {
      ++charIndex_;
      continue;
    }
    bool special = false;
    // Before Create there is no cell image; positions and counts still move on, but no pixels are
    // made.
    if (cellImage_.GetPixels()) {
      cellImage_.Fill(0);
      RenderGlyph(cellImage_.GetPixels(), ch, textColor_, 0, 0, &special);
      const int cell = typed_ < kTextBoxCacheACells ? typed_ : typed_ - kTextBoxCacheACells;
      cacheColumn_ = cell % kCellsPerRow;
      cacheRow_ = cell / kCellsPerRow;
      (typed_ < kTextBoxCacheACells ? cacheA_ : cacheB_)
          .UploadRect(cellImage_.GetPixels(), 32 * cacheColumn_, 32 * cacheRow_, kGlyphCellSize, kGlyphCellSize);
    }
    // The text colour goes into the pixels through RenderGlyph, so the sprite itself is white.
    glyphSprites_[typed_].SetColor(0xFFFFFF);
    // Positions are relative to the window, and Draw adds its place. Columns are 24 pixels apart
    // although cells are drawn 32 wide, so neighbours overlap by 8.
    glyphPos_[typed_][0] = 24 * static_cast<int>(column_);
    glyphPos_[typed_][1] = 32 * currentLine_ - (special ? 8 : 0);
    column_ += 1;
    ++typed_;
    ++charIndex_;
    const int column = static_cast<int>(column_);
    // After a mark the cursor sits on the mark's own blank, otherwise after the last character.
    // With three columns typed that is x 88 for a mark and 112 for a plain character.
    cursorX_ = pause ? (column == 0 ? 40 : 40 + 24 * (column - 1)) : 40 + 24 * column;
    // The window's y is taken in at typing time, so a later SetPos moves the cursor only from the
    // next character or reset on.
    cursorY_ = static_cast<int>(y_) + 32 * currentLine_ + 10;
    if (pause) return 2;
    if (n == 0) return 0;
  }
}

// The result is false on both paths; name_ and nameCount_ tell what was taken.
bool CTEXTBOX::SetName(const std::string& name) {
  const int count = CSjisString::CountChars(name);
  if (count > kTextBoxNameChars) {
    name_ = kTextBoxNameOverflow;
    nameCount_ = CSjisString::CountChars(kTextBoxNameOverflow);
    return false;
  }
  name_ = name;
  nameCount_ = count;
  std::vector<uint16_t> scratch(kGlyphCellSize * kGlyphCellSize);
  for (int i = 0; i < count; ++i) {
    char ch[3] = {};
    CSjisString::GetCharAt(ch, name_, i + 1);
    if (std::strcmp(ch, kPauseMark) == 0) std::memcpy(ch, kBlankMark, sizeof kBlankMark);
    std::fill(scratch.begin(), scratch.end(), 0);
    RenderGlyph(scratch.data(), ch, textColor_, 0, 0, nullptr);
    // Character i lands in row 5, cell 40 + i, which is where nameSprites_[i] points. The limit of
    // 7 keeps it inside the row.
    cacheB_.UploadRect(scratch.data(), 32 * i, 32 * (kNameCellFirst / kCellsPerRow), kGlyphCellSize, kGlyphCellSize);
  }
  return false;
}

int CTEXTBOX::RenderGlyph(uint16_t* buffer, const char* character, uint16_t colour, int xOffset, int rowOffset,
                          bool* special) {
  // The special-glyph table is null until LoadSpecialGlyphs succeeds, and special may be null, as
  // SetName passes it.
  RasteriseGlyph(buffer, character, colour, xOffset, rowOffset, specialTable_, dc_, font_, special);
  return 1;
}

void CTEXTBOX::DrawFadingTile(int index, int before, int shape) {
  const int k = index / kTransitionRows;
  const int j = index % kTransitionRows;
  CSprite& tile = transitionTiles_[index];
  const int whole = 2 * (boxAlpha_ / 3);
  tile.SetBlendMode(2);
  // The first two corners go from 127 down to 0 as the tile's alpha falls from 255 to 0; the other
  // two stay at the whole tile's alpha, 170 for a box alpha of 255.
  tile.SetVertexAlpha(0, 127 - (255 - before) / 2);
  tile.SetVertexAlpha(1, 127 - (255 - before) / 2);
  tile.SetVertexAlpha(2, whole);
  tile.SetVertexAlpha(3, whole);
  // Zero for a full tile and negative as it fades. In shape 0 an alpha of 127 gives -8: the tile
  // is 8 wide and 48 high about its old centre. In the other shape an alpha of 191 gives -4: an
  // 8-pixel square against the tile's right edge.
  const float e = static_cast<float>(before - 255) / 16;
  const float bx = static_cast<float>(16 * k);
  const float by = static_cast<float>(16 * j) + y_;
  if (shape == 0)
    tile.Draw(g_Device, bx - e / 2, by + 2 * e, 16 + e, 16 - 4 * e);
  else
    tile.Draw(g_Device, bx - 2 * e, by - e, 16 + 2 * e, 16 + 2 * e);
}

void CTEXTBOX::DrawTransition(int dt) {
  const int whole = 2 * (boxAlpha_ / 3);
  auto drawWhole = [&](int i) {
    CSprite& tile = transitionTiles_[i];
    tile.SetBlendMode(0);
    tile.SetAlpha(whole);
    tile.Draw(g_Device, static_cast<float>(16 * (i / kTransitionRows)),
              static_cast<float>(16 * (i % kTransitionRows)) + y_, 16, 16);
  };
  // Closing: a tile stays whole until its delay falls below zero, then loses 2 alpha per
  // millisecond, about 128 ms in all. The first pass that draws nothing ends the animation. Draw
  // paints the normal window again after that, so a caller that wants it gone must stop drawing.
  if (transitionType_ == 0 || transitionType_ == 2) {
    bool drawn = false;
    for (int i = 0; i < kTextBoxTransitionTiles; ++i) {
      TileState& t = transition_[i];
      if (t.delay >= 0) {
        drawWhole(i);
        t.delay -= dt;
        drawn = true;
      } else if (t.alpha > 0) {
        const int before = t.alpha;
        t.alpha -= 2 * dt;
        DrawFadingTile(i, before, transitionType_);
        drawn = true;
      }
    }
    if (!drawn) transitionActive_ = 0;
  } else if (transitionType_ == 1 || transitionType_ == 3) {
    // Opening: a tile stays unseen during its delay, then gains alpha until it reaches 255 or
    // overshoots it. The animation ends on the pass where all 400 tiles are drawn whole.
    int counted = 0;
    for (int i = 0; i < kTextBoxTransitionTiles; ++i) {
      TileState& t = transition_[i];
      if (t.delay >= 0) {
        t.delay -= dt;
      } else if (t.alpha >= 255) {
        drawWhole(i);
        ++counted;
      } else {
        const int before = t.alpha;
        t.alpha += 2 * dt;
        DrawFadingTile(i, before, transitionType_ == 1 ? 0 : 2);
      }
    }
    if (counted == kTextBoxTransitionTiles) transitionActive_ = 0;
  }
}

bool CTEXTBOX::Draw(int elapsedMs) {
  // The animation replaces everything else: text, name and cursor are not drawn, and the cursor's
  // timer stands still.
  if (transitionActive_) {
    DrawTransition(elapsedMs);
    return true;
  }
  const int panelAlpha = (boxAlpha_ / 5) * 4;
  for (int c = 0; c < kPanelColumns; ++c)
    for (int r = 0; r < kPanelRows; ++r) {
      CSprite& tile = panelTiles_[r + kPanelRows * c];
      tile.SetAlpha(panelAlpha);
      tile.Draw(g_Device, static_cast<float>(32 * c), static_cast<float>(32 * r) + y_, 32, 32);
    }
  // Falls with the box at 0.6 of its rate: 153 for a box alpha of 255, 0 for 0.
  const int shadowAlpha = 153 + (6 * (boxAlpha_ - 255)) / 10;
  // Shadow (style 1) or outline (style 2) copies darken below the glyph, which is drawn last.
  auto drawGlyph = [&](CSprite& sprite, float gx, float gy, float shadow, float outline) {
    if (textStyle_ == 1 || textStyle_ == 2) {
      sprite.SetBlendMode(1);
      sprite.SetAlpha(shadowAlpha);
      if (textStyle_ == 1) {
        sprite.Draw(g_Device, gx + shadow, gy + shadow, 32, 32);
      } else {
        sprite.Draw(g_Device, gx - outline, gy - outline, 32, 32);
        sprite.Draw(g_Device, gx + outline, gy - outline, 32, 32);
        sprite.Draw(g_Device, gx - outline, gy + outline, 32, 32);
        sprite.Draw(g_Device, gx + outline, gy + outline, 32, 32);
      }
    }
    // The darkening copies use this same sprite, so blend mode and alpha have to be set again for
    // the glyph itself.
    sprite.SetBlendMode(0);
    sprite.SetAlpha(boxAlpha_);
    sprite.Draw(g_Device, gx, gy, 32, 32);
  };
  for (int i = 0; i < typed_; ++i)
    drawGlyph(glyphSprites_[i], static_cast<float>(glyphPos_[i][0] + 28),
              static_cast<float>(glyphPos_[i][1]) + y_ + 12, 2, 1);
  if (nameVisible_) {
    namePlate_.SetAlpha(panelAlpha);
    namePlate_.Draw(g_Device, 0, y_ - 48, 224, 48);
    // Shorter names start further right, 12 pixels for each character under 7: three characters
    // start at x 64, seven at 16, and the 8-character overflow text at 4.
    for (int i = 0; i < nameCount_ && i < kTextBoxNameSprites; ++i)
      drawGlyph(nameSprites_[i], static_cast<float>(16 + ((7 - nameCount_) * 24) / 2 + 28 * i), y_ - 37, 2, 1);
  }
  if (waitCursor_) {
    CSprite& cursor = cursorSprites_[cursorFrame_];
    cursor.SetAlpha(boxAlpha_);
    cursor.Draw(g_Device, static_cast<float>(cursorX_), static_cast<float>(cursorY_), 32, 32);
    // At most one frame change per call, and time beyond the 33 ms is dropped. At 16 ms a call,
    // the timer goes 33, 17, 1, -15, so the third call changes the frame.
    frameTimer_ -= elapsedMs;
    if (frameTimer_ <= 0) {
      frameTimer_ = kTextBoxCursorFrameMs;
      cursorFrame_ = (cursorFrame_ + 1) % kTextBoxCursorFrames;
    }
  }
  return true;
}

// Delays are staggered by row, with up to 63 ms of scatter. Closing starts at the top row and
// reaches the bottom one after 448 ms; opening runs from the bottom up. The type must be 0 to 3,
// since DrawTransition neither draws nor ends any other.
void CTEXTBOX::StartTransition(int type) {
  for (int j = 0; j < kTransitionRows; ++j)
    for (int k = 0; k < kTransitionColumns; ++k) {
      TileState& t = transition_[j + kTransitionRows * k];
      if (type == 0 || type == 2) {
        t.alpha = 255;
        t.delay = Random() % 64 + 64 * j;
      } else if (type == 1 || type == 3) {
        t.alpha = 0;
        t.delay = Random() % 64 + 448 - 64 * j;
      }
    }
  // Overrides an earlier SetAlpha, so a fainter box has to be set again afterwards.
  boxAlpha_ = 255;
  transitionType_ = type;
  transitionActive_ = 1;
}

// There is one slot, and a second save overwrites the first. Position, box alpha and text style
// are not part of it.
void CTEXTBOX::SaveState() {
  savedName_ = name_;
  for (int i = 0; i < kTextBoxLines; ++i) savedLines_[i] = lines_[i];
  savedTyped_ = typed_;
  savedWaitCursor_ = waitCursor_;
  savedNameVisible_ = nameVisible_;
  savedColor_ = textColor_;
  savedPauseCount_ = pauseCount_;
}

void CTEXTBOX::RestoreState() {
  waitCursor_ = savedWaitCursor_;
  nameVisible_ = savedNameVisible_;
  // The colour goes first because SetName and Advance rasterise with it; the reset then has to
  // come before SetLine because it clears the lines.
  SetColor(savedColor_);
  SetName(savedName_);
  Advance(-1);
  for (int i = 0; i < kTextBoxLines; ++i) SetLine(i, savedLines_[i]);
  // One pass types up to one pause, so the saved count brings back the same stop. A count of 0,
  // saved before the first pause, still types the first stretch.
  const int passes = savedPauseCount_ == 0 ? 1 : savedPauseCount_;
  for (int i = 0; i < passes; ++i) Advance(1);
}

bool CTEXTBOX::LoadSpecialGlyphs(const std::string& entryName) {
  const int32_t size = g_SystemPack.GetSize(entryName);
  if (size < 0) return false;
  // The extra byte keeps the buffer from being empty when the entry is.
  std::vector<uint8_t> data(static_cast<size_t>(size) + 1);
  if (g_SystemPack.Read(entryName, data.data()) != size) return false;
  // Only the 4-bit, 128-row picture this table is made from is taken; anything shorter or
  // otherwise shaped is refused.
  if (static_cast<size_t>(size) < kSpecialGlyphPixelsAt + kSpecialGlyphTableBytes) return false;
  // The header fields can be read here because the size check has already passed.
  if ((data[kSpecialGlyphBitCountAt] | data[kSpecialGlyphBitCountAt + 1] << 8) != 4) return false;
  const int32_t height = static_cast<int32_t>(data[kSpecialGlyphHeightAt] | data[kSpecialGlyphHeightAt + 1] << 8 |
                                              data[kSpecialGlyphHeightAt + 2] << 16 |
                                              static_cast<uint32_t>(data[kSpecialGlyphHeightAt + 3]) << 24);
  // A positive height means the rows are stored bottom up, as the swap below expects; a top-down
  // picture has a negative height and is refused.
  if (height != kSpecialGlyphTableSide) return false;
  // The old table is given up only after all the checks, so a refused entry leaves it in use.
  delete[] specialTable_;
  specialTable_ = new uint8_t[kSpecialGlyphTableBytes];
  std::memcpy(specialTable_, data.data() + kSpecialGlyphPixelsAt, kSpecialGlyphTableBytes);
  constexpr int kRowBytes = kSpecialGlyphTableSide / 2;
  uint8_t row[kRowBytes];
  // Swaps row 0 with 127, 1 with 126 and so on, to put the top row first; two pixels share a byte.
  for (int i = 0; i < height / 2; ++i) {
    uint8_t* a = specialTable_ + i * kRowBytes;
    uint8_t* b = specialTable_ + (kSpecialGlyphTableSide - 1 - i) * kRowBytes;
    std::memcpy(row, a, kRowBytes);
    std::memcpy(a, b, kRowBytes);
    std::memcpy(b, row, kRowBytes);
  }
  return true;
}

// Each pointer is nulled once freed, so the destructor can run this again after an explicit call.
void CTEXTBOX::ReleaseGDI() {
  bg1_.ReleaseInterface();
  bg2_.ReleaseInterface();
  cacheA_.ReleaseInterface();
  cacheB_.ReleaseInterface();
  if (font_) platform::DeleteGdiObject(font_);
  font_ = nullptr;
  if (dc_) platform::DeleteDc(dc_);
  dc_ = nullptr;
  delete[] specialTable_;
  specialTable_ = nullptr;
}
