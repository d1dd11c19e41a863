/*
 * Carries out the public window calls on one shared queue object and passes the part that the
 * desktop must see to a backend made on first use. SendMessage calls a window's procedure
 * directly, while PostMessage appends to a list that PeekMessage hands out, followed by a pending
 * quit and then by paints generated from the invalid flag. BeginInputFrame applies the script's
 * events, which reach the main window by the same two routes. A class must be registered before
 * CreateWindow can use it. Destroyed windows stay in the list as records, so that old pointers can
 * still be tested.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

#include "platform/input/InputFeed.h"
#include "platform/input/ScriptedInput.h"
#include "platform/sys/Clock.h"
#include "platform/sys/RunControl.h"
#include "platform/window/WindowInternal.h"

namespace platform {
namespace window_detail {
namespace {

struct Queue {
  std::map<std::string, WindowClass> classes;
  std::vector<std::unique_ptr<Window>> windows;
  std::deque<Message> posted;
  // Held apart from the posted messages, so that those are handed out before the quit, even ones
  // posted after it.
  bool quitPending = false;
  int quitCode = 0;
  int cursorCount = 0;
  Cursor cursor = Cursor::Arrow;
  std::unique_ptr<Backend> backend;
};

// Built at the first call, so it is ready whichever function is used first.
Queue& Q() {
  static Queue queue;
  return queue;
}

// The script's events as the desktop would deliver them to the main window.
class ScriptedWindowEvents final : public script::WindowEvents {
 public:
  void KeyChanged(int code, bool down) override { NoteKey(code, down); }
  void PointerMoved(Point client) override { PostToMain(kWmMouseMove, 0, MakePointParam(client.x, client.y)); }
  void LeftButtonReleased(Point client) override { PostToMain(kWmLButtonUp, 0, MakePointParam(client.x, client.y)); }
  void CloseRequested() override { PostToMain(kWmClose, 0, 0); }
  // Sent rather than posted: the window's procedure has run by the time this returns, whereas
  // pointer events and closes wait in the queue.
  void ActivationChanged(bool active) override {
    if (Window* main = MainWindow()) SendMessage(main, kWmActivate, active ? kWaActive : kWaInactive, 0);
  }

 private:
  static void PostToMain(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (Window* main = MainWindow()) PostMessage(main, message, wParam, lParam);
  }
};

// Scripted input (VELUNE_INPUT), read once, with its events reaching the main window.
void LoadScriptedInput() {
  // Static, so that the address given to the script layer outlives this call.
  static ScriptedWindowEvents events;
  script::SetWindowEvents(&events);
  script::Load();
}

}  // namespace

Backend& CurrentBackend() {
  Queue& q = Q();
  // The choice between headless and SDL is made once; ResetQueueForTest keeps the backend.
  if (!q.backend) q.backend = IsHeadless() ? MakeHeadlessBackend() : MakeSdlBackend();
  return *q.backend;
}

// The role passes on: with windows A and B created in that order, B becomes the main window once A
// is destroyed.
Window* MainWindow() {
  for (auto& w : Q().windows) {
    if (!w->destroyed) return w.get();
  }
  return nullptr;
}

std::vector<Window*> AllWindows() {
  std::vector<Window*> all;
  for (auto& w : Q().windows) {
    if (!w->destroyed) all.push_back(w.get());
  }
  return all;
}

void NoteKey(int code, bool down) {
  if (down) {
    if (code == 0x3E && (feed::IsKeyDown(0x38) || feed::IsKeyDown(0xB8))) {
      // Alt+F4 closes the window, as the default window procedure does.
      if (Window* main = MainWindow()) PostMessage(main, kWmClose, 0, 0);
    }
    return;
  }
  if (feed::AltReleasedAlone()) {
    if (Window* main = MainWindow()) SendMessage(main, kWmSysCommand, kScKeyMenu, 0);
  }
}

void ResetQueueForTest() {
  Queue& q = Q();
  // The backend lets go of its side first, because clearing the list frees the Window objects. No
  // kWmDestroy is sent, and pointers to these windows are dangling afterwards.
  for (auto& w : q.windows) {
    if (!w->destroyed && q.backend) q.backend->Destroy(*w);
  }
  q.classes.clear();
  q.windows.clear();
  q.posted.clear();
  q.quitPending = false;
  q.quitCode = 0;
  q.cursorCount = 0;
}

}  // namespace window_detail

using namespace window_detail;

bool RegisterWindowClass(const WindowClass& windowClass) {
  if (windowClass.name.empty() || windowClass.proc == nullptr) return false;
  // CreateWindow copies the procedure and cursor, so replacing a class leaves existing windows as
  // they are.
  Q().classes[windowClass.name] = windowClass;
  return true;
}

Window* CreateWindow(const std::string& className, const std::string& title, uint32_t style, int x, int y,
                     int width, int height) {
  Queue& q = Q();
  auto cls = q.classes.find(className);
  if (cls == q.classes.end()) return nullptr;
  LoadScriptedInput();
  auto window = std::make_unique<Window>();
  window->className = className;
  window->title = title;
  window->proc = cls->second.proc;
  window->cursor = cls->second.cursor;
  window->style = style;
  window->x = x;
  window->y = y;
  window->width = width;
  window->height = height;
  // On failure the record is freed here, before it has joined the list or received a message.
  if (!CurrentBackend().Create(*window)) return nullptr;
  Window* w = window.get();
  // The window joins the list before kWmCreate is sent, so its procedure can already find it
  // through MainWindow. The list holds pointers, so w stays good even if that procedure creates
  // further windows.
  q.windows.push_back(std::move(window));
  SendMessage(w, kWmCreate, 0, 0);
  StartInstanceListener(title);
  if ((style & kWsVisible) != 0) ShowWindow(w, kSwShow);
  // A limit of 0 frames closes the main window before any frame.
  if (MaxFrames() == 0 && MainWindow() == w) PostMessage(w, kWmClose, 0, 0);
  return w;
}

bool IsWindow(const Window* window) { return window != nullptr && !window->destroyed; }

bool DestroyWindow(Window* window) {
  if (!IsWindow(window)) return false;
  // Sent while the window still counts as live, since SendMessage ignores destroyed ones.
  SendMessage(window, kWmDestroy, 0, 0);
  window->destroyed = true;
  window->visible = false;
  CurrentBackend().Destroy(*window);
  return true;
}

void ShowWindow(Window* window, int showCommand) {
  if (!IsWindow(window)) return;
  bool show = showCommand != kSwHide;
  bool was = window->visible;
  window->visible = show;
  CurrentBackend().Show(*window, show);
  // Activation follows a change of visibility only: showing a visible window again sends nothing.
  // The flags are set before the message, so the procedure sees the new state.
  if (show && !was) {
    window->invalid = true;
    feed::SetActive(true);
    SendMessage(window, kWmActivate, kWaActive, 0);
  } else if (!show && was) {
    feed::SetActive(false);
    SendMessage(window, kWmActivate, kWaInactive, 0);
  }
}

void UpdateWindow(Window* window) {
  if (!IsWindow(window) || !window->visible || !window->invalid) return;
  // The invalid flag is left alone here; it is the procedure's BeginPaint that clears it.
  SendMessage(window, kWmPaint, 0, 0);
}

void InvalidateRect(Window* window, bool) {
  if (IsWindow(window)) window->invalid = true;
}

void BeginPaint(Window* window) {
  // A procedure that handles kWmPaint without this call would be given the same paint again by the
  // next PeekMessage on an empty queue.
  if (IsWindow(window)) window->invalid = false;
}

void EndPaint(Window*) {}

void SetWindowStyle(Window* window, uint32_t style) {
  if (IsWindow(window)) window->style = style;
}

void MoveWindow(Window* window, int x, int y, int width, int height) {
  if (!IsWindow(window)) return;
  window->x = x;
  window->y = y;
  window->width = width;
  window->height = height;
  CurrentBackend().Move(*window);
}

void SetWindowTopmost(Window* window, bool topmost) {
  if (!IsWindow(window)) return;
  window->topmost = topmost;
  CurrentBackend().SetTopmost(*window, topmost);
}

bool SetForegroundWindow(Window* window) {
  if (!IsWindow(window)) return false;
  CurrentBackend().Raise(*window);
  return true;
}

Rect AdjustWindowRect(const Rect& client, uint32_t) { return client; }

Point GetWindowPosition(const Window* window) {
  if (window == nullptr) return {};
  return {window->x, window->y};
}

std::string GetWindowTitle(const Window* window) { return window != nullptr ? window->title : std::string(); }

bool PeekMessage(Message& message) {
  Queue& q = Q();
  LoadScriptedInput();
  // Events are collected before the queue is looked at, so a message posted by them can be
  // returned by this same call.
  CurrentBackend().PumpEvents();
  PollInstanceListener();
  if (!q.posted.empty()) {
    message = q.posted.front();
    q.posted.pop_front();
    return true;
  }
  if (q.quitPending) {
    q.quitPending = false;
    // The code is widened with its sign: -1 fills wParam with ones, and casting back through
    // intptr_t gives -1 again.
    message = Message{nullptr, kWmQuit, static_cast<uintptr_t>(static_cast<intptr_t>(q.quitCode)), 0};
    return true;
  }
  // A generated paint is not stored. Among several invalid windows the earliest created comes
  // first, until it is valid.
  for (auto& w : q.windows) {
    if (!w->destroyed && w->visible && w->invalid) {
      message = Message{w.get(), kWmPaint, 0, 0};
      return true;
    }
  }
  return false;
}

bool GetMessage(Message& message) {
  for (;;) {
    // The quit message is still filled in when this returns false, so the caller can read the exit
    // code from wParam.
    if (PeekMessage(message)) return message.message != kWmQuit;
    CurrentBackend().WaitForEvents();
  }
}

void TranslateMessage(const Message&) {}

intptr_t DispatchMessage(const Message& message) {
  // A window may be destroyed between posting and dispatch; its leftover messages end here with 0.
  if (!IsWindow(message.window) || message.window->proc == nullptr) return 0;
  return message.window->proc(message.window, message.message, message.wParam, message.lParam);
}

bool PostMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!IsWindow(window)) return false;
  Q().posted.push_back(Message{window, message, wParam, lParam});
  return true;
}

intptr_t SendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (window == nullptr || window->destroyed || window->proc == nullptr) return 0;
  return window->proc(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  // One flag, not a queue entry: a second call before the quit is taken just replaces the code.
  Q().quitPending = true;
  Q().quitCode = exitCode;
}

intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t, intptr_t) {
  switch (message) {
    case kWmClose:
      DestroyWindow(window);
      return 0;
    case kWmPaint:
      // Clears the invalid flag, so a window that leaves painting to this procedure is not asked
      // again without end.
      BeginPaint(window);
      EndPaint(window);
      return 0;
    default:
      return 0;
  }
}

void BeginInputFrame() {
  LoadScriptedInput();
  WaitFrameBoundary();
  BeginFrame();
  // Read after BeginFrame, so it is the number of the frame now starting.
  int frame = CurrentFrame();
  script::ApplyFrame(frame);
  int last = MaxFrames();
  // The script has already run, so events it posts in the last frame are queued ahead of the
  // close. Testing for equality posts the close once even if frames go on; a limit of 0 is handled
  // in CreateWindow.
  if (last > 0 && frame == last) {
    if (Window* main = MainWindow()) PostMessage(main, kWmClose, 0, 0);
  }
}

Point GetCursorPos() {
  Point p = feed::MousePosition();
  Window* main = MainWindow();
  // The feed keeps client coordinates: a pointer at (10, 20) in a window at (100, 50) is reported
  // as (110, 70).
  if (main != nullptr && !main->fullscreen) {
    p.x += main->x;
    p.y += main->y;
  }
  return p;
}

Point ScreenToClient(const Window* window, Point point) {
  // With no window the point passes through unchanged, which SetCursorPos relies on when there is
  // no main window.
  if (window == nullptr || window->fullscreen) return point;
  return {point.x - window->x, point.y - window->y};
}

Point ClientToScreen(const Window* window, Point point) {
  if (window == nullptr || window->fullscreen) return point;
  return {point.x + window->x, point.y + window->y};
}

void SetCursorPos(Point point) {
  Window* main = MainWindow();
  const Point client = ScreenToClient(main, point);
  feed::MoveMouseTo(client.x, client.y);
  if (main != nullptr) CurrentBackend().WarpPointer(*main, client);
}

void SetCursor(Cursor cursor) {
  Q().cursor = cursor;
  CurrentBackend().ApplyCursor(cursor, Q().cursorCount >= 0);
}

int ShowCursor(bool show) {
  Queue& q = Q();
  // Calls must balance: two hides from 0 give -2, and a single show then gives -1, which is still
  // hidden.
  q.cursorCount += show ? 1 : -1;
  CurrentBackend().ApplyCursor(q.cursor, q.cursorCount >= 0);
  return q.cursorCount;
}

Rect GetWorkArea() { return CurrentBackend().WorkArea(); }

void PresentPicture(Window* window, const uint32_t* pixels, int width, int height, int pitchBytes) {
  // A row may be longer than its pixels but not shorter. At width 640 a pitch of 2816 passes, and
  // the copy drops the 256 spare bytes of each row.
  if (!IsWindow(window) || pixels == nullptr || width <= 0 || height <= 0 || pitchBytes < width * 4) return;
  window->picture.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    const auto* src = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                        static_cast<size_t>(row) * static_cast<size_t>(pitchBytes));
    std::memcpy(&window->picture[static_cast<size_t>(row) * static_cast<size_t>(width)], src,
                static_cast<size_t>(width) * 4);
  }
  window->pictureWidth = width;
  window->pictureHeight = height;
  // The picture and its size are complete by now, since the backend and the capture are given only
  // the window.
  CurrentBackend().Present(*window);
  CaptureIfListed(*window);
}

PresentSink* GetPresentSink(Window* window) { return window; }

// Virtual time paces itself by its steps; waiting for a display there would only slow the run.
void Window::WaitForRefresh() {
  if (!destroyed && !IsVirtualTime()) CurrentBackend().WaitForRefresh(*this);
}

bool SetFullscreen(Window* window, bool fullscreen) {
  if (!IsWindow(window)) return false;
  if (window->fullscreen == fullscreen) return true;
  if (!CurrentBackend().SetFullscreen(*window, fullscreen)) return false;
  // Changed only after the backend has agreed, so a failed switch can be tried again.
  window->fullscreen = fullscreen;
  return true;
}

bool IsFullscreen(const Window* window) { return window != nullptr && window->fullscreen; }

void ResetWindowsForTest() {
  ResetQueueForTest();
  script::ResetForTest();
  ResetMessageBoxForTest();
  ResetCaptureForTest();
  feed::Reset();
}

}  // namespace platform
