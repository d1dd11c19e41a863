#pragma once
// The folder chooser, answering as the desktop's folder browser does: the chosen folder in the
// Windows form, or nothing when cancelled. VELUNE_FOLDER=DIR answers DIR without showing anything.
// Otherwise zenity or kdialog when one is installed and a display is there, else our own chooser
// drawn inside the owner window (the program's first window when none is given), which headless
// runs show too, driven by the scripted input; with neither a display nor a window, a prompt on
// the terminal.
#include <optional>
#include <string>

namespace platform {

class Window;

std::optional<std::string> ChooseFolder(const std::string& sjisTitle, Window* owner = nullptr);

}  // namespace platform
