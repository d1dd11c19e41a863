#pragma once
// The start-menu group (the game, the readme, the uninstaller) and the desktop shortcut.
namespace platform {
class Window;
}

// False, after its own box, when the Programs folder or the group cannot be created.
bool CreateStartMenuEntries(platform::Window* window);
bool CreateDesktopShortcut(platform::Window* window);  // always true
void RemoveStartMenuEntries(platform::Window* window);
void RemoveDesktopShortcut(platform::Window* window);
