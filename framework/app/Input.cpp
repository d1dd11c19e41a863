/*
 * Turns raw device states into held and newly-pressed answers. Init opens the devices, and the
 * Poll methods then copy each device's state into member arrays. The queries answer from those
 * arrays without touching a device, so an answer is as old as the last poll. Keyboard and mouse
 * edges are raised by the poll and cleared by the query that reads them, while controller edges
 * are worked out inside the query. A failed keyboard or mouse read acquires the device again and
 * leaves the previous state standing until a later poll succeeds.
 */
#include "framework/app/Input.h"

#include <cstdio>

#include "framework/Log.h"

namespace {

// Reported for the axes of an absent pad, and also what x, y and z of a new controller hold until
// its first read.
constexpr int32_t kNoPadAxis = 0x7FFF;

const char* TypeName(platform::ControllerType type) {
  switch (type) {
    case platform::ControllerType::Joystick:
      return "\x83\x57\x83\x87\x83\x43\x83\x58\x83\x65\x83\x42\x83\x62\x83\x4e";  // ジョイスティック
    case platform::ControllerType::Gamepad:
      return "\x83\x51\x81\x5b\x83\x80\x83\x70\x83\x62\x83\x68";  // ゲームパッド
    case platform::ControllerType::Driving:
      return "\x83\x58\x83\x65\x83\x41\x83\x8a\x83\x93\x83\x4f\x97\x70\x83\x66\x83\x6f\x83\x43\x83\x58";  // ステアリング用デバイス
    case platform::ControllerType::Flight:
      // フライト・シミュレーション用コントローラ
      return "\x83\x74\x83\x89\x83\x43\x83\x67\x81\x45\x83\x56\x83\x7e\x83\x85\x83\x8c\x81\x5b\x83\x56\x83\x87\x83\x93"
             "\x97\x70\x83\x52\x83\x93\x83\x67\x83\x8d\x81\x5b\x83\x89";
    case platform::ControllerType::FirstPerson:
      // 一人称アクション・ゲーム・デバイス
      return "\x88\xea\x90\x6c\x8f\xcc\x83\x41\x83\x4e\x83\x56\x83\x87\x83\x93\x81\x45\x83\x51\x81\x5b\x83\x80\x81\x45"
             "\x83\x66\x83\x6f\x83\x43\x83\x58";
    case platform::ControllerType::Supplemental:
      return "\x95\xe2\x8f\x95\x83\x66\x83\x6f\x83\x43\x83\x58";  // 補助デバイス
    default:
      return "\x92\xe8\x8b\x60\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xc8\x82\xa2\x83\x66\x83\x6f\x83\x43\x83\x58";  // 定義されていないデバイス
  }
}

// Only the low 16 bits count, so 0xFFFF and 0xFFFFFFFF are both centred. 0 is not: it is a real
// direction, straight up.
bool IsCentred(uint32_t pov) { return (pov & 0xFFFF) == 0xFFFF; }

}  // namespace

// -1 means that no direction has been reported. The 64-bit elements keep it distinct from every
// uint32_t hat value.
CInput::CInput() { m_LastPov.fill(-1); }

CInput::~CInput() { ReleaseAll(); }

bool CInput::Init(void*, platform::Window* window) {
  m_Window = window;
  m_Created = true;
  // The results go into variables first so that the mouse is still set up when the keyboard fails;
  // joining the two calls with && would skip it.
  bool keyboard = CreateKeyboard();
  bool mouse = CreateMouse();
  EnumJoysticks();
  m_JoyReady = true;
  // Controllers do not affect the result: with none attached Init still succeeds.
  return keyboard && mouse;
}

bool CInput::CreateKeyboard() {
  if (!m_Created) return false;
  m_Keyboard = platform::CreateKeyboard();
  if (m_Keyboard->SetCooperativeLevel(m_Window, platform::kDisclNonExclusive | platform::kDisclForeground) !=
      platform::kDiOk) {
    return false;
  }
  // Acquire comes after the cooperative level, since DirectInput refuses to change the level of an
  // acquired device.
  m_Keyboard->Acquire();
  return true;
}

bool CInput::CreateMouse() {
  if (!m_Created) return false;
  m_Mouse = platform::CreateMouse();
  if (m_Mouse->SetCooperativeLevel(m_Window, platform::kDisclNonExclusive | platform::kDisclForeground) !=
      platform::kDiOk) {
    return false;
  }
  platform::MouseState state;
  // A trial read that only finds out whether the mouse still has to be acquired. Its state is
  // thrown away; PollMouse fetches the first one that is kept.
  if (m_Mouse->GetState(state) == platform::kDiErrNotAcquired) m_Mouse->Acquire();
  return true;
}

bool CInput::EnumJoysticks() {
  m_JoyCount = 0;
  for (const platform::ControllerInfo& info : platform::EnumControllers()) {
    // False means that every slot is taken and ends the loop. A controller that cannot be created
    // returns true, so the ones after it still get their turn.
    if (!EnumJoystickCallback(info)) break;
  }
  return true;
}

bool CInput::EnumJoystickCallback(const platform::ControllerInfo& info) {
  if (m_JoyCount >= kMaxJoysticks) return false;
  char text[1024];
  // ゲームパッド[%d] インスタンス名[%s] プロダクト名[%s] デバイス[%s]
  std::snprintf(text, sizeof text,
                "\x83\x51\x81\x5b\x83\x80\x83\x70\x83\x62\x83\x68\x5b%d\x5d\x20\x83\x43\x83\x93\x83\x58\x83\x5e\x83\x93"
                "\x83\x58\x96\xbc\x5b%s\x5d\x20\x83\x76\x83\x8d\x83\x5f\x83\x4e\x83\x67\x96\xbc\x5b%s\x5d\x20\x83\x66"
                "\x83\x6f\x83\x43\x83\x58\x5b%s\x5d",
                m_JoyCount, info.instanceName.c_str(), info.productName.c_str(), TypeName(info.type));
  Log(0, text);
  std::unique_ptr<platform::ControllerDevice> device = platform::CreateController(info.index);
  // m_JoyCount grows only at the end of this method, so a failure here leaves no gap and the next
  // controller takes the same slot.
  if (!device) return true;
  device->SetCooperativeLevel(m_Window, platform::kDisclExclusive | platform::kDisclForeground);
  size_t slot = static_cast<size_t>(m_JoyCount);
  m_Joy[slot] = std::move(device);
  m_JoyState[slot] = platform::JoyState{};
  platform::JoyState& s = m_JoyState[slot];
  // A fresh record is zero but for the three axes.
  s.rx = s.ry = s.rz = 0;
  s.slider[0] = s.slider[1] = 0;
  for (uint32_t& pov : s.pov) pov = 0;
  s.x = s.y = s.z = kNoPadAxis;
  m_JoyLatch[slot].fill(0);
  m_LastPov[slot] = -1;
  ++m_JoyCount;
  return true;
}

void CInput::AcquireAll() {
  for (int i = 0; i < m_JoyCount; ++i) {
    if (m_Joy[static_cast<size_t>(i)]) m_Joy[static_cast<size_t>(i)]->Acquire();
  }
  if (m_Keyboard) m_Keyboard->Acquire();
  if (m_Mouse) m_Mouse->Acquire();
}

// Unacquires each device before dropping it, and may run repeatedly because empty pointers are
// skipped. With m_Created cleared, CreateKeyboard and CreateMouse return false until Init runs
// again.
void CInput::ReleaseAll() {
  for (auto& joy : m_Joy) {
    if (joy) joy->Unacquire();
    joy.reset();
  }
  m_JoyCount = 0;
  if (m_Mouse) m_Mouse->Unacquire();
  m_Mouse.reset();
  if (m_Keyboard) m_Keyboard->Unacquire();
  m_Keyboard.reset();
  m_Created = false;
}

void CInput::PollKeyboard() {
  if (!m_Keyboard) return;
  platform::KeyboardState state;
  if (m_Keyboard->GetState(state) != platform::kDiOk) {
    m_Keyboard->Acquire();
    return;
  }
  for (size_t code = 0; code < 256; ++code) {
    if ((state.keys[code] & 0x80) != 0) {
      // The latch tells a new press from a held key. A key down on polls 1, 2 and 3 sets
      // m_KeyPressed on poll 1 only, so once IsKeyPressed has consumed it, the key must come up
      // before it can report again.
      if (m_KeyLatch[code] == 0) {
        m_KeyLatch[code] = 0x80;
        m_KeyPressed[code] = 1;
      }
    } else {
      m_KeyLatch[code] = 0;
      // A press that nobody asked about is dropped once the key is seen up.
      m_KeyPressed[code] = 0;
    }
  }
}

void CInput::PollMouse() {
  // Runs before the device checks, so the pause also ends while reads fail. After GetWheel sets it
  // to 5, four polls lower it to 1 and ignore the wheel; the fifth reaches 0 and accepts a turn
  // again.
  if (m_WheelCoolDown > 0) --m_WheelCoolDown;
  if (!m_Mouse) return;
  platform::MouseState state;
  if (m_Mouse->GetState(state) != platform::kDiOk) {
    m_Mouse->Acquire();
    return;
  }
  m_MouseState = state;
  for (size_t b = 0; b < kMouseButtons; ++b) {
    if ((state.buttons[b] & 0x80) != 0) {
      if (m_MouseLatch[b] == 0) {
        m_MouseLatch[b] = 1;
        m_MousePressed[b] = 1;
      }
    } else {
      m_MouseLatch[b] = 0;
      m_MousePressed[b] = 0;
    }
  }
  // A turn stays pending until GetWheel or ClearWheel takes it, and an opposite turn replaces it,
  // so at most one of the two flags is set.
  if (state.z > kWheelThreshold && m_WheelCoolDown == 0) {
    m_WheelUp = true;
    m_WheelDown = false;
  } else if (state.z < -kWheelThreshold && m_WheelCoolDown == 0) {
    m_WheelDown = true;
    m_WheelUp = false;
  }
}

void CInput::PollJoysticks() {
  for (int i = 0; i < m_JoyCount; ++i) {
    size_t slot = static_cast<size_t>(i);
    platform::ControllerDevice* joy = m_Joy[slot].get();
    if (joy == nullptr) continue;
    // Some DirectInput controllers refresh their data only when polled, so this must come before
    // GetState.
    joy->Poll();
    if (joy->GetState(m_JoyState[slot]) != platform::kDiOk) joy->Acquire();
    for (size_t b = 0; b < kJoyButtons; ++b) {
      // Only releases are handled here. IsPadButtonPressed sets the latch, so a press remains
      // available for as long as the button is held and nobody has asked.
      if ((m_JoyState[slot].buttons[b] & 0x80) == 0) m_JoyLatch[slot][b] = 0;
    }
  }
}

bool CInput::IsKeyDown(int code) const {
  if (code < 0 || code > 255) return false;
  return m_KeyLatch[static_cast<size_t>(code)] != 0;
}

bool CInput::IsKeyPressed(int code) {
  if (code < 0 || code > 255) return false;
  bool pressed = m_KeyPressed[static_cast<size_t>(code)] != 0;
  m_KeyPressed[static_cast<size_t>(code)] = 0;
  return pressed;
}

bool CInput::IsMouseDown(int button) const {
  if (button < 0 || button >= kMouseButtons) return false;
  return (m_MouseState.buttons[button] & 0x80) != 0;
}

bool CInput::IsMousePressed(int button) {
  if (button < 0 || button >= kMouseButtons) return false;
  bool pressed = m_MousePressed[static_cast<size_t>(button)] != 0;
  m_MousePressed[static_cast<size_t>(button)] = 0;
  return pressed;
}

int CInput::GetWheel() {
  int result = m_WheelUp ? 1 : m_WheelDown ? -1 : 0;
  if (result != 0) {
    ClearWheel();
    m_WheelCoolDown = kWheelCoolDownPolls;
  }
  return result;
}

void CInput::ClearWheel() {
  m_WheelUp = false;
  m_WheelDown = false;
}

// Guards all the pad queries, so an index of -1 or one past the last controller gets the neutral
// answer instead of reaching the arrays.
bool CInput::HasPad(int pad) const { return m_JoyReady && pad >= 0 && pad < m_JoyCount && m_Joy[static_cast<size_t>(pad)]; }

bool CInput::IsPadButtonDown(int pad, int button) const {
  if (!HasPad(pad) || button < 0 || button >= kJoyButtons) return false;
  return (m_JoyState[static_cast<size_t>(pad)].buttons[button] & 0x80) != 0;
}

bool CInput::IsPadButtonPressed(int pad, int button) {
  if (!IsPadButtonDown(pad, button)) return false;
  uint8_t& latch = m_JoyLatch[static_cast<size_t>(pad)][static_cast<size_t>(button)];
  if (latch != 0) return false;
  latch = 1;
  return true;
}

bool CInput::IsPov(int pad, uint32_t value) {
  if (!HasPad(pad)) return false;
  uint32_t pov = m_JoyState[static_cast<size_t>(pad)].pov[0];
  if (IsCentred(pov)) {
    // Seeing the hat centred here also re-arms IsPovPressed, which is why this method is not
    // const.
    m_LastPov[static_cast<size_t>(pad)] = -1;
    return false;
  }
  return pov == value;
}

bool CInput::IsPovPressed(int pad, uint32_t value) {
  if (!HasPad(pad)) return false;
  size_t slot = static_cast<size_t>(pad);
  uint32_t pov = m_JoyState[slot].pov[0];
  if (IsCentred(pov)) {
    m_LastPov[slot] = -1;
    return false;
  }
  // One remembered direction serves the whole hat. Held at 9000, the first call for 9000 is true
  // and the next false. Turning straight to 18000 makes a call for 18000 true without centring,
  // and after that 9000 can fire again.
  if (pov != value || static_cast<int64_t>(pov) == m_LastPov[slot]) return false;
  m_LastPov[slot] = pov;
  return true;
}

void CInput::GetPadAxes(int pad, int32_t& x, int32_t& y, int32_t& z) const {
  if (!HasPad(pad)) {
    x = y = z = kNoPadAxis;
    return;
  }
  const platform::JoyState& s = m_JoyState[static_cast<size_t>(pad)];
  x = s.x;
  y = s.y;
  z = s.z;
}

void CInput::GetPadRotation(int pad, int32_t& rx, int32_t& ry, int32_t& rz) const {
  if (!HasPad(pad)) {
    rx = ry = rz = kNoPadAxis;
    return;
  }
  const platform::JoyState& s = m_JoyState[static_cast<size_t>(pad)];
  rx = s.rx;
  ry = s.ry;
  rz = s.rz;
}
