/*
 * Draws frames from small sprites that are stretched or turned into place. Init must come first:
 * it gives the corner sprites their texture and keeps the pointer through which the tiled frame
 * reads its pieces. The public draw methods switch the depth test off while they run, and the
 * rounded ones set colour and alpha on the shared sprites before each use, since the last frame's
 * values are still on them.
 */
#include "adv/screens/WindowFrames.h"

#include "adv/AdvInterface.h"

namespace {

constexpr float kSide = 256;
constexpr float kEdge = 8;     // the rounded frames' corner and margin
constexpr float kLine = 3;     // the border line
constexpr float kTile = 32;    // a piece of the tiled frame

// Switched off around every frame, so that the frame shows over whatever was drawn before.
class DepthTestOff {
 public:
  explicit DepthTestOff(platform::Device* device) : device_(device) {
    device_->SetRenderState(platform::RenderState::ZEnable, 0);
  }
  // Turns the test on without looking at its earlier state, so a guard nested inside another would
  // end the outer one early.
  ~DepthTestOff() { device_->SetRenderState(platform::RenderState::ZEnable, 1); }
  DepthTestOff(const DepthTestOff&) = delete;
  DepthTestOff& operator=(const DepthTestOff&) = delete;

 private:
  platform::Device* device_;
};

}  // namespace

void CWindowFrames::Init(CAdvInterface& ui) {
  ui_ = &ui;
  CTexture& second = ui.systemTextures[1];
  // Pixel positions are divided by the texture's side of 256: 240 becomes 0.9375 and 224 becomes
  // 0.875.
  corner_.Setup(0, 0, kEdge, kEdge, 240 / kSide, 224 / kSide, 248 / kSide, 232 / kSide, &second);
  borderCorner_.Setup(0, 0, kEdge, kEdge, 224 / kSide, 224 / kSide, 232 / kSide, 232 / kSide, &second);
  fill_.SetupUntextured(0, 0, kEdge, kEdge);
}

// Each corner is the top-left piece turned about its centre.
void CWindowFrames::Corners(platform::Device* device, CSprite& corner, float x, float y, float w, float h) {
  corner.DrawRotated(device, x - kEdge, y - kEdge, kEdge, kEdge, 0);
  corner.DrawRotated(device, x + w, y - kEdge, kEdge, kEdge, 90);
  corner.DrawRotated(device, x + w, y + h, kEdge, kEdge, 180);
  corner.DrawRotated(device, x - kEdge, y + h, kEdge, kEdge, 270);
}

void CWindowFrames::Fill(platform::Device* device, float x, float y, float w, float h, uint32_t colour, int alpha) {
  corner_.SetColor(colour);
  corner_.SetAlpha(alpha);
  Corners(device, corner_, x, y, w, h);
  fill_.SetColor(colour);
  fill_.SetAlpha(alpha);
  // The three bars and the four corners meet without overlapping, since an overlap would show as a
  // strip at an alpha below 255. An inner area of 200 by 80 gives 216 by 96 in all.
  fill_.Draw(device, x - kEdge, y, kEdge, h);
  fill_.Draw(device, x, y - kEdge, w, h + 2 * kEdge);
  fill_.Draw(device, x + w, y, kEdge, h);
}

void CWindowFrames::DrawFrame(platform::Device* device, float x, float y, float w, float h, uint32_t colour) {
  DepthTestOff depth(device);
  Fill(device, x, y, w, h, colour, kFrameAlpha);
}

void CWindowFrames::DrawFrameAlpha(platform::Device* device, float x, float y, float w, float h, uint32_t colour,
                                   int alpha) {
  DepthTestOff depth(device);
  Fill(device, x, y, w, h, colour, alpha);
}

void CWindowFrames::DrawFrame2(platform::Device* device, float x, float y, float w, float h, uint32_t colour,
                               uint32_t border) {
  DepthTestOff depth(device);
  Fill(device, x, y, w, h, colour, kFrameAlpha);
  // The border goes over the fill and reuses fill_, so the fill has to be drawn before its colour
  // is changed.
  borderCorner_.SetColor(border);
  borderCorner_.SetAlpha(kFrameAlpha);
  Corners(device, borderCorner_, x, y, w, h);
  fill_.SetColor(border);
  fill_.SetAlpha(kFrameAlpha);
  fill_.Draw(device, x, y - kEdge, w, kLine);
  // Set flush with the outer edge: with y at 50 and h at 80 the line covers 135 to 138.
  fill_.Draw(device, x, y + h + kEdge - kLine, w, kLine);
  fill_.Draw(device, x - kEdge, y, kLine, h);
  fill_.Draw(device, x + w + kEdge - kLine, y, kLine, h);
}

void CWindowFrames::DrawTiledFrame(platform::Device* device, float x, float y, float columns, float rows) {
  DepthTestOff depth(device);
  CSprite (&piece)[kFramePieceRows][kFramePieceRows] = ui_->framePieces;
  // The right and bottom pieces begin at these positions, so the frame is one tile wider and
  // higher than columns and rows: 3 columns put pieces at x, x + 32, x + 64 and x + 96, 128 pixels
  // in all.
  const float right = x + kTile * columns;
  const float bottom = y + kTile * rows;
  piece[0][0].Draw(device, x, y, kTile, kTile);
  piece[0][2].Draw(device, right, y, kTile, kTile);
  piece[2][0].Draw(device, x, bottom, kTile, kTile);
  piece[2][2].Draw(device, right, bottom, kTile, kTile);
  for (int i = 1; static_cast<float>(i) < columns; ++i) {
    const float cx = x + kTile * static_cast<float>(i);
    piece[0][1].Draw(device, cx, y, kTile, kTile);
    piece[2][1].Draw(device, cx, bottom, kTile, kTile);
  }
  for (int j = 1; static_cast<float>(j) < rows; ++j) {
    const float cy = y + kTile * static_cast<float>(j);
    piece[1][0].Draw(device, x, cy, kTile, kTile);
    piece[1][2].Draw(device, right, cy, kTile, kTile);
    for (int i = 1; static_cast<float>(i) < columns; ++i)
      piece[1][1].Draw(device, x + kTile * static_cast<float>(i), cy, kTile, kTile);
  }
}
