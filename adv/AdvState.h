#pragma once
// What the engine's parts read and write in common: CADV holds the one instance and hands it to
// each part; what only one part uses stays in that part. Fields are grouped by the part that
// mainly writes them.
#include <cstdint>

#include "platform/Geometry.h"

// What the engine runs each frame. 7, 10 and 13 are not used; a value outside the list runs
// neither logic nor drawing.
enum class FrameMode : int32_t {
  None = 0,  // before CADV::Init
  Opening = 1,
  ScriptPlay = 2,
  SaveLoad = 3,
  Options = 4,
  History = 5,
  Title = 6,
  CgGallery = 8,
  MemoriesGallery = 9,
  MovieGallery = 11,
  SoundGallery = 12,
};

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
};
