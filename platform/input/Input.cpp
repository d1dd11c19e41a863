/*
 * Implements keyboard, mouse and controller devices that check their acquisition before a state
 * read and then draw on the shared input feed or, for host controllers, on the backend. Each
 * device owns one Acquisition, which SetCooperativeLevel configures and Acquire turns on. Polls
 * and reads ask Held first, and that check itself drops a foreground acquisition once the window
 * has been deactivated, so the caller must acquire again. Controllers are found by position in a
 * list that Slots rebuilds for enumeration and for creation.
 */
#include "platform/input/Input.h"

#include "platform/input/HostControllers.h"
#include "platform/input/InputFeed.h"
#include "platform/input/ScriptedInput.h"
#include "platform/sys/RunControl.h"

namespace platform {
namespace host {

Controllers& CurrentControllers() {
  static std::unique_ptr<Controllers> controllers = IsHeadless() ? MakeHeadlessControllers() : MakeSdlControllers();
  return *controllers;
}

}  // namespace host

namespace {

// Acquisition as DirectInput keeps it: a foreground device holds the input only while the
// window is active and loses it at the next deactivation.
class Acquisition {
 public:
  int32_t SetLevel(Window* window, uint32_t flags) {
    bool foreground = (flags & kDisclForeground) != 0;
    bool background = (flags & kDisclBackground) != 0;
    bool exclusive = (flags & kDisclExclusive) != 0;
    bool nonExclusive = (flags & kDisclNonExclusive) != 0;
    // Exactly one flag of each pair must be set: 0x06 (foreground, non-exclusive) passes, while
    // 0x04 alone fails because both exclusivity tests are false. A rejected call leaves the
    // previous level in place.
    if (foreground == background || exclusive == nonExclusive) return kDiErrInvalidParam;
    if (foreground && window == nullptr) return kDiErrInvalidParam;
    foreground_ = foreground;
    return kDiOk;
  }
  int32_t Acquire() {
    if (foreground_ && !feed::IsActive()) return kDiErrOtherAppHasPrio;
    acquired_ = true;
    generation_ = feed::Deactivations();
    return kDiOk;
  }
  int32_t Unacquire() {
    acquired_ = false;
    return kDiOk;
  }
  bool Held() {
    // Comparing the count as well as the present state catches a window that lost and regained
    // activity between two reads, when IsActive alone would answer true. The loss lasts until
    // Acquire records the new count.
    if (acquired_ && foreground_ && (generation_ != feed::Deactivations() || !feed::IsActive())) acquired_ = false;
    return acquired_;
  }

 private:
  bool foreground_ = false;
  bool acquired_ = false;
  uint32_t generation_ = 0;
};

class Keyboard final : public KeyboardDevice {
 public:
  int32_t SetCooperativeLevel(Window* window, uint32_t flags) override { return acq_.SetLevel(window, flags); }
  int32_t Acquire() override { return acq_.Acquire(); }
  int32_t Unacquire() override { return acq_.Unacquire(); }
  int32_t Poll() override { return acq_.Held() ? kDiOk : kDiErrNotAcquired; }
  int32_t GetState(KeyboardState& state) override {
    if (!acq_.Held()) return kDiErrNotAcquired;
    feed::CopyKeys(state.keys);
    return kDiOk;
  }

 private:
  Acquisition acq_;
};

class Mouse final : public MouseDevice {
 public:
  int32_t SetCooperativeLevel(Window* window, uint32_t flags) override { return acq_.SetLevel(window, flags); }
  int32_t Acquire() override { return acq_.Acquire(); }
  int32_t Unacquire() override { return acq_.Unacquire(); }
  int32_t Poll() override { return acq_.Held() ? kDiOk : kDiErrNotAcquired; }
  int32_t GetState(MouseState& state) override {
    if (!acq_.Held()) return kDiErrNotAcquired;
    // Reading the mouse also clears the pending movement, so a failed Held check has to return
    // before this and leave the movement in the feed.
    feed::TakeMouse(state);
    return kDiOk;
  }

 private:
  Acquisition acq_;
};

class Controller final : public ControllerDevice {
 public:
  Controller(int scriptedPad, int hostIndex) : scriptedPad_(scriptedPad), hostIndex_(hostIndex) {}
  int32_t SetCooperativeLevel(Window* window, uint32_t flags) override { return acq_.SetLevel(window, flags); }
  int32_t Acquire() override { return acq_.Acquire(); }
  int32_t Unacquire() override { return acq_.Unacquire(); }
  int32_t Poll() override { return acq_.Held() ? kDiOk : kDiErrNotAcquired; }
  int32_t GetState(JoyState& state) override {
    if (!acq_.Held()) return kDiErrNotAcquired;
    if (scriptedPad_ >= 0) {
      state = feed::Pad(scriptedPad_)->state;
      return kDiOk;
    }
    if (!host::CurrentControllers().Read(hostIndex_, state)) return kDiErrInputLost;
    return kDiOk;
  }

 private:
  Acquisition acq_;
  int scriptedPad_;
  int hostIndex_;
};

// Enumeration index to scripted pad (>= 0) or host controller.
struct Slot {
  int scriptedPad = -1;
  int hostIndex = -1;
};

// Attached pads are packed together ahead of the host controllers: with pads 0 and 2 attached and
// two host controllers, indexes 0 and 1 are the pads and 2 and 3 the host controllers.
std::vector<Slot> Slots(std::vector<ControllerInfo>* infos) {
  std::vector<Slot> slots;
  for (int p = 0; p < feed::kMaxScriptedPads; ++p) {
    const feed::ScriptedPad* pad = feed::Pad(p);
    if (!pad->attached) continue;
    slots.push_back({p, -1});
    if (infos != nullptr) infos->push_back(pad->info);
  }
  int hosts = host::CurrentControllers().Count();
  for (int i = 0; i < hosts; ++i) {
    slots.push_back({-1, i});
    if (infos != nullptr) infos->push_back(host::CurrentControllers().InfoAt(i));
  }
  if (infos != nullptr) {
    // The copied infos carry an index of their own, so each is overwritten with its list position,
    // the number CreateController expects.
    for (size_t i = 0; i < infos->size(); ++i) (*infos)[i].index = static_cast<int>(i);
  }
  return slots;
}

}  // namespace

std::unique_ptr<KeyboardDevice> CreateKeyboard() { return std::make_unique<Keyboard>(); }
std::unique_ptr<MouseDevice> CreateMouse() { return std::make_unique<Mouse>(); }

std::vector<ControllerInfo> EnumControllers() {
  script::Load();
  std::vector<ControllerInfo> infos;
  Slots(&infos);
  return infos;
}

std::unique_ptr<ControllerDevice> CreateController(int index) {
  script::Load();
  // The list is built afresh, so an index from EnumControllers is good only while the attached
  // pads and host controllers stay the same.
  std::vector<Slot> slots = Slots(nullptr);
  if (index < 0 || index >= static_cast<int>(slots.size())) return nullptr;
  return std::make_unique<Controller>(slots[static_cast<size_t>(index)].scriptedPad,
                                      slots[static_cast<size_t>(index)].hostIndex);
}

}  // namespace platform
