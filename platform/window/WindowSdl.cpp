/*
 * Drives windows, cursors and message boxes through SDL, and turns SDL events into window messages
 * and input state. Create hangs an SdlWindow on window.native; the later calls on that window
 * fetch it through Native and do nothing when it is null. Video starts on the first call that
 * needs it, through Started, which tries once and remembers the outcome. Pictures reach the screen
 * through ShowPixels, both for Present and for the boxes drawn inside a window. PumpEvents polls
 * SDL and hands each event to Handle, which looks up the window by its SDL id.
 */
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "platform/input/HostControllers.h"
#include "platform/input/InputFeed.h"
#include "platform/sys/Clock.h"
#include "platform/text/Text.h"
#include "platform/window/FolderBox.h"
#include "platform/window/WindowBox.h"
#include "platform/window/WindowInternal.h"

namespace platform::window_detail {
namespace {

// The SDL objects of one Window, owned through window.native from Create to Destroy. ShowPixels
// makes the texture on first need; textureWidth and textureHeight record the size it was made for,
// so that a picture of another size replaces it.
struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
};

SdlWindow* Native(Window& window) { return static_cast<SdlWindow*>(window.native); }

// Null when no listed window has the id, for instance when a window was destroyed while its events
// were still queued, so callers must test the result.
Window* FindById(uint32_t id) {
  for (Window* w : AllWindows()) {
    SdlWindow* n = Native(*w);
    if (n != nullptr && SDL_GetWindowID(n->window) == id) return w;
  }
  return nullptr;
}

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as not set.
  return value != nullptr && *value != '\0';
}

// SDL falls back to drivers that show nothing when no display answers; a window there would run
// unseen for ever, so they count only when SDL_VIDEODRIVER asks for them by name.
bool IsUnseenDriverNotAskedFor(const char* driver) {
  if (driver == nullptr) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // The variable may name several drivers: with "x11,dummy" and the dummy driver running, the
  // second item matches and the driver counts as asked for. When it is unset the list is empty and
  // nothing matches.
  std::stringstream list(asked != nullptr ? asked : "");
  for (std::string item; std::getline(list, item, ',');) {
    if (SDL_strcasecmp(item.c_str(), driver) == 0) return false;
  }
  return true;
}

// Without a display named and no driver asked for there is nothing to try: SDL's own attempts
// would only print their complaints before falling back to a driver that shows nothing.
bool StartVideo() {
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("SDL_VIDEODRIVER")) {
    SDL_SetError("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  if (IsUnseenDriverNotAskedFor(SDL_GetCurrentVideoDriver())) {
    // SDL is shut down before the error is set, so that the shutdown cannot replace the text
    // Started prints.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_SetError("no display answers (DISPLAY or WAYLAND_DISPLAY)");
    return false;
  }
  return true;
}

// SDL numbers the buttons left 1, middle 2, right 3, while the feed has right before middle, so
// subtracting one would swap those two. Other buttons give -1, which Handle drops.
int ButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override {
    if (arrow_ != nullptr) SDL_FreeCursor(arrow_);
    if (hand_ != nullptr) SDL_FreeCursor(hand_);
  }

  // On failure window.native is left untouched and whatever was already made is released here. The
  // window starts hidden and appears only through Show.
  bool Create(Window& window) override {
    if (!Started()) return false;
    auto* n = new SdlWindow;
    n->window = SDL_CreateWindow(SjisToUtf8(window.title).c_str(), window.x, window.y, window.width, window.height,
                                 SDL_WINDOW_HIDDEN);
    if (n->window == nullptr) {
      delete n;
      return false;
    }
    n->renderer = SDL_CreateRenderer(n->window, -1, 0);
    // The first attempt leaves the choice of driver to SDL; the software renderer is the fallback
    // for displays where that choice cannot be set up.
    if (n->renderer == nullptr) n->renderer = SDL_CreateRenderer(n->window, -1, SDL_RENDERER_SOFTWARE);
    if (n->renderer == nullptr) {
      SDL_DestroyWindow(n->window);
      delete n;
      return false;
    }
    // Scales and letter-boxes the picture in full screen, and maps the pointer back into it.
    SDL_RenderSetLogicalSize(n->renderer, window.width, window.height);
    window.native = n;
    return true;
  }

  void Destroy(Window& window) override {
    SdlWindow* n = Native(window);
    if (n == nullptr) return;
    // Texture, renderer and window go in the reverse order of their making, since each depends on
    // the next. Setting native to null afterwards makes a second Destroy do nothing.
    if (n->texture != nullptr) SDL_DestroyTexture(n->texture);
    SDL_DestroyRenderer(n->renderer);
    SDL_DestroyWindow(n->window);
    delete n;
    window.native = nullptr;
  }

  void Show(Window& window, bool show) override {
    SdlWindow* n = Native(window);
    if (n == nullptr) return;
    if (show) {
      SDL_ShowWindow(n->window);
      // Drawn at once, so that the window comes up with its current picture instead of waiting for
      // an expose event.
      Present(window);
    } else {
      SDL_HideWindow(n->window);
    }
  }

  void Move(Window& window) override {
    SdlWindow* n = Native(window);
    // In full screen the new place and size stay in the Window fields only; SetFullscreen applies
    // them on the way back.
    if (n == nullptr || window.fullscreen) return;
    SDL_SetWindowPosition(n->window, window.x, window.y);
    SDL_SetWindowSize(n->window, window.width, window.height);
  }

  void Raise(Window& window) override {
    if (SdlWindow* n = Native(window)) SDL_RaiseWindow(n->window);
  }

  void SetTopmost(Window& window, bool topmost) override {
    if (SdlWindow* n = Native(window)) SDL_SetWindowAlwaysOnTop(n->window, topmost ? SDL_TRUE : SDL_FALSE);
  }

  void Present(Window& window) override { ShowPixels(window, window.picture, window.pictureWidth, window.pictureHeight); }

  // Retraces fall on a grid of the display's period from the first wait on; a frame that took
  // longer than a period waits for the next retrace after it, as a vsynced swap does.
  void WaitForRefresh(Window& window) override {
    SdlWindow* n = Native(window);
    if (n == nullptr) return;
    SDL_DisplayMode mode;
    int hz = SDL_GetWindowDisplayMode(n->window, &mode) == 0 ? mode.refresh_rate : 0;
    // X servers without a monitor (Xvfb) report no rate; such a display counts as 60 Hz.
    if (hz <= 0) hz = kUnknownRefreshHz;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / hz);
    const auto now = std::chrono::steady_clock::now();
    if (!retraceKnown_) {
      firstRetrace_ = now;
      retraceKnown_ = true;
    }
    // Whole periods since the first retrace, rounded down. At 60 Hz a period is about 16.67 ms: a
    // call 40 ms after the first has passed = 2 and sleeps until 3 periods, about 50 ms. The first
    // call has passed = 0 and waits one full period.
    const auto passed = (now - firstRetrace_) / period;
    std::this_thread::sleep_until(firstRetrace_ + (passed + 1) * period);
  }

  // Shows pixels of the given size in the window, scaled to its logical size.
  void ShowPixels(Window& window, const std::vector<uint32_t>& pixels, int width, int height) {
    SdlWindow* n = Native(window);
    if (n == nullptr) return;
    // The black clear also fills the bars beside a letter-boxed picture, and it is all that shows
    // when there are no pixels.
    SDL_SetRenderDrawColor(n->renderer, 0, 0, 0, 255);
    SDL_RenderClear(n->renderer);
    if (!pixels.empty() && width > 0 && height > 0) {
      if (n->texture == nullptr || n->textureWidth != width || n->textureHeight != height) {
        if (n->texture != nullptr) SDL_DestroyTexture(n->texture);
        n->texture = SDL_CreateTexture(n->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        n->textureWidth = width;
        n->textureHeight = height;
        // Without blending the top byte of a pixel has no effect; with it, a pixel whose alpha is
        // 0 would leave the black below visible.
        if (n->texture != nullptr) SDL_SetTextureBlendMode(n->texture, SDL_BLENDMODE_NONE);
      }
      if (n->texture != nullptr) {
        // The pitch is in bytes: a row of 640 pixels takes 2560. SDL reads height such rows, so
        // pixels must hold at least width * height entries.
        SDL_UpdateTexture(n->texture, nullptr, pixels.data(), width * 4);
        SDL_RenderCopy(n->renderer, n->texture, nullptr, nullptr);
      }
    }
    SDL_RenderPresent(n->renderer);
  }

  bool SetFullscreen(Window& window, bool fullscreen) override {
    SdlWindow* n = Native(window);
    if (n == nullptr) return false;
    // The desktop variant keeps the display's own mode, so the logical size set in Create does the
    // scaling. The method does not change window.fullscreen itself.
    if (SDL_SetWindowFullscreen(n->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    if (!fullscreen) {
      SDL_SetWindowSize(n->window, window.width, window.height);
      SDL_SetWindowPosition(n->window, window.x, window.y);
    }
    return true;
  }

  void PumpEvents() override {
    // Polling does not start video by itself: until some other call has started it there are no
    // events to fetch.
    if (!started_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) Handle(e);
  }

  // Sleeps for a fixed time and handles no event; the caller has to pump afterwards.
  void WaitForEvents() override { SleepMs(5); }

  Rect WorkArea() override {
    // This rectangle stands when video cannot start or SDL gives no bounds. The result holds
    // edges, not a size: x 100 and width 800 give a right edge of 900.
    SDL_Rect r{0, 0, 1920, 1040};
    if (Started()) SDL_GetDisplayUsableBounds(0, &r);
    return {r.x, r.y, r.x + r.w, r.y + r.h};
  }

  void ApplyCursor(Cursor cursor, bool visible) override {
    if (!Started()) return;
    if (arrow_ == nullptr) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (hand_ == nullptr) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    // Any cursor other than App shows the arrow. Visibility is set even if the shape could not be
    // created.
    SDL_Cursor* c = cursor == Cursor::App ? hand_ : arrow_;
    if (c != nullptr) SDL_SetCursor(c);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

  // In full screen the picture is scaled into the display: the pointer stays where the user left it.
  void WarpPointer(Window& window, Point client) override {
    SdlWindow* n = Native(window);
    if (n == nullptr || n->window == nullptr || window.fullscreen) return;
    SDL_WarpMouseInWindow(n->window, client.x, client.y);
  }

  int ShowBox(Window* owner, const std::string& text, const std::string& caption, uint32_t type) override {
    // A visible owner gets the box drawn in its own window, with ShowPixels as the painter. SDL's
    // message box serves only when there is no such window.
    if (owner != nullptr && owner->visible && Native(*owner) != nullptr) {
      return RunWindowBox(*owner, text, caption, type,
                          [this](Window& w, const std::vector<uint32_t>& pixels, int width, int height) {
                            ShowPixels(w, pixels, width, height);
                          });
    }
    SDL_MessageBoxButtonData buttons[2];
    int count = 1;
    // The low four bits of type choose the buttons and the next four the icon. An unlisted button
    // set gets a single OK, which both Return and Escape press.
    switch (type & 0x0F) {
      case kMbYesNo:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdYes, "Yes"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdNo, "No"};
        count = 2;
        break;
      case kMbOkCancel:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdOk, "OK"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdCancel, "Cancel"};
        count = 2;
        break;
      default:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdOk, "OK"};
        break;
    }
    uint32_t flags = SDL_MESSAGEBOX_INFORMATION;
    switch (type & 0xF0) {
      case kMbIconError: flags = SDL_MESSAGEBOX_ERROR; break;
      case kMbIconWarning: flags = SDL_MESSAGEBOX_WARNING; break;
      default: break;
    }
    // SDL_MessageBoxData keeps bare pointers, so the converted strings must live in locals until
    // the box has closed.
    std::string utf8Text = SjisToUtf8(text);
    std::string utf8Caption = SjisToUtf8(caption);
    SDL_MessageBoxData data{flags, nullptr, utf8Caption.c_str(), utf8Text.c_str(), count, buttons, nullptr};
    int answer = buttons[0].buttonid;
    // If the box cannot be shown, or ends without a button, the text goes to stderr and the answer
    // is the declining one where there is a choice: No for yes/no, Cancel for OK/Cancel, otherwise
    // OK.
    if (SDL_ShowMessageBox(&data, &answer) != 0 || answer < 0) {
      std::fprintf(stderr, "messagebox: %s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
      answer = (type & 0x0F) == kMbOkCancel ? kIdCancel : (type & 0x0F) == kMbYesNo ? kIdNo : kIdOk;
    }
    return answer;
  }

  std::optional<std::string> AskFolder(Window* owner, const std::string& titleUtf8) override {
    // A hidden owner is passed on as null, just like a missing one.
    bool onScreen = owner != nullptr && owner->visible && Native(*owner) != nullptr;
    return AskFolderOnDesktop(onScreen ? owner : nullptr, titleUtf8,
                              [this](Window& w, const std::vector<uint32_t>& pixels, int width, int height) {
                                ShowPixels(w, pixels, width, height);
                              });
  }

 private:
  bool Started() {
    if (tried_) return started_;
    // Set before the attempt, so that a failure is final: later calls return false at once and the
    // message is printed a single time.
    tried_ = true;
    // Both hints come before StartVideo, because SDL looks at the signal hint while it starts. The
    // first keeps a full-screen window up when it loses focus; the second leaves SIGINT and
    // SIGTERM alone instead of turning them into SDL_QUIT.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    started_ = StartVideo();
    if (!started_) {
      std::fprintf(stderr, "window: cannot open a window: %s; VELUNE_HEADLESS=1 runs without a window\n",
                   SDL_GetError());
      return false;
    }
    // Keys are read as states; no text input or input method is wanted.
    SDL_StopTextInput();
    // The device answers the desktop's size and depth as its display mode.
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      DisplayMode mode;
      mode.width = static_cast<uint32_t>(desktop.w);
      mode.height = static_cast<uint32_t>(desktop.h);
      mode.refreshRate = static_cast<uint32_t>(desktop.refresh_rate);
      int bits = SDL_BITSPERPIXEL(desktop.format);
      // SDL counts 24 bits for a 32-bit pixel without alpha, hence the test for 24 and not 32.
      mode.format = bits >= 24 ? Format::X8R8G8B8 : bits == 16 ? Format::R5G6B5 : Format::P8;
      SetDesktopDisplayMode(mode);
    }
    return started_;
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        // Closing is only posted here; no window is destroyed while the event is being handled.
        if (Window* main = MainWindow()) PostMessage(main, kWmClose, 0, 0);
        break;
      case SDL_WINDOWEVENT: {
        Window* w = FindById(e.window.windowID);
        if (w == nullptr) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: PostMessage(w, kWmClose, 0, 0); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            // The feed is switched before the message goes out, so that a handler of kWmActivate
            // already finds the new state.
            feed::SetActive(true);
            SendMessage(w, kWmActivate, kWaActive, 0);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            feed::SetActive(false);
            SendMessage(w, kWmActivate, kWaInactive, 0);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            InvalidateRect(w, false);
            Present(*w);
            break;
          case SDL_WINDOWEVENT_MOVED:
            // A position reported in full screen is not the user's choice; storing it would lose
            // the place SetFullscreen restores.
            if (!w->fullscreen) {
              w->x = e.window.data1;
              w->y = e.window.data2;
            }
            break;
          default: break;
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Repeats carry no change of state, so a held key reaches the feed and NoteKey once.
        if (e.key.repeat != 0) break;
        int code = host::KeyCodeFromScancode(e.key.keysym.scancode);
        if (code < 0) break;
        bool down = e.type == SDL_KEYDOWN;
        feed::SetKey(code, down);
        NoteKey(code, down);
        break;
      }
      case SDL_MOUSEMOTION: {
        // The feed follows the pointer even when the window is not found; only the message needs
        // one.
        feed::MoveMouseTo(e.motion.x, e.motion.y);
        if (Window* w = FindById(e.motion.windowID)) PostMessage(w, kWmMouseMove, 0, MakePointParam(e.motion.x, e.motion.y));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int button = ButtonIndex(e.button.button);
        if (button < 0) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        feed::SetMouseButton(button, down);
        // Only the release of the left button makes a message; the other changes are seen through
        // the feed alone.
        if (button == 0 && !down) {
          if (Window* w = FindById(e.button.windowID)) PostMessage(w, kWmLButtonUp, 0, MakePointParam(e.button.x, e.button.y));
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        // A flipped wheel reports the opposite sign, which is undone here: y = 2 flipped becomes
        // -2 notches and adds -240.
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        feed::AddWheel(notches * 120);
        break;
      }
      default: break;
    }
  }

  static constexpr int kUnknownRefreshHz = 60;

  bool tried_ = false;
  bool started_ = false;
  bool retraceKnown_ = false;
  // Origin of the retrace grid, shared by all windows of this backend; it has meaning only once
  // retraceKnown_ is true.
  std::chrono::steady_clock::time_point firstRetrace_;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace platform::window_detail
