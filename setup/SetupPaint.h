#pragma once
// The installer's window picture: skins, screen texts, buttons and the progress bar.
#include <cstdint>
#include <string>

constexpr int kSetupWidth = 480;
constexpr int kSetupHeight = 360;

enum SkinIndex {
  kSkinBg,
  kSkinInstall,
  kSkinInstallHover,
  kSkinUninstall,
  kSkinUninstallHover,
  kSkinChange,
  kSkinChangeHover,
  kSkinNext,
  kSkinNextHover,
  kSkinBack,
  kSkinBackHover,
  kSkinGoInstall,
  kSkinGoInstallHover,
  kSkinExit,
  kSkinExitHover,
  kSkinCount,
};

extern const char* const kSkinNames[kSkinCount];

// 0, or -1 when any skin does not load from "data.pkd".
int LoadSkins();
// The four brushes: black, white, the copy bar and the delete bar.
void CreateBrushes();
// index × 100 / count; 0 while the index is 0.
int ProgressPercent(int index, int count);
// "%d %%" of the percentage.
std::string ProgressText(int percent);
// The text of screens 1 and 2.
std::string FolderScreenText();
std::string ConfirmScreenText();
// Draws the current screen off screen and copies it into 480 × 360 pixels (0x00RRGGBB, top row first).
void PaintScreen(uint32_t* pixels);
