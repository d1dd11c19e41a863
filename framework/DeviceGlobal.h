#pragma once
// The application's Direct3D device, null until the application has created it.
#include "platform/gfx/Gfx.h"

extern platform::Device* g_Device;
