#pragma once
#include <cstdint>
#include <vector>

// Until the software device is wired in, the device is its back buffer: cleared each frame and
// shown through the window.
// VELUNE_FAULT's lost@F and resetfail@F act on it as on the real device.
struct CDeviceState {
  std::vector<uint32_t> backBuffer;
  bool presentWindowed = true;
  bool savedWindowed = true;
  bool needsReset = false;
  bool resetFailUsed = false;
};
