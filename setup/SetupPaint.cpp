/*
 * Paints the whole installer window from the shared state: g_Screen selects texts and buttons,
 * g_Hover the highlighted button, g_LineList the length of the bar. LoadSkins fills the pictures
 * and has to come first; the brushes are made on the first paint and then kept. PaintScreen
 * composes background and content in a memory bitmap and copies the finished picture out in one
 * step. Painting only reads the installer's state.
 */
#include "setup/SetupPaint.h"

#include <cstdio>

#include "framework/Image32.h"
#include "platform/glyph/Glyph.h"
#include "setup/SetupState.h"
#include "setup/SetupTexts.h"

// The order must match SkinIndex, with each hover picture right after its normal one. A name too
// few would leave a null pointer at the end without a compile error.
const char* const kSkinNames[kSkinCount] = {
    "bg.png",   "install.png",   "install_s.png", "uninstall.png",  "uninstall_s.png",
    "change.png", "change_s.png", "next.png",      "next_s.png",     "back.png",
    "back_s.png", "go_install.png", "go_install_s.png", "exit.png", "exit_s.png",
};
namespace {

CImage32 g_Skins[kSkinCount];

// Created together by CreateBrushes; a null black brush means that none exists yet.
platform::GdiBrush* g_BlackBrush = nullptr;
platform::GdiBrush* g_WhiteBrush = nullptr;
platform::GdiBrush* g_CopyBrush = nullptr;
platform::GdiBrush* g_DeleteBrush = nullptr;

constexpr platform::ColorRef kWhite = platform::MakeRgb(255, 255, 255);
constexpr platform::ColorRef kBlack = platform::MakeRgb(0, 0, 0);
constexpr platform::ColorRef kRed = platform::MakeRgb(255, 0, 0);

// A button's place in window pixels; normal is the SkinIndex of its picture when not hovered.
struct Button {
  int normal;
  int x, y, width, height;
};

void DrawButton(platform::Dc dc, const Button& button, bool hovered) {
  // The hover picture is the next index: kSkinBack is 9, kSkinBackHover 10.
  g_Skins[button.normal + (hovered ? 1 : 0)].Draw(dc, button.x, button.y, button.width, button.height);
}

// The rectangle is taken by value because the call needs its address, which keeps the caller's
// copy out of reach. The -1 means that the text ends at its zero byte.
void DrawText(platform::Dc dc, const std::string& text, platform::Rect rect, unsigned format) {
  platform::DrawTextSjis(dc, text.c_str(), -1, &rect, format);
}

void DrawProgress(platform::Dc dc, platform::GdiBrush* bar) {
  // Two pixels larger on every side than the black area drawn over it, which leaves a white frame.
  platform::FillRect(dc, {78, 198, 402, 234}, g_WhiteBrush);
  platform::FillRect(dc, {80, 200, 400, 232}, g_BlackBrush);
  int percent = ProgressPercent(g_LineList.index, g_LineList.count);
  // The bar is 320 pixels wide, 3.2 for each percent: 50 gives 160 and a right edge at 240, 100
  // fills it up to 400.
  if (g_LineList.index != 0) platform::FillRect(dc, {80, 200, 80 + static_cast<int>(percent * 3.2), 232}, bar);
  // Transparent so that the label does not lay a black box over the bar; mode and colour are put
  // back for later text.
  int oldMode = platform::SetBkMode(dc, platform::kBkTransparent);
  platform::ColorRef oldColor = platform::SetTextColor(dc, kWhite);
  DrawText(dc, ProgressText(percent), {80, 206, 400, 238}, platform::kDtCenter);
  platform::SetTextColor(dc, oldColor);
  platform::SetBkMode(dc, oldMode);
}

void DrawContent(platform::Dc dc) {
  // The numbers are positions within a screen, not fixed buttons: 2 is Back on the folder screen
  // but the start of the installation on the confirm screen.
  const bool h1 = g_Hover == 1, h2 = g_Hover == 2, h3 = g_Hover == 3;
  switch (g_Screen) {
    case kScreenStart:
      // A hidden button keeps its number, so Uninstall answers to 2 even when it stands alone.
      if (!g_RunningInstalledCopy) DrawButton(dc, {kSkinInstall, 176, 200, 128, 22}, h1);
      if (g_Installed) DrawButton(dc, {kSkinUninstall, 176, 250, 128, 22}, h2);
      break;
    case kScreenFolder:
      DrawText(dc, FolderScreenText(), {32, 68, 448, 308}, platform::kDtEndEllipsis);
      if (!g_Installed) DrawButton(dc, {kSkinChange, 32, 16, 48, 24}, h1);
      DrawButton(dc, {kSkinBack, 32, 300, 48, 24}, h2);
      DrawButton(dc, {kSkinNext, 400, 300, 48, 24}, h3);
      break;
    case kScreenConfirm:
      DrawText(dc, ConfirmScreenText(), {32, 68, 448, 308}, platform::kDtEndEllipsis);
      DrawButton(dc, {kSkinBack, 32, 300, 48, 24}, h1);
      DrawButton(dc, {kSkinGoInstall, 368, 300, 80, 24}, h2);
      break;
    case kScreenCopying:
      DrawText(dc, kTextCopying + g_CurrentFile, {80, 100, 400, 164}, platform::kDtCenter);
      DrawProgress(dc, g_CopyBrush);
      break;
    case kScreenRegistering: {
      platform::ColorRef old = platform::SetTextColor(dc, kRed);
      DrawText(dc, kTextRegistering, {80, 100, 400, 164}, platform::kDtCenter);
      platform::SetTextColor(dc, old);
      break;
    }
    case kScreenInstalled:
      DrawText(dc, kTextInstallDone, {80, 140, 400, 204}, platform::kDtCenter);
      DrawButton(dc, {kSkinExit, 140, 240, 200, 24}, h1);
      break;
    case kScreenDeleting:
      DrawText(dc, kTextDeleting + g_CurrentFile, {80, 100, 400, 164}, platform::kDtCenter);
      DrawProgress(dc, g_DeleteBrush);
      break;
    case kScreenUninstalled:
      DrawText(dc, kTextUninstallDone, {80, 140, 400, 204}, platform::kDtCenter | platform::kDtWordBreak);
      DrawButton(dc, {kSkinExit, 140, 240, 200, 24}, h1);
      break;
    // kScreenUninstallAsk has no case of its own, so only the background shows there.
    default:
      break;
  }
}

}  // namespace

int LoadSkins() {
  // Stops at the first picture that fails; those before it stay loaded.
  for (int i = 0; i < kSkinCount; ++i)
    if (g_Skins[i].LoadPNGBottomUp(kSkinNames[i], g_SetupPack) < 0) return -1;
  return 0;
}

void CreateBrushes() {
  // PaintScreen calls this on each paint, so without the test every paint would create four more
  // brushes.
  if (g_BlackBrush) return;
  g_BlackBrush = platform::CreateSolidBrush(kBlack);
  g_WhiteBrush = platform::CreateSolidBrush(kWhite);
  g_CopyBrush = platform::CreateSolidBrush(platform::MakeRgb(64, 96, 255));
  g_DeleteBrush = platform::CreateSolidBrush(kRed);
}

int ProgressPercent(int index, int count) {
  // Also keeps a zero count away from the division below.
  if (index == 0 || count <= 0) return 0;
  // Multiplied first because integer division would drop the fraction: 1 of 3 gives 33, while 1 /
  // 3 would already be 0.
  return index * 100 / count;
}

std::string ProgressText(int percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%d %%", percent);
  return text;
}

std::string FolderScreenText() {
  return std::string(kTextOpenQuote) + TITLE + (g_Installed ? kTextAlreadyInstalled : kTextInstallTo) + g_BaseDir +
         "\\" + TITLE;
}

std::string ConfirmScreenText() { return kTextDestination + InstallDir() + kTextPressStart; }

void PaintScreen(uint32_t* pixels) {
  CreateBrushes();
  platform::Dc screen = platform::CreateSurfaceDc(pixels, kSetupWidth, kSetupHeight, kSetupWidth);
  platform::Dc memory = platform::CreateCompatibleDc(screen);
  // A new GDI memory context starts with a one-pixel monochrome bitmap, so a full-size colour
  // bitmap has to be selected before drawing.
  platform::GdiBitmap* bitmap = platform::CreateCompatibleBitmap(screen, kSetupWidth, kSetupHeight);
  platform::GdiObject* oldBitmap = platform::SelectGdiObject(memory, bitmap);
  g_Skins[kSkinBg].Draw(memory, 0, 0, kSetupWidth, kSetupHeight);
  platform::GdiFont* font = platform::CreateGdiFont(16, 0, 0, 0, 400, false, false, false, platform::kShiftJisCharset,
                                                    0, 0, 0, 0, kTextFontFace);
  platform::GdiObject* oldFont = platform::SelectGdiObject(memory, font);
  platform::SetTextColor(memory, kWhite);
  platform::SetBkColor(memory, kBlack);
  // The default for all texts; only the progress label switches it for a moment.
  platform::SetBkMode(memory, platform::kBkOpaque);
  DrawContent(memory);
  platform::BitBlt(screen, 0, 0, kSetupWidth, kSetupHeight, memory, 0, 0, platform::kSrcCopy);
  // The old font and bitmap go back in first, because a GDI object must not be deleted while it is
  // selected.
  platform::SelectGdiObject(memory, oldFont);
  platform::DeleteGdiObject(font);
  platform::SelectGdiObject(memory, oldBitmap);
  platform::DeleteGdiObject(bitmap);
  platform::DeleteDc(memory);
  platform::DeleteDc(screen);
}
