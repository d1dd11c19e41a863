// The installer and uninstaller.
#include "setup/SetupWindow.h"

int main() { return SetupMain(platform::kSwShow); }
