#pragma once
// Inside the layer only: the window record and the backend interface (SDL2 or headless).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Gfx.h"
#include "platform/window/Window.h"

namespace platform {

// A window is also where a device presents: its frames become the window's picture, and the
// device's window mode its full screen.
class Window final : public PresentSink {
 public:
  ~Window() = default;
  void PresentFrame(const uint32_t* xrgb, int width, int height, int pitchBytes) override {
    PresentPicture(this, xrgb, width, height, pitchBytes);
  }
  void SetDeviceWindowed(bool windowed) override { SetFullscreen(this, !windowed); }
  void WaitForRefresh() override;

  std::string className;
  std::string title;  // Shift-JIS
  WindowProc proc = nullptr;
  Cursor cursor = Cursor::Arrow;
  uint32_t style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool visible = false;
  bool destroyed = false;
  bool invalid = true;
  bool fullscreen = false;
  bool topmost = false;
  // The last picture presented, X8R8G8B8 rows of width x height.
  std::vector<uint32_t> picture;
  int pictureWidth = 0;
  int pictureHeight = 0;
  void* native = nullptr;  // the backend's own record
};

namespace window_detail {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool Create(Window& window) = 0;
  virtual void Destroy(Window& window) = 0;
  virtual void Show(Window& window, bool show) = 0;
  virtual void Move(Window& window) = 0;
  virtual void Raise(Window& window) = 0;
  virtual void SetTopmost(Window& window, bool topmost) = 0;
  virtual void Present(Window& window) = 0;
  // Returns at the display's next vertical retrace (headless: at once).
  virtual void WaitForRefresh(Window& window) = 0;
  virtual bool SetFullscreen(Window& window, bool fullscreen) = 0;
  // Turns the desktop's events into messages and input; waits up to waitMs for one.
  virtual void PumpEvents() = 0;
  // GetMessage found the queue empty: wait a little for the desktop, or (headless) begin a frame,
  // so that scripted events and the frame limit move the loop on.
  virtual void WaitForEvents() = 0;
  virtual Rect WorkArea() = 0;
  virtual void ApplyCursor(Cursor cursor, bool visible) = 0;
  // The system pointer to a point of the window's client area.
  virtual void WarpPointer(Window& window, Point client) = 0;
  // A box on screen; the answer is a button id. ownerOnScreen tells whether to draw it in the
  // owner with a modal loop.
  virtual int ShowBox(Window* owner, const std::string& text, const std::string& caption, uint32_t type) = 0;
  // The folder chooser: a host path, or nothing when cancelled. The owner may be nullptr.
  virtual std::optional<std::string> AskFolder(Window* owner, const std::string& titleUtf8) = 0;
};

Backend& CurrentBackend();
std::unique_ptr<Backend> MakeSdlBackend();
std::unique_ptr<Backend> MakeHeadlessBackend();

// The first window created and not destroyed, which receives closes and pointer messages.
Window* MainWindow();
std::vector<Window*> AllWindows();

// The window layer's reaction to the Alt key: Alt pressed and released with no other key in
// between asks for the system menu.
void NoteKey(int code, bool down);

// Answers raise requests of later starts; polled by the message loop.
void PollInstanceListener();
void StartInstanceListener(const std::string& title);

// VELUNE_CAPTURE: writes the window's picture when the current frame is listed.
void CaptureIfListed(const Window& window);
bool WritePng(const std::string& hostPath, const uint32_t* pixels, int width, int height, int pitchPixels);

// A box answered without showing it: "messagebox: CAPTION: TEXT" on standard error, and the
// next answer of VELUNE_MSGBOX, else the accepting button.
int AnswerBoxUnseen(const std::string& text, const std::string& caption, uint32_t type);

void ResetQueueForTest();
void ResetMessageBoxForTest();
void ResetCaptureForTest();

}  // namespace window_detail
}  // namespace platform
