#pragma once
// Logs the names of the failure codes the device and its helpers report.
#include "platform/gfx/Gfx.h"

// Nine codes are logged by name at level 2; any other value, success included, is ignored.
void CheckHR(platform::HResult hr);
