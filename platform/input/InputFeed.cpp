/*
 * Holds the one shared input state that setters write and devices read: key and button levels,
 * pending mouse movement, window activity and scripted pads. Levels stay until changed, while
 * movement and wheel add up until a Take call hands them over and clears them. Deactivations are
 * counted rather than flagged, so a reader that saved the count can notice one that has already
 * been undone.
 */
#include "platform/input/InputFeed.h"

#include <array>
#include <cstring>

namespace platform::feed {
namespace {

struct FeedState {
  std::array<uint8_t, 256> keys{};
  bool altAlone = false;
  bool altReleasedAlone = false;
  Point mouse;
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t dz = 0;
  std::array<uint8_t, 4> buttons{};
  bool active = false;
  uint32_t deactivations = 0;
  std::array<ScriptedPad, kMaxScriptedPads> pads{};
};

FeedState& State() {
  static FeedState state;
  return state;
}

}  // namespace

void SetKey(int code, bool down) {
  if (code < 0 || code > 255) return;
  FeedState& s = State();
  s.keys[static_cast<size_t>(code)] = down ? 0x80 : 0x00;
  bool alt = code == 0x38 || code == 0xB8;
  if (down) {
    s.altAlone = alt;
  } else {
    // Alt down then up gives true; Alt down, another key down, then both up gives false, since the
    // second press cleared altAlone. The answer is rewritten at key releases, not at presses.
    s.altReleasedAlone = alt && s.altAlone;
    s.altAlone = false;
  }
}

bool AltReleasedAlone() { return State().altReleasedAlone; }

bool IsKeyDown(int code) {
  if (code < 0 || code > 255) return false;
  return (State().keys[static_cast<size_t>(code)] & 0x80) != 0;
}

void CopyKeys(uint8_t keys[256]) { std::memcpy(keys, State().keys.data(), 256); }

void MoveMouseTo(int x, int y) {
  FeedState& s = State();
  s.dx += x - s.mouse.x;
  s.dy += y - s.mouse.y;
  s.mouse = {x, y};
}

void MoveMouseBy(int dx, int dy) {
  FeedState& s = State();
  s.dx += dx;
  s.dy += dy;
  s.mouse.x += dx;
  s.mouse.y += dy;
}

Point MousePosition() { return State().mouse; }

void SetMouseButton(int button, bool down) {
  if (button < 0 || button > 3) return;
  State().buttons[static_cast<size_t>(button)] = down ? 0x80 : 0x00;
}

bool IsMouseButtonDown(int button) {
  if (button < 0 || button > 3) return false;
  return State().buttons[static_cast<size_t>(button)] != 0;
}

void AddWheel(int delta) { State().dz += delta; }

int TakeWheel() {
  // The wheel total is shared with TakeMouse, so whichever reads first leaves zero for the other.
  int wheel = State().dz;
  State().dz = 0;
  return wheel;
}

void TakeMouse(MouseState& state) {
  FeedState& s = State();
  state.x = s.dx;
  state.y = s.dy;
  state.z = s.dz;
  std::memcpy(state.buttons, s.buttons.data(), 4);
  s.dx = s.dy = s.dz = 0;
}

void SetActive(bool active) {
  // Only a change from active to inactive counts; repeated calls with false add nothing.
  if (State().active && !active) ++State().deactivations;
  State().active = active;
}
uint32_t Deactivations() { return State().deactivations; }
bool IsActive() { return State().active; }

ScriptedPad* Pad(int number) {
  if (number < 0 || number >= kMaxScriptedPads) return nullptr;
  return &State().pads[static_cast<size_t>(number)];
}

void Reset() { State() = FeedState{}; }

}  // namespace platform::feed
