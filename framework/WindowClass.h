#pragma once
// The window-class and current-directory helpers that the game and the installer share.
#include <string>

#include "platform/window/Window.h"

// The standard arrow cursor, no menu.
void RegisterWindowClass(const std::string& className, platform::WindowProc proc);
// The current directory without a trailing "\", so that "\" and a name can be appended.
std::string GetCurrentDir();
