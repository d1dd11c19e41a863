/*
 * Declares the input object that the framework shares, with its limits and key codes. Init has to
 * run first, and the three Poll methods then refresh the state that the queries read. The Down
 * queries can be repeated freely, whereas the Pressed queries and GetWheel change state, so two
 * callers asking in the same frame get different answers.
 */
#pragma once
// Keyboard, mouse and controllers, polled once a frame, with held states and newly-pressed edges
// that the first caller consumes.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/input/Input.h"

namespace platform {
class Window;
}

constexpr int kMaxJoysticks = 16;     // further controllers are not set up
constexpr int kJoyButtons = 32;
constexpr int kMouseButtons = 3;
// While this count runs, PollMouse ignores the wheel, which keeps one long turn from being
// reported many times.
constexpr int kWheelCoolDownPolls = 5;
// The movement must exceed this: 15 is ignored, 16 counts.
constexpr int kWheelThreshold = 15;

// DirectInput key codes the framework tests.
constexpr int kKeyEscape = 0x01;
constexpr int kKeyReturn = 0x1C;
constexpr int kKeyLControl = 0x1D;
constexpr int kKeyLShift = 0x2A;
constexpr int kKeyRShift = 0x36;
constexpr int kKeyLMenu = 0x38;
constexpr int kKeySpace = 0x39;
constexpr int kKeyRControl = 0x9D;
constexpr int kKeyRMenu = 0xB8;
constexpr int kKeyUp = 0xC8;
constexpr int kKeyLeft = 0xCB;
constexpr int kKeyRight = 0xCD;
constexpr int kKeyDown = 0xD0;
constexpr int kKeyW = 0x11;
constexpr int kKeyA = 0x1E;
constexpr int kKeyS = 0x1F;
constexpr int kKeyD = 0x20;
constexpr int kKeyJ = 0x24;
constexpr int kKeyZ = 0x2C;
constexpr int kKeyX = 0x2D;
constexpr int kKeyC = 0x2E;
constexpr int kKeyV = 0x2F;

class CInput {
 public:
  CInput();
  ~CInput();
  // The object owns its devices through unique_ptr, so it cannot be copied.
  CInput(const CInput&) = delete;
  CInput& operator=(const CInput&) = delete;

  bool Init(void* instance, platform::Window* window);
  bool CreateKeyboard();
  bool CreateMouse();
  bool EnumJoysticks();
  void AcquireAll();
  void ReleaseAll();

  void PollKeyboard();
  void PollMouse();
  void PollJoysticks();

  bool IsKeyDown(int code) const;
  bool IsKeyPressed(int code);
  bool IsMouseDown(int button) const;
  bool IsMousePressed(int button);
  // 1 for up, -1 for down, 0 for no turn. A non-zero answer consumes the turn and starts the
  // cool-down.
  int GetWheel();
  // Drops a pending turn without starting the cool-down.
  void ClearWheel();
  bool IsPadButtonDown(int pad, int button) const;
  bool IsPadButtonPressed(int pad, int button);
  bool IsPov(int pad, uint32_t value);
  bool IsPovPressed(int pad, uint32_t value);
  void GetPadAxes(int pad, int32_t& x, int32_t& y, int32_t& z) const;
  void GetPadRotation(int pad, int32_t& rx, int32_t& ry, int32_t& rz) const;
  int JoystickCount() const { return m_JoyCount; }

 private:
  bool EnumJoystickCallback(const platform::ControllerInfo& info);
  bool HasPad(int pad) const;

  // Borrowed, not owned. The Create methods pass it on, so it must be set before they run.
  platform::Window* m_Window = nullptr;
  bool m_Created = false;  // the DirectInput object
  std::unique_ptr<platform::KeyboardDevice> m_Keyboard;
  std::unique_ptr<platform::MouseDevice> m_Mouse;
  std::array<std::unique_ptr<platform::ControllerDevice>, kMaxJoysticks> m_Joy;

  platform::MouseState m_MouseState;
  std::array<uint8_t, kMouseButtons> m_MouseLatch{};
  std::array<uint8_t, kMouseButtons> m_MousePressed{};
  bool m_WheelUp = false;
  bool m_WheelDown = false;
  int m_WheelCoolDown = 0;

  std::array<uint8_t, 256> m_KeyLatch{};
  std::array<uint8_t, 256> m_KeyPressed{};

  // Slots 0 to m_JoyCount - 1 are filled without gaps.
  int m_JoyCount = 0;
  std::array<platform::JoyState, kMaxJoysticks> m_JoyState{};
  // Marks presses already reported, not buttons held: unlike m_KeyLatch it is set by the query.
  std::array<std::array<uint8_t, kJoyButtons>, kMaxJoysticks> m_JoyLatch{};
  // The direction IsPovPressed last reported, or -1 once the hat was seen centred.
  std::array<int64_t, kMaxJoysticks> m_LastPov{};
  bool m_JoyReady = false;
};

extern CInput g_Input;
