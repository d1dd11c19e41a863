#include "platform/input/HostControllers.h"

namespace platform::host {
namespace {

// No controllers of the machine: only the script's pads are there.
class HeadlessControllers final : public Controllers {
 public:
  int Count() override { return 0; }
  ControllerInfo InfoAt(int) override { return {}; }
  bool Read(int, JoyState&) override { return false; }
};

}  // namespace

std::unique_ptr<Controllers> MakeHeadlessControllers() { return std::make_unique<HeadlessControllers>(); }

}  // namespace platform::host
