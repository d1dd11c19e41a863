#pragma once
// Inside the layer only: the controllers of the machine, from one of two backends (SDL joysticks,
// or none in headless runs), and the keyboard mapping of SDL's scancodes.
#include <memory>

#include "platform/input/Input.h"

namespace platform::host {

class Controllers {
 public:
  virtual ~Controllers() = default;
  virtual int Count() = 0;
  virtual ControllerInfo InfoAt(int index) = 0;
  virtual bool Read(int index, JoyState& state) = 0;
};

// The backend of this run, chosen at the first call.
Controllers& CurrentControllers();
std::unique_ptr<Controllers> MakeSdlControllers();
std::unique_ptr<Controllers> MakeHeadlessControllers();

// DirectInput key code of an SDL scancode, or -1.
int KeyCodeFromScancode(int scancode);

}  // namespace platform::host
