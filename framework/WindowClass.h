#pragma once
// The program's window class: its name and window procedure, the arrow as its cursor.
#include "platform/window/Window.h"

bool RegisterWindowClass(const char* className, platform::WindowProc proc);
