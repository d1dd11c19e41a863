#pragma once
// The Direct3D side of the application object (the members the drawing code does not touch).
#include "platform/gfx/Gfx.h"
#include "platform/gfx/Matrix.h"

struct CDeviceState {
  platform::PresentParameters presentParams;
  platform::PresentParameters savedPresentParams;
  platform::DisplayMode displayMode;
  platform::Direct3D* direct3D = nullptr;
  platform::Matrix view;
  platform::Matrix projection;
  platform::Matrix orthographic;
  platform::Vec3 eye{0.0f, 0.0f, -5.0f};
  platform::Vec3 target{0.0f, 0.0f, 0.0f};
  platform::Vec3 up{0.0f, 1.0f, 0.0f};
  platform::Light light;
  platform::Surface* backBuffer = nullptr;
  platform::Surface* depthSurface = nullptr;
};
