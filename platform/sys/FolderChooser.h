#pragma once
// The folder chooser. VELUNE_FOLDER=DIR answers DIR without showing anything; otherwise zenity
// or kdialog when one is installed and a display is there, else our own chooser of message boxes
// that walk the folders; without a display, a prompt on the terminal.
#include <optional>
#include <string>

namespace platform {

// The chosen folder in the Windows form; nothing when cancelled or when nobody can be asked.
std::optional<std::string> ChooseFolder(const std::string& sjisTitle);

}  // namespace platform
