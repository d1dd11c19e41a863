#pragma once
// Inside the window layer: our own folder chooser, a box drawn inside its owner window with a
// modal loop that keeps dispatching the owner's paints and pointer moves, as the message boxes
// do. It shows the current folder, its subfolders in a list (mouse, wheel, Up and Down, Return
// opens the highlighted one, Backspace goes up, Escape cancels), a button up to the parent, a
// line to type a path (a click or Tab gives it the keys; ASCII on a US layout), OK and Cancel.
// OK (and Return with nothing highlighted) answers the typed path when it was edited and names a
// folder, else the highlighted subfolder, else the current folder.
#include <optional>
#include <string>

#include "platform/window/WindowBox.h"

namespace platform::window_detail {

// The chosen folder as a host path; nothing when cancelled, or when the owner closes or the
// program quits meanwhile (the close or quit is left for the owner's loop).
std::optional<std::string> RunFolderBox(Window& owner, const std::string& titleUtf8, const std::string& startHostPath,
                                        const ShowComposed& show);

// Where the chooser starts: $HOME, else the root.
std::string FolderBoxStart();

// The chooser of a run with a display: zenity or kdialog when one is installed, else this box in
// the owner when it is on screen, else a prompt on the terminal.
std::optional<std::string> AskFolderOnDesktop(Window* owner, const std::string& titleUtf8, const ShowComposed& show);

}  // namespace platform::window_detail
