#pragma once
// Keyboard, mouse and game controllers as DirectInput 8 offers them: states by DirectInput key
// code, relative mouse movement with the wheel in units of 120 a notch, controller axes 0..65535
// at rest 32767, hats in hundredths of a degree (centred: low 16 bits 0xFFFF), 32 buttons.
// Devices with the foreground level are acquired only while their window is active.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Window;

// Results, with DirectInput's values.
constexpr int32_t kDiOk = 0;
constexpr int32_t kDiErrNotAcquired = static_cast<int32_t>(0x8007000Cu);
constexpr int32_t kDiErrInputLost = static_cast<int32_t>(0x8007001Eu);
constexpr int32_t kDiErrOtherAppHasPrio = static_cast<int32_t>(0x80070005u);
constexpr int32_t kDiErrInvalidParam = static_cast<int32_t>(0x80070057u);

// Cooperative levels.
constexpr uint32_t kDisclExclusive = 0x01;
constexpr uint32_t kDisclNonExclusive = 0x02;
constexpr uint32_t kDisclForeground = 0x04;
constexpr uint32_t kDisclBackground = 0x08;

constexpr int kMaxControllers = 16;
constexpr int32_t kAxisCentre = 32767;
constexpr uint32_t kPovCentred = 0xFFFFFFFFu;

struct KeyboardState {
  uint8_t keys[256] = {};  // 0x80 while down, by DirectInput key code
};

struct MouseState {
  int32_t x = 0;  // movement since the last read
  int32_t y = 0;
  int32_t z = 0;  // wheel, 120 a notch, positive away from the user
  uint8_t buttons[4] = {};
};

struct JoyState {
  int32_t x = kAxisCentre, y = kAxisCentre, z = kAxisCentre;
  int32_t rx = kAxisCentre, ry = kAxisCentre, rz = kAxisCentre;
  int32_t slider[2] = {kAxisCentre, kAxisCentre};
  uint32_t pov[4] = {kPovCentred, kPovCentred, kPovCentred, kPovCentred};
  uint8_t buttons[32] = {};
};

enum class ControllerType { Joystick, Gamepad, Driving, Flight, FirstPerson, Supplemental, Other };

struct ControllerInfo {
  int index = 0;  // for CreateController
  std::string instanceName;
  std::string productName;
  ControllerType type = ControllerType::Joystick;
};

class InputDevice {
 public:
  virtual ~InputDevice() = default;
  virtual int32_t SetCooperativeLevel(Window* window, uint32_t flags) = 0;
  virtual int32_t Acquire() = 0;
  virtual int32_t Unacquire() = 0;
  virtual int32_t Poll() = 0;
};

class KeyboardDevice : public InputDevice {
 public:
  virtual int32_t GetState(KeyboardState& state) = 0;
};

class MouseDevice : public InputDevice {
 public:
  virtual int32_t GetState(MouseState& state) = 0;
};

class ControllerDevice : public InputDevice {
 public:
  virtual int32_t GetState(JoyState& state) = 0;
};

std::unique_ptr<KeyboardDevice> CreateKeyboard();
std::unique_ptr<MouseDevice> CreateMouse();
// The attached controllers, scripted pads first ("0 pad P attach"), then SDL joysticks (none in
// headless runs). Controllers plugged in later are not seen.
std::vector<ControllerInfo> EnumControllers();
std::unique_ptr<ControllerDevice> CreateController(int index);

// DirectInput key names without their prefix ("RETURN", "LMENU", "NUMPAD9"), as the scripted
// input names keys: the code, or -1 for an unknown name; and back ("" for an unnamed code).
int KeyCodeFromName(const std::string& name);
std::string KeyNameFromCode(int code);

}  // namespace platform
