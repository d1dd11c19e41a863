#pragma once
// Inside the layer only: the input as the window's event pump and the scripted events leave it,
// read by the input devices. Main thread only.
#include <cstdint>
#include <string>

#include "platform/Geometry.h"
#include "platform/input/Input.h"

namespace platform::feed {

void SetKey(int code, bool down);
bool IsKeyDown(int code);
// Whether the last key released was an Alt pressed and released with no other key in between
// (the desktop then asks for the system menu).
bool AltReleasedAlone();
void CopyKeys(uint8_t keys[256]);

// The pointer in client coordinates (the picture's in full screen); movement is gathered until
// the mouse device reads it.
void MoveMouseTo(int x, int y);
void MoveMouseBy(int dx, int dy);
Point MousePosition();
void SetMouseButton(int button, bool down);
bool IsMouseButtonDown(int button);
void AddWheel(int delta);
// The wheel turned since the last take, which the mouse device then no longer sees.
int TakeWheel();
void TakeMouse(MouseState& state);

// Whether the program's window is the active one (foreground devices acquire only then).
void SetActive(bool active);
bool IsActive();
// Counts the deactivations, so that a device acquired before one knows it lost the input.
uint32_t Deactivations();

// Scripted controllers, numbered by the script's P.
struct ScriptedPad {
  bool attached = false;
  ControllerInfo info;
  JoyState state;
};
constexpr int kMaxScriptedPads = 32;  // a P outside 0..31 is ignored
ScriptedPad* Pad(int number);

void Reset();

}  // namespace platform::feed
