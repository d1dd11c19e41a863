/*
 * Rows of cells become textured or coloured quads, one for a run of equal cells, and claimed runs
 * leave a gap. The quads go first into a cleared target and write depth, so the stage's picture,
 * drawn last over the full 800 x 600, shows only in the gaps. A cell is 2 x 2 pixels throughout.
 * The block count is taken last, whether or not anything was drawn.
 */
#include "action/field/CoverPicture.h"

#include "framework/app/GameApp.h"

namespace {

constexpr float kTexel = 1.0f / 1024.0f;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// With first 10, count 3 and y 5 the quad starts at pixel (19, 9) and measures 6 x 2, while the
// cover is read from texels 20 to 26 across and 10 to 12 down. A claimed cell ends in the default
// case and keeps the cleared depth.
void DrawRun(platform::Device* device, uint8_t value, int first, int count, int y, ActionAssets& assets) {
  const float x = static_cast<float>(2 * first - 1);
  const float top = static_cast<float>(2 * y - 1);
  const float width = static_cast<float>(2 * count);
  switch (value) {
    case kCellFree:
      assets.cover.SetUV(2.0f * first * kTexel, 2.0f * y * kTexel, 2.0f * (first + count) * kTexel,
                         (2.0f * y + 2.0f) * kTexel);
      assets.cover.Draw(device, x, top, width, 2);
      return;
    case kCellBorder: assets.cell.SetColor(kBorderColour); break;
    case kCellLine: assets.cell.SetColor(kLineColour); break;
    case kCellWhite: assets.cell.SetColor(0xFFFFFF); break;
    default: return;
  }
  assets.cell.Draw(device, x, top, width, 2);
}

}  // namespace

void ComposeCoverRow(platform::Device* device, const CField& field, int y, ActionAssets& assets) {
  constexpr int kLast = kFieldWidth - 1;
  int first = 0;
  // Row 100 of a fresh field gives five runs: 0-16, 17, 18-380, 381 and 382-398.
  while (first < kLast) {
    const uint8_t value = field.Get(first, y);
    int end = first + 1;
    while (end < kLast && field.Get(end, y) == value) ++end;
    DrawRun(device, value, first, end - first, y, assets);
    first = end;
  }
  // The row's last cell is drawn by itself, one pixel further right than the runs' rule puts it.
  const float top = static_cast<float>(2 * y - 1);
  const uint8_t value = field.Get(kLast, y);
  if (value == kCellFree) {
    assets.cover.SetUV(798.0f * kTexel, 2.0f * y * kTexel, 800.0f * kTexel, (2.0f * y + 2.0f) * kTexel);
    assets.cover.Draw(device, 798, top, 2, 2);
  } else if (value == kCellBorder) {
    assets.cell.SetColor(kBorderColour);
    assets.cell.Draw(device, 798, top, 2, 2);
  }
}

void RenderCover(ActionState& state, ActionAssets& assets, platform::Device* device, platform::Texture* target,
                 platform::Surface* depth) {
  if (device != nullptr && target != nullptr && depth != nullptr) {
    // The window-mode switch asks for the cover after the frame's scene has ended; inside a
    // scene the device refuses a second one and the composition joins the frame's.
    const bool ownScene = platform::Succeeded(device->BeginScene());
    g_App.SetRenderTexture(target, depth);
    device->SetFVF(platform::kFvfScreenVertex);
    device->SetTexture(0, nullptr);
    // The texture was unbound directly on the device, so the remembered one must go too.
    g_LastTexture = nullptr;
    device->Clear(0, nullptr, platform::kClearTarget | platform::kClearZBuffer, kOpaqueBlack, 1.0f, 0);
    device->SetRenderState(platform::RenderState::ZEnable, 1);
    device->SetRenderState(platform::RenderState::ZFunc, static_cast<uint32_t>(platform::Cmp::LessEqual));
    device->SetRenderState(platform::RenderState::ZWriteEnable, 1);
    for (int y = 0; y < kFieldHeight; ++y) ComposeCoverRow(device, state.field, y, assets);
    // Must follow the rows, whose depth masks it.
    assets.picture.Draw(device, 0, 0, 800, 600);
    g_App.RestoreRenderTarget();
    if (ownScene) device->EndScene();
  }
  state.unclaimedBlocks = state.field.CountUnclaimedBlocks();
}
