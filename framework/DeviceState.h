#pragma once
#include <cstdint>
#include <vector>

// Until the software device is wired in, the device is its back buffer: cleared each frame and
// shown through the window.
struct CDeviceState {
  std::vector<uint32_t> backBuffer;
  bool presentWindowed = true;
  bool savedWindowed = true;
};
