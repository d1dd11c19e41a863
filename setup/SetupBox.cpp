/*
 * Shows the installer's message boxes and keeps g_BoxUp set while one is open.
 */
#include "setup/SetupBox.h"

#include "platform/window/Window.h"
#include "setup/SetupState.h"
#include "setup/SetupTexts.h"

void CopyCommandBox(const std::string& text, const char* caption) {
  g_BoxUp = true;
  platform::MessageBox(nullptr, text, caption, platform::kMbOk);
  // Set after the box closes, so the current screen stays in place while the message is up.
  g_Screen = kScreenFolder;
  g_BoxUp = false;
}

int GuardedBox(platform::Window* owner, const std::string& text, const std::string& caption, unsigned type) {
  g_BoxUp = true;
  int answer = platform::MessageBox(owner, text, caption, type);
  g_BoxUp = false;
  return answer;
}

std::string LineErrorText(int index) { return std::to_string(index) + kTextLineError; }
