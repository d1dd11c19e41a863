#pragma once
// What the engine's parts read and write in common: CADV holds the one instance and hands it to
// each part; what only one part uses stays in that part. Fields are grouped by the part that
// mainly writes them.
#include <cstdint>

#include "adv/FrameMode.h"
#include "platform/Geometry.h"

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
  // The system menu offers SAVE and LOAD (only a special scenario sets it), the history may jump
  // back, and the save/load screen opens for saving rather than loading.
  bool SaveItemsEnabled = false;
  bool RollbackEnabled = false;
  bool SaveMode = false;

  // Movies (the opening, the movie commands, the movie gallery): a movie covers the screen while
  // it plays; its end and its cancel set the finished flag, which the next movie clears.
  bool MoviePlaying = false;
  bool MovieFinished = false;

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
  bool AutoMode = false;

  // Full-screen transitions: the interpreter stands still while one that uncovers the screen runs.
  bool TransitionActive = false;
  int32_t TransitionType = 0;
};
