#pragma once
// Inside the layer only: the controllers of the machine (SDL joysticks; none in headless runs)
// and the keyboard mapping of SDL's scancodes.
#include "platform/input/Input.h"

namespace platform::host {

int ControllerCount();
ControllerInfo ControllerInfoAt(int index);
bool ReadController(int index, JoyState& state);

// DirectInput key code of an SDL scancode, or -1.
int KeyCodeFromScancode(int scancode);

}  // namespace platform::host
