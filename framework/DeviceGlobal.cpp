/*
 * Defines the shared device pointer, null before any dynamic initialiser runs.
 */
#include "framework/DeviceGlobal.h"

platform::Device* g_Device = nullptr;
