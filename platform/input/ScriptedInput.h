#pragma once
// Inside the layer only: scripted input (VELUNE_INPUT), read once; an event of frame F applies
// when frame F begins, frame 0's when the script is read. Events change the input state here and
// tell the window layer what they mean for its window. Main thread only.
#include "platform/Geometry.h"

namespace platform::script {

// What the events mean for the program's window; the window layer answers them for its main
// window, so that they do nothing before a window exists.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void KeyChanged(int code, bool down) = 0;
  virtual void PointerMoved(Point client) = 0;
  virtual void LeftButtonReleased(Point client) = 0;
  virtual void CloseRequested() = 0;
  virtual void ActivationChanged(bool active) = 0;
};

// Where the window layer receives the events from now on (nullptr: nowhere).
void SetWindowEvents(WindowEvents* events);

void Load();
void ApplyFrame(int frame);

void ResetForTest();

}  // namespace platform::script
