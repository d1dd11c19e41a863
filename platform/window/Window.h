#pragma once
// Windows, their message queue, the cursor, message boxes and the single-instance lock of the
// game and the installer. Message, style and answer numbers keep their Win32 values, which the
// programs' window procedures and callers test. Titles and texts are Shift-JIS.
//
// Two backends: SDL2 video, and headless (VELUNE_HEADLESS=1), where windows exist only as
// queues and pictures. Scripted input (VELUNE_INPUT), the frame limit (VELUNE_MAX_FRAMES) and
// captures (VELUNE_CAPTURE) act the same in both.
#include <cstdint>
#include <string>

#include "platform/Geometry.h"

namespace platform {

class Window;
class PresentSink;

using WindowProc = intptr_t (*)(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Messages.
constexpr uint32_t kWmCreate = 0x0001;
constexpr uint32_t kWmDestroy = 0x0002;
constexpr uint32_t kWmActivate = 0x0006;
constexpr uint32_t kWmPaint = 0x000F;
constexpr uint32_t kWmClose = 0x0010;
constexpr uint32_t kWmQuit = 0x0012;
constexpr uint32_t kWmSysCommand = 0x0112;
constexpr uint32_t kWmMouseMove = 0x0200;
constexpr uint32_t kWmLButtonUp = 0x0202;
constexpr uint32_t kWmApp = 0x8000;  // private messages start here

// wParam of kWmActivate (low word).
constexpr uintptr_t kWaInactive = 0;
constexpr uintptr_t kWaActive = 1;
constexpr uintptr_t kWaClickActive = 2;
// wParam of kWmSysCommand: the Alt key alone asks for the system menu.
constexpr uintptr_t kScKeyMenu = 0xF100;

// Window styles. Only the size matters here: the desktop draws the frame outside the client
// area, so AdjustWindowRect leaves a rectangle as it is.
constexpr uint32_t kWsPopup = 0x80000000u;
constexpr uint32_t kWsVisible = 0x10000000u;
constexpr uint32_t kWsCaption = 0x00C00000u;
constexpr uint32_t kWsSysMenu = 0x00080000u;
constexpr uint32_t kWsMinimizeBox = 0x00020000u;

constexpr int kSwHide = 0;
constexpr int kSwShowNormal = 1;
constexpr int kSwShow = 5;

// The x and y of a pointer message's lParam (low and high 16 bits, signed).
inline intptr_t MakePointParam(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

enum class Cursor { Arrow, App };

struct WindowClass {
  std::string name;
  WindowProc proc = nullptr;
  Cursor cursor = Cursor::Arrow;
};

// Classes are kept by name; registering a name again replaces it.
bool RegisterWindowClass(const WindowClass& windowClass);

// Sends kWmCreate before it returns. Hidden unless the style holds kWsVisible. Nothing when the
// class is unknown or the backend cannot make a window.
Window* CreateWindow(const std::string& className, const std::string& title, uint32_t style, int x, int y,
                     int width, int height);
// Sends kWmDestroy; the handle stays valid (every call on it does nothing) until the process ends.
bool DestroyWindow(Window* window);
bool IsWindow(const Window* window);  // created and not destroyed
// Showing a window activates it (kWmActivate with kWaActive is sent).
void ShowWindow(Window* window, int showCommand);
// Sends kWmPaint at once when part of the window is invalid.
void UpdateWindow(Window* window);
void InvalidateRect(Window* window, bool erase);
// Between these the window counts as valid again.
void BeginPaint(Window* window);
void EndPaint(Window* window);
void SetWindowStyle(Window* window, uint32_t style);
void MoveWindow(Window* window, int x, int y, int width, int height);
void SetWindowTopmost(Window* window, bool topmost);
bool SetForegroundWindow(Window* window);
Rect AdjustWindowRect(const Rect& client, uint32_t style);
Point GetWindowPosition(const Window* window);
std::string GetWindowTitle(const Window* window);

// The message queue of the calling (main) thread. A paint is generated when nothing else waits
// and a window is invalid, as in Win32.
struct Message {
  Window* window = nullptr;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};
// Takes the next message if one waits.
bool PeekMessage(Message& message);
// Waits for the next message; false for kWmQuit. In headless runs an empty queue begins a frame
// (BeginInputFrame) instead of waiting, so scripted events and the frame limit move it on.
bool GetMessage(Message& message);
void TranslateMessage(const Message& message);
intptr_t DispatchMessage(const Message& message);
bool PostMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t SendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage(int exitCode);
// kWmClose destroys the window; everything else is answered with 0.
intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// A frame begins: counted through RunControl, the virtual-time frame boundary is waited for,
// the scripted events of the frame apply, and after the last frame of VELUNE_MAX_FRAMES the
// first window receives a close. The game calls it in its input poll, the installer at each
// paint and each idle turn of its loop.
void BeginInputFrame();

// The cursor in screen coordinates; in full screen the screen is the window's picture, so the
// position is in the picture's coordinates whatever the display's size.
Point GetCursorPos();
Point ScreenToClient(const Window* window, Point point);
Point ClientToScreen(const Window* window, Point point);
// Moves the pointer to a point in screen coordinates (the picture's in full screen), as the user
// would: the mouse device then reads the movement.
void SetCursorPos(Point point);
void SetCursor(Cursor cursor);
// Display counter as in Win32: the cursor shows while it is 0 or more. Answers the new count.
int ShowCursor(bool show);
// The desktop without its panels (headless: 0, 0, 1920, 1040).
Rect GetWorkArea();

// Shows a picture of the client area (X8R8G8B8 rows, top row first), scaled and letter-boxed in
// full screen. After the frames of VELUNE_CAPTURE_FRAMES the picture is written to
// VELUNE_CAPTURE/frame-NNNNNN.png.
void PresentPicture(Window* window, const uint32_t* pixels, int width, int height, int pitchBytes);
// Where a device presents into the window (its present parameters' device window): each frame is
// shown as by PresentPicture, and the device's window mode switches the full screen. In a real
// window in real time the device's Present then waits for the display's refresh.
PresentSink* GetPresentSink(Window* window);
// Desktop full screen or back to the window; true when the window is in the asked mode.
bool SetFullscreen(Window* window, bool fullscreen);
bool IsFullscreen(const Window* window);

// Message boxes.
constexpr uint32_t kMbOk = 0x00;
constexpr uint32_t kMbOkCancel = 0x01;
constexpr uint32_t kMbYesNo = 0x04;
constexpr uint32_t kMbIconError = 0x10;
constexpr uint32_t kMbIconQuestion = 0x20;
constexpr uint32_t kMbIconWarning = 0x30;
constexpr uint32_t kMbIconInformation = 0x40;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
// With an owner window on screen the box is drawn inside it and runs a modal loop that keeps
// dispatching the owner's paints and pointer moves; without one, SDL's simple message box. With
// VELUNE_MSGBOX set, or headless, it prints "messagebox: CAPTION: TEXT" (UTF-8) to standard error
// and answers the next entry of VELUNE_MSGBOX (yes/ok accept, no/cancel decline), else the
// default (first) button. However answered, a closed box leaves its owner invalid, so that the
// owner repaints what the box covered.
int MessageBox(Window* owner, const std::string& text, const std::string& caption, uint32_t type);

// The single-instance lock named by a title, per user: an flock under $XDG_RUNTIME_DIR (else the
// user's own folder /tmp/velune-UID, mode 0700) on a file named by a hash of the title. False
// when there is no such folder; alreadyExists tells that another process holds the lock. The
// lock is kept to the end of the process; once a window of that title exists, this process
// answers raise requests of later starts on a socket beside it, removed when the process ends.
bool CreateInstanceLock(const std::string& title, bool& alreadyExists);
// Asks the process holding the title's lock to bring its window of that title to the front
// (topmost, shown, foreground, updated), and says so on standard error. False when nobody
// answers.
bool RaiseInstanceWindow(const std::string& title);

// Test hook: forget every window, class, queued message, the scripted input, the box answers and
// the capture list read so far (the environment is read again).
void ResetWindowsForTest();

}  // namespace platform
