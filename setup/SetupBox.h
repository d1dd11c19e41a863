#pragma once
// Message boxes of the installer.
#include <string>

namespace platform {
class Window;
}

// A box of the copy commands: no owner, OK, the box-up flag set while it is up; afterwards the
// window goes back to the folder screen.
void CopyCommandBox(const std::string& text, const char* caption);
// A box with the box-up flag set around it; answers the platform's button id.
int GuardedBox(platform::Window* owner, const std::string& text, const std::string& caption, unsigned type);
// "N行目 : 解釈できない命令があります。" for the list index N.
std::string LineErrorText(int index);
