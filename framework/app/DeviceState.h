#pragma once
// The Direct3D side of the application object (the members the drawing code does not touch).
#include "platform/gfx/Gfx.h"

struct CDeviceState {
  platform::PresentParameters presentParams;
  platform::PresentParameters savedPresentParams;
  platform::DisplayMode displayMode;
  platform::Direct3D* direct3D = nullptr;
  platform::Surface* backBuffer = nullptr;
  platform::Surface* depthSurface = nullptr;
};
