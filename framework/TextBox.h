/*
 * Declares one object that holds both the source text and the sprites, textures and positions made
 * from it. Most setters just store a value: alpha and style show at the next Draw, while colour
 * reaches characters typed or names set afterwards. The usual course is Create, the position and
 * colour, a reset through Advance(-1), SetLine, then Advance and Draw as time passes. The saved
 * fields mirror the live ones for a single save and restore.
 */
#pragma once
// The message window: an 800 x 128 panel at the bottom of the screen with up to three typed lines,
// a name plate, a wait cursor, and the opening and closing animation of 400 tiles.
#include <cstdint>
#include <string>

#include "framework/Image16.h"
#include "framework/Image32.h"
#include "framework/Sprite.h"
#include "framework/Texture.h"
#include "platform/glyph/Glyph.h"

constexpr int kTextBoxLines = 3;
constexpr int kTextBoxLineChars = 30;  // a longer line is replaced by the overflow text
// Three lines of 30, so full lines fit exactly.
constexpr int kTextBoxGlyphs = 90;
// One 256-pixel texture of 8 by 8 cells; the remaining 26 glyphs go to the second.
constexpr int kTextBoxCacheACells = 64;
constexpr int kTextBoxNameChars = 7;    // a longer name is replaced by the name overflow text
// One more than a name may have, which is the length of the name overflow text.
constexpr int kTextBoxNameSprites = 8;
// 25 columns of 4 rows at 32 pixels; the transition covers the same area with 50 columns of 8 at
// 16 pixels.
constexpr int kTextBoxPanelTiles = 100;
constexpr int kTextBoxTransitionTiles = 400;
constexpr int kTextBoxCursorFrames = 14;
constexpr int kTextBoxCursorFrameMs = 33;
constexpr int kTextBoxCursorFirstFrameMs = 3;  // from showing the cursor to its first change

// ◆文字数制限オーバー◆ and ◆文字数オーバー
extern const char kTextBoxLineOverflow[];
extern const char kTextBoxNameOverflow[];

class CTEXTBOX {
 public:
  CTEXTBOX();
  ~CTEXTBOX();
  // Copying is barred because the object owns the table, font and device context as raw handles
  // and frees them in its destructor.
  CTEXTBOX(const CTEXTBOX&) = delete;
  CTEXTBOX& operator=(const CTEXTBOX&) = delete;

  bool Create();
  int SetLine(int line, const std::string& text);
  // -1 resets; 0 types one character; other values type to the next pause mark or the end.
  // 0 more to type, 2 a pause mark was just typed, 1 everything is typed.
  int Advance(int n);
  bool SetName(const std::string& name);
  bool Draw(int elapsedMs);
  void StartTransition(int type);
  bool IsTransitionActive() const { return transitionActive_ != 0; }
  void SaveState();
  void RestoreState();

  void SetPos(int x, int y) {
    x_ = static_cast<float>(x);
    y_ = static_cast<float>(y);
  }
  // 0 is stored as 1, so textColor_ is never 0. Characters already typed keep their colour.
  void SetColor(uint16_t color) { textColor_ = color == 0 ? 1 : color; }
  // Clamps to 0 to 255 and returns the stored value: 300 gives 255, -5 gives 0.
  int SetAlpha(int a) { return boxAlpha_ = a < 0 ? 0 : (a > 255 ? 255 : a); }
  // Returns the former style so that a caller can put it back. Styles other than 1 and 2 draw the
  // bare glyph.
  int SetShadowMode(int style) {
    const int old = textStyle_;
    textStyle_ = style;
    return old;
  }
  // Restarts the timer but not the frame, so the animation goes on from where it stood. Calling it
  // before each Draw would hold the timer at 3 ms and change the frame nearly every time.
  void ShowWaitCursor(bool flag) {
    waitCursor_ = flag ? 1 : 0;
    frameTimer_ = kTextBoxCursorFirstFrameMs;
  }
  bool IsWaitCursorShown() const { return waitCursor_ != 0; }
  void SetNameVisible(bool flag) { nameVisible_ = flag ? 1 : 0; }
  bool IsNameVisible() const { return nameVisible_ != 0; }

  bool LoadSpecialGlyphs(const std::string& entryName);
  // The object keeps ownership. The pointer is null before a successful load and goes stale with
  // the next one or with ReleaseGDI.
  const uint8_t* GetSpecialGlyphs() const { return specialTable_; }
  int RenderGlyph(uint16_t* buffer, const char* character, uint16_t colour, int xOffset, int rowOffset,
                  bool* special);
  void ReleaseGDI();

  // What the window shows, for its users and tests.
  int GetTypedCount() const { return typed_; }
  int GetPauseCount() const { return pauseCount_; }
  // -1 once everything is typed, so check it before using it as an index.
  int GetCurrentLine() const { return currentLine_; }
  // The indexed getters do not check i; here it must be 0 to 2.
  const std::string& GetLine(int i) const { return lines_[i]; }
  int GetLineCount(int i) const { return lineCounts_[i]; }
  const std::string& GetName() const { return name_; }
  int GetNameCount() const { return nameCount_; }
  int GetGlyphX(int i) const { return glyphPos_[i][0]; }
  int GetGlyphY(int i) const { return glyphPos_[i][1]; }
  int GetCursorX() const { return cursorX_; }
  int GetCursorY() const { return cursorY_; }
  int GetCursorFrame() const { return cursorFrame_; }
  int GetBoxAlpha() const { return boxAlpha_; }
  int GetTextStyle() const { return textStyle_; }
  uint16_t GetColor() const { return textColor_; }
  int GetTransitionType() const { return transitionType_; }
  int GetTileDelay(int i) const { return transition_[i].delay; }
  int GetTileAlpha(int i) const { return transition_[i].alpha; }
  const CSprite& GetGlyphSprite(int i) const { return glyphSprites_[i]; }
  const CSprite& GetNameSprite(int i) const { return nameSprites_[i]; }
  const CSprite& GetPanelTile(int i) const { return panelTiles_[i]; }
  const CSprite& GetTransitionTile(int i) const { return transitionTiles_[i]; }
  const CSprite& GetNamePlate() const { return namePlate_; }
  const CSprite& GetCursorSprite(int i) const { return cursorSprites_[i]; }
  CTexture& GetCacheA() { return cacheA_; }
  CTexture& GetCacheB() { return cacheB_; }

 private:
  struct TileState {
    // Milliseconds left to wait; the fade begins on the pass after it drops below zero.
    int delay;
    int alpha;
  };
  void DrawTransition(int dt);
  void DrawFadingTile(int index, int before, int shape);

  float x_ = 0;
  float y_ = 0;
  float column_ = 0;
  CSprite glyphSprites_[kTextBoxGlyphs];
  // Pixel offsets from the text origin, valid for the first typed_ entries.
  int glyphPos_[kTextBoxGlyphs][2] = {};
  CSprite nameSprites_[kTextBoxNameSprites];
  CSprite panelTiles_[kTextBoxPanelTiles];
  CSprite namePlate_;
  CTexture bg1_, bg2_, cacheA_, cacheB_;
  CImage16 cacheAImage_, cacheBImage_;
  CImage32 bg2Image_;
  CImage16 cellImage_;
  uint8_t transitionActive_ = 0;
  int transitionType_ = 0;
  CSprite transitionTiles_[kTextBoxTransitionTiles];
  // Ordered by column, like the tile sprites: row + 8 * column, so entry 19 is column 2, row 3.
  TileState transition_[kTextBoxTransitionTiles] = {};
  uint8_t* specialTable_ = nullptr;
  int cacheColumn_ = 0;
  int cacheRow_ = 0;
  platform::Dc dc_ = nullptr;
  platform::GdiFont* font_ = nullptr;
  std::string lines_[kTextBoxLines];
  int lineCounts_[kTextBoxLines] = {};
  // Counts characters of the current line, not bytes.
  int charIndex_ = 0;
  int currentLine_ = 0;
  int typed_ = 0;
  // Pause marks typed since the reset, plus one when the end is reached.
  int pauseCount_ = 0;
  std::string name_;
  int nameCount_ = 0;
  uint8_t nameVisible_ = 0;
  int boxAlpha_ = 255;
  std::string savedName_;
  std::string savedLines_[kTextBoxLines];
  int savedTyped_ = 0;
  uint8_t savedWaitCursor_ = 0;
  uint8_t savedNameVisible_ = 0;
  uint16_t savedColor_ = 0;
  int savedPauseCount_ = 0;
  int textStyle_ = 0;
  uint16_t textColor_ = 0xFFFF;
  CSprite cursorSprites_[kTextBoxCursorFrames];
  uint8_t waitCursor_ = 0;
  int cursorFrame_ = 0;
  // Milliseconds until the next cursor frame; it runs down only while the cursor is drawn.
  int frameTimer_ = 0;
  int cursorX_ = 0;
  int cursorY_ = 0;
};
