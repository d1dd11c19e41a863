#pragma once
// What the engine's parts read and write in common: CADV holds the one instance and hands it to
// each part; what only one part uses stays in that part. Fields are grouped by the part that
// mainly writes them.
#include <array>
#include <cstdint>

#include "adv/FrameMode.h"
#include "platform/Geometry.h"

// The screen's grid of 16 x 16 tiles: 800 x 608 pixels, the last row half below the screen.
constexpr int kScreenTileColumns = 50;
constexpr int kScreenTileRows = 38;

struct AdvState {
  // Script play: the state number every wait sets and clears, and the one flag through which an
  // effect holds the script.
  int32_t ScriptState = 0;
  bool EffectBusy = false;

  // Engine object: the frame's time and input copies, taken by CADV::Update before the mode runs.
  FrameMode Mode = FrameMode::None;
  int32_t FrameTime = 1;         // ms
  uint32_t DrawStamp = 0;        // the clock between the mode's logic and its drawing
  bool Ready = false;
  bool WindowModeRequest = false;  // also raised by the options screen's logic
  platform::Point Cursor;        // client coordinates
  bool LeftClick = false;
  bool RightClick = false;
  bool CursorInside = false;
  // The mode each screen goes back to when it is left.
  FrameMode SaveLoadReturnMode = FrameMode::None;
  FrameMode OptionsReturnMode = FrameMode::None;
  FrameMode BacklogReturnMode = FrameMode::None;

  // Dialogs (title and system menu, options screen): the confirmation and reset dialogs, and the
  // quit request the engine hands to the application at the end of the frame.
  bool ConfirmDialogOpen = false;
  int32_t ConfirmKind = 0;
  bool ResetDialogOpen = false;
  bool QuitRequest = false;
  bool SystemMenuOpen = false;
  float MenuIconAngle = 0;  // degrees
  int32_t TitleState = 0;

  // Message window (script play): closed by a script command, hidden by the player.
  bool WindowClosedByScript = false;
  bool WindowHiddenByPlayer = false;

  // Galleries: the CG total until the gallery list is read.
  int32_t CgTotal = 30;

  // Script interpreter: the mode a gallery script returns to at its end (the title sets it),
  // the clickable areas' scope, which jumps and loads leave, and the skip mode that every
  // command met inside that scope switches off.
  FrameMode ScriptReturnMode = FrameMode::None;
  bool ClickableScopeActive = false;
  bool SkipMode = false;

  // Full-screen transitions: the interpreter stands still while one that uncovers the screen runs.
  bool TransitionActive = false;
  int32_t TransitionType = 0;

  // Background layers and the full-screen tile transitions: one alpha per screen tile (row,
  // column) and one timer in ms, shared by the three-band wipe, the raster and the tile
  // transitions; the scroll's flags, which script play tests before it runs the interpreter.
  std::array<std::array<float, kScreenTileColumns>, kScreenTileRows> TileAlphas{};
  float EffectTimer = 0;
  bool ScrollRunning = false;
  bool ScrollSync = false;

  // Scene record: the rollback flag that every @text copies into the record.
  bool Rollback = false;

  // Shake: @effect_quake starts it, CADV::UpdateShake runs it, script play clears the offsets
  // each frame and covers the edge they uncover; the background and character tiles move by them.
  bool ShakeActive = false;
  int32_t ShakeType = 0;     // 0 vertical, 1 horizontal
  int32_t ShakeLength = 0;   // ms
  int32_t ShakeCycles = 20;
  int32_t ShakeElapsed = 0;  // ms
  int32_t ShakeX = 0;
  int32_t ShakeY = 0;

  // Script play, as the background's clocks read it: after @ending_start, and virtual button 6
  // held this frame.
  bool Ending = false;
  bool SkipHeld = false;
};
