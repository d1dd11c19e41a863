#pragma once
// What the engine's parts read and write in common: CADV holds the one instance and hands it to
// each part; what only one part uses stays in that part. Fields are grouped by the part that
// mainly writes them.
#include <array>
#include <cstdint>

#include "adv/FrameMode.h"
#include "adv/play/VoiceQueue.h"
#include "platform/Geometry.h"

// The screen's grid of 16 x 16 tiles: 800 x 608 pixels, the last row half below the screen.
constexpr int kScreenTileColumns = 50;
constexpr int kScreenTileRows = 38;

struct AdvState {
  // Script play: the state number every wait sets and clears, and the one flag through which an
  // effect holds the script.
  int32_t ScriptState = 0;
  bool EffectBusy = false;

  // Script play: auto and skip-held (skip mode is the interpreter's, below), the page being typed
  // and its waits, the window fades, the @wait, the ending, the voices of the page.
  bool AutoMode = false;
  bool SkipHeld = false;            // virtual button 6 this frame
  bool SavedNamePlate = false;      // given back when the hidden window shows again
  int32_t WindowFadeReturn = 0;     // the state a window fade goes back to
  float WindowAlpha = 0;            // 0..255 during the window fades
  int32_t CharCountdown = 0;        // ms before the next typed character
  int32_t AutoTimer = 0;            // ms a finished page has waited in auto mode
  int32_t LastPageResult = 0;       // 1 page complete, 2 stopped at a pause mark
  int32_t NoWaitPage = 0;           // the page ended with "},nowait"
  bool CursorOnButtons = false;     // AUTO or SKIP under the cursor, set by the buttons each frame
  bool CursorOnIcon = false;        // the menu icon under the cursor, the window shown
  bool WaitActive = false;
  int32_t WaitElapsed = 0;
  int32_t WaitLength = 0;
  bool Ending = false;              // set by @ending_start: cancel ends the story
  int32_t EndingFade = 0;
  VoiceQueue Voices;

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
  int32_t SystemMenuPhase = 0;      // 1 sliding in, 0 open, -1 sliding out
  std::array<float, 4> SystemMenuItemX{};
  int32_t SystemMenuSelection = 0;
  bool WaitCursorWasShown = false;
  float MenuIconAngle = 0;  // degrees
  int32_t TitleState = 0;
  // The system menu offers SAVE and LOAD (only a special scenario sets it), the history may jump
  // back, and the save/load screen opens for saving rather than loading.
  bool SaveItemsEnabled = false;
  bool RollbackEnabled = false;  // every text page copies it into the scene record
  bool SaveMode = false;

  // Movies (the opening, the movie commands, the movie gallery): a movie covers the screen while
  // it plays; its end and its cancel set the finished flag, which the next movie clears.
  bool MoviePlaying = false;
  bool MovieFinished = false;
  double MovieLength = 0;  // seconds, the length of the movie the script opened last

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
  int32_t TransitionType = 0;       // 0..7
  float FadeRate = 0;               // the fades: value = whole part of clock x rate
  float FadeClock = 0;
  int32_t FadeValue = 0;

  // Background layers and the full-screen tile transitions: one alpha per screen tile (row,
  // column) and one timer in ms, shared by the three-band wipe, the raster and the tile
  // transitions, and the tiles' alpha units per millisecond; the scroll's flags, which script
  // play tests before it runs the interpreter.
  std::array<std::array<float, kScreenTileColumns>, kScreenTileRows> TileAlpha{};
  float EffectTimer = 0;
  float TileSpeed = 0;
  bool ScrollRunning = false;
  bool ScrollSync = false;

  // Shake: @effect_quake starts it, CADV::UpdateShake runs it, script play clears the offsets
  // each frame and covers the edge they uncover; the background and character tiles move by them.
  bool ShakeActive = false;
  int32_t ShakeType = 0;     // 0 vertical, 1 horizontal
  int32_t ShakeLength = 0;   // ms
  int32_t ShakeCycles = 20;
  int32_t ShakeElapsed = 0;  // ms
  int32_t ShakeX = 0;
  int32_t ShakeY = 0;

  // History: pages written since the story started; more than one opens the history.
  int32_t BacklogCount = 0;
};
