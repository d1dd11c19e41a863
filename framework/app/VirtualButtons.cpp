/*
 * Tells whether a virtual button was newly pressed or is held, merging keyboard, stick, hat and
 * controller buttons. Directions come from the stick, two keys or the hat; actions 4 to 7 from
 * three keys or the preset's button; L1 and R1 from the preset's button alone. IsTriggered and
 * IsHeld share prevPadAxes, the last push reported, so a call of either one affects what
 * IsTriggered later says about the stick.
 */
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "framework/app/PadConfig.h"
#include "framework/app/SystemSettings.h"

namespace {

constexpr int32_t kStickLow = 31784;   // below: up or left
constexpr int32_t kStickHigh = 33750;  // above: down or right
// Lies between the two thresholds, so a push either way from it counts as an edge.
constexpr int32_t kStickRest = 0x7FFF;
// Source 6 is button 0, so source 8 gives button 2; lower sources give no button.
constexpr int kFirstButtonSource = 6;

struct ActionKeys {
  int keys[3];
  int entry;  // PadEntry of the preset's button
};

// Actions 4 to 7.
constexpr ActionKeys kButtonActions[] = {
    {{kKeySpace, kKeyReturn, kKeyZ}, kPadButton1},
    {{kKeyLShift, kKeyRShift, kKeyX}, kPadButton2},
    {{kKeyLControl, kKeyRControl, kKeyC}, kPadButton3},
    {{kKeyLMenu, kKeyRMenu, kKeyV}, kPadButton4},
};

struct Direction {
  int keys[2];
  uint32_t hat;
};

// Indexed by the action itself, so the rows must keep the order of kButtonUp to kButtonRight.
constexpr Direction kDirections[] = {
    {{kKeyW, kKeyUp}, 0},
    {{kKeyS, kKeyDown}, 18000},
    {{kKeyA, kKeyLeft}, 27000},
    {{kKeyD, kKeyRight}, 9000},
};

// The controller button of the chosen preset's entry, or -1 (never pressed). A preset number
// outside the three records chooses none.
int PresetButton(int entry) {
  int preset = g_Settings.padPreset;
  if (preset < 0 || preset >= kPadConfigCount) return -1;
  int button = g_PadConfig[preset].entries[static_cast<size_t>(entry)].source - kFirstButtonSource;
  return button >= 0 && button < kJoyButtons ? button : -1;
}

// The record is picked by controller number here, not by padPreset as in PresetButton.
bool StickAllowed(int controller) {
  return controller >= 0 && controller < kPadConfigCount && g_PadConfig[controller].type != kPadHandle;
}

bool PadButtonPressed(int controller, int entry) {
  int button = PresetButton(entry);
  return button >= 0 && g_Input.IsPadButtonPressed(controller, button);
}

bool PadButtonDown(int controller, int entry) {
  int button = PresetButton(entry);
  return button >= 0 && g_Input.IsPadButtonDown(controller, button);
}

// Both bounds are exclusive: at exactly 31784 the stick is neither at rest nor pushed up.
bool InDeadZone(int32_t v) { return v > kStickLow && v < kStickHigh; }

}  // namespace

bool CGameApp::IsTriggered(VirtualButton action, int controller) {
  int32_t& x = padAxes[0];
  int32_t& y = padAxes[1];
  int32_t& prevX = prevPadAxes[0];
  int32_t& prevY = prevPadAxes[1];
  // Coming back to the middle rearms the axis; otherwise a second push the same way would give no
  // edge.
  if (InDeadZone(y) && !InDeadZone(prevY)) prevY = kStickRest;
  if (InDeadZone(x) && !InDeadZone(prevX)) prevX = kStickRest;
  bool stick = StickAllowed(controller);

  if (action >= kButtonUp && action <= kButtonRight) {
    bool edge = false;
    switch (action) {
      // With prevY at 32767, y = 20000 is an edge; prevY then becomes 20000, and later calls find
      // none while the stick stays there.
      case kButtonUp: edge = y < kStickLow && prevY > kStickLow; break;
      case kButtonDown: edge = y > kStickHigh && prevY < kStickHigh; break;
      case kButtonLeft: edge = x < kStickLow && prevX > kStickLow; break;
      default: edge = x > kStickHigh && prevX < kStickHigh; break;
    }
    if (stick && edge) {
      // Only the reported axis is recorded, so a diagonal push still has its edge on the other
      // axis.
      if (action <= kButtonDown) {
        prevY = y;
      } else {
        prevX = x;
      }
      return true;
    }
    const Direction& d = kDirections[action];
    return g_Input.IsKeyPressed(d.keys[0]) || g_Input.IsKeyPressed(d.keys[1]) ||
           g_Input.IsPovPressed(controller, d.hat);
  }
  if (action >= kButtonDecide && action <= kButtonFourth) {
    const ActionKeys& a = kButtonActions[action - kButtonDecide];
    return g_Input.IsKeyPressed(a.keys[0]) || g_Input.IsKeyPressed(a.keys[1]) || g_Input.IsKeyPressed(a.keys[2]) ||
           PadButtonPressed(controller, a.entry);
  }
  if (action == kButtonL1) return PadButtonPressed(controller, kPadButtonL1);
  if (action == kButtonR1) return PadButtonPressed(controller, kPadButtonR1);
  return false;
}

bool CGameApp::IsHeld(VirtualButton action, int controller) {
  int32_t x = padAxes[0];
  int32_t y = padAxes[1];
  bool stick = StickAllowed(controller);

  if (action >= kButtonUp && action <= kButtonRight) {
    bool pushed = false;
    switch (action) {
      case kButtonUp: pushed = y < kStickLow; break;
      case kButtonDown: pushed = y > kStickHigh; break;
      case kButtonLeft: pushed = x < kStickLow; break;
      default: pushed = x > kStickHigh; break;
    }
    if (stick && pushed) {
      // Recording the held position uses up the edge: IsTriggered called afterwards, with the
      // stick still there, sees no new push.
      if (action <= kButtonDown) {
        prevPadAxes[1] = y;
      } else {
        prevPadAxes[0] = x;
      }
      return true;
    }
    const Direction& d = kDirections[action];
    return g_Input.IsKeyDown(d.keys[0]) || g_Input.IsKeyDown(d.keys[1]) || g_Input.IsPov(controller, d.hat);
  }
  if (action >= kButtonDecide && action <= kButtonFourth) {
    const ActionKeys& a = kButtonActions[action - kButtonDecide];
    return g_Input.IsKeyDown(a.keys[0]) || g_Input.IsKeyDown(a.keys[1]) || g_Input.IsKeyDown(a.keys[2]) ||
           PadButtonDown(controller, a.entry);
  }
  if (action == kButtonL1) return PadButtonDown(controller, kPadButtonL1);
  if (action == kButtonR1) return PadButtonDown(controller, kPadButtonR1);
  return false;
}
